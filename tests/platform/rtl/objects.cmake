# Tests of the object model, type information, filer and form files.
qelhx_gtest(rtl_objects_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/component_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/typinfo_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/filer_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/formfile_test.cpp
  LIBS qelhx_rtl)
