add_library(qelhx_matching_testsupport STATIC
  ${CMAKE_CURRENT_SOURCE_DIR}/reference_search.cpp)
target_link_libraries(qelhx_matching_testsupport PUBLIC qelhx_matching)
target_include_directories(qelhx_matching_testsupport PUBLIC ${PROJECT_SOURCE_DIR}/tests)

qelhx_gtest(matching_strsupp_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/strsupp_test.cpp
  LIBS qelhx_matching)
qelhx_gtest(matching_find_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/find_test.cpp
  LIBS qelhx_matching_testsupport)
qelhx_gtest(matching_wildcard_test
  SOURCES ${CMAKE_CURRENT_SOURCE_DIR}/wildcard_test.cpp
  LIBS qelhx_matching_testsupport)
