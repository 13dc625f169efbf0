# The search-expression parser's tests, with the test-support library (reference
# parser, compile helper) that only tests link.
if(NOT TARGET qelhx_test_support)
  add_subdirectory(${PROJECT_SOURCE_DIR}/tests/support ${PROJECT_BINARY_DIR}/tests/support)
endif()
qelhx_gtest(refineparser_test SOURCES refineparser_test.cpp LIBS qelhx_test_support qelhx_language)
qelhx_gtest(syntax_error_test SOURCES syntax_error_test.cpp LIBS qelhx_test_support qelhx_language)
