qelhx_gtest(matching_window_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/window_test.cpp
  LIBS qelhx_matching_testsupport)
