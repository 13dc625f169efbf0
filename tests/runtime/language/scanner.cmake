qelhx_gtest(language_scanner_test
  SOURCES refinelex_test.cpp
  LIBS qelhx_language)
