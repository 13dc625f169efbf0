qelhx_gtest(filesearch_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/datetime_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filegrep_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/walker_test.cpp
  LIBS qelhx_filesearch)
