qelhx_gtest(parsing_scanner_test
  SOURCES ystreams_test.cpp ylex_test.cpp
  LIBS qelhx_parsing)
