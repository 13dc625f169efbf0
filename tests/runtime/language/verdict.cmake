qelhx_gtest(language_verdict_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/verdict_test.cpp
  LIBS qelhx_language qelhx_matching_testsupport)
