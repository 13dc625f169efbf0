qelhx_gtest(filesearch_parallel_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/parallel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallel_grep_test.cpp
  LIBS qelhx_filesearch)
