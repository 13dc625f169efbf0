qelhx_gtest(filesearch_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/datetime_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filegrep_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/walker_test.cpp
  LIBS qelhx_filesearch)

qelhx_gtest(filesearch_walk_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/walk_paths_test.cpp
  LIBS qelhx_filesearch)
