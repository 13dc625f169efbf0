qelhx_gtest(parsing_segment_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/segment_test.cpp
  LIBS qelhx_parsing)
