# qel inspect end to end: rows, values set through the editors, form files written
# and read back, a design package given on the command line, and bad input.
if(TARGET qel_gui)
  find_package(nlohmann_json REQUIRED)
  qelhx_gtest(qel_inspect_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/inspect_test.cpp
    LIBS nlohmann_json::nlohmann_json
    LABELS gui)
  add_dependencies(qel_inspect_test qel designide_test_package_ok designide_test_package_fail)
  target_compile_definitions(qel_inspect_test PRIVATE
    QEL_BINARY="$<TARGET_FILE:qel>"
    QEL_LIBRARY_DIR="$<TARGET_FILE_DIR:qelhx_designide>"
    TEST_PACKAGE_OK="$<TARGET_FILE:designide_test_package_ok>"
    TEST_PACKAGE_FAIL="$<TARGET_FILE:designide_test_package_fail>")
endif()
