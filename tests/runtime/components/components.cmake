qelhx_gtest(components_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/searchbase_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/refine_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/streaming_test.cpp
  LIBS qelhx_components)
