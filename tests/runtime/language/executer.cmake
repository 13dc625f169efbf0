qelhx_gtest(language_executer_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/executer_test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/program_test.cpp
  LIBS qelhx_language qelhx_matching_testsupport)
