qelhx_gtest(rtl_findfile_dirs_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/findfile_dirs_test.cpp
  LIBS qelhx_rtl)
