qelhx_gtest(filesearch_parallel_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/parallel_test.cpp
  LIBS qelhx_filesearch)
