qelhx_gtest(yparser_test SOURCES yparser_test.cpp LIBS qelhx_parsing)
