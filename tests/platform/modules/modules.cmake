# One platform per process and per-module resources: test packages built as shared
# modules against the platform layers only, loaded by programs that link the core or
# the run-time package.

# qelhx_test_package(NAME LIBS...): a test package with the JPEG resource QELTESTABOUT.
function(qelhx_test_package name)
  add_library(${name} MODULE ${CMAKE_CURRENT_LIST_DIR}/test_package.cpp)
  target_link_libraries(${name} PRIVATE ${ARGN})
  set_target_properties(${name} PROPERTIES PREFIX "" CXX_VISIBILITY_PRESET hidden
    VISIBILITY_INLINES_HIDDEN ON LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  qelhx_add_resource(${name} NAME QELTESTABOUT TYPE JPEG FILE ${CMAKE_CURRENT_LIST_DIR}/about_test.jpg)
endfunction()

qelhx_test_package(qelhx_test_module qelhx_rtl)
qelhx_gtest(modules_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/modules_test.cpp
  LIBS qelhx_core ${CMAKE_DL_LIBS})
target_compile_definitions(modules_test PRIVATE
  QELHX_TEST_MODULE="$<TARGET_FILE:qelhx_test_module>"
  QELHX_TEST_JPEG="${CMAKE_CURRENT_LIST_DIR}/about_test.jpg")
add_dependencies(modules_test qelhx_test_module)

if(QELHX_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Widgets)
  qelhx_test_package(qelhx_test_dclpackage qelhx_rtl qelhx_vcl)
  target_compile_definitions(qelhx_test_dclpackage PRIVATE QELHX_TEST_PACKAGE_VCL)
  qelhx_gtest(packages_test
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/platform/vcl/gui_test_main.cpp
      ${CMAKE_CURRENT_LIST_DIR}/packages_test.cpp
    LIBS qelhx20_b6 Qt6::Widgets ${CMAKE_DL_LIBS}
    LABELS gui)
  target_compile_definitions(packages_test PRIVATE
    QELHX_TEST_PACKAGE="$<TARGET_FILE:qelhx_test_dclpackage>"
    QELHX_TEST_JPEG="${CMAKE_CURRENT_LIST_DIR}/about_test.jpg")
  add_dependencies(packages_test qelhx_test_dclpackage)
endif()
