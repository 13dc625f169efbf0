# The builder dialog's suites; GUI tests run on Qt's offscreen platform (see
# tests/platform/vcl/gui_test_main.cpp).
if(QELHX_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
  qelhx_gtest(builder_test
    SOURCES
      ${PROJECT_SOURCE_DIR}/tests/platform/vcl/gui_test_main.cpp
      rvetree_test.cpp
      rveform_test.cpp
      dialog_test.cpp
    LIBS qelhx20_b6 Qt6::Widgets Qt6::Test
    LABELS gui)
  if(TARGET qel)
    qelhx_gtest(qel_builder_test
      SOURCES qel_builder_test.cpp
      LIBS Qt6::Gui
      LABELS gui)
    target_compile_definitions(qel_builder_test PRIVATE QELHX_QEL_PATH="$<TARGET_FILE:qel>")
    add_dependencies(qel_builder_test qel)
  endif()
endif()
