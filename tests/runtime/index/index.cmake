qelhx_gtest(index_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/translate_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/index_test.cpp
  LIBS qelhx_index)
