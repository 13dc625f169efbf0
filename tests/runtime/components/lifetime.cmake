# The refine component's lifetime, on its own and under an owner.
qelhx_gtest(components_lifetime_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/lifetime_test.cpp
  LIBS qelhx_components)
