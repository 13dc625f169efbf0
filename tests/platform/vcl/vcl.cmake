# The GUI layer's suites, on Qt's offscreen platform (see gui_test_main.cpp).
if(QELHX_GUI)
  find_package(Qt6 REQUIRED COMPONENTS Test Widgets)
  qelhx_gtest(vcl_test
    SOURCES
      gui_test_main.cpp
      forms_test.cpp
      controls_test.cpp
      treeview_test.cpp
      canvas_test.cpp
      images_test.cpp
      lists_test.cpp
      events_test.cpp
    LIBS qelhx_vcl Qt6::Widgets Qt6::Test
    LABELS gui)
endif()
