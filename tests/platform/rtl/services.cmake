# Tests of the run-time services and of the streams and string lists.
qelhx_gtest(rtl_streams_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/streams_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/stringlist_test.cpp
  LIBS qelhx_rtl)

qelhx_gtest(rtl_services_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/sysutils_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/dates_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/findfile_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/codepage_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/registry_test.cpp
  LIBS qelhx_rtl)

qelhx_gtest(rtl_threads_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/threads_test.cpp
  LIBS qelhx_rtl)

# The checked-in upper-case table must be what its generator writes.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME rtl_uppercase_table_current
    COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/platform/rtl/tools/gen_upper_table.py
            ${PROJECT_SOURCE_DIR}/platform/rtl/uppercase_table.inc --check)
endif()
