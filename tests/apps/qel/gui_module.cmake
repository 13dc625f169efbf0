# qel's search commands load no GUI library; its GUI commands load their module.
if(TARGET qel)
  qelhx_gtest(qel_gui_module_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/gui_module_test.cpp)
  add_dependencies(qel_gui_module_test qel)
  target_compile_definitions(qel_gui_module_test PRIVATE
    QEL_BINARY="$<TARGET_FILE:qel>" QEL_SAMPLES="${PROJECT_SOURCE_DIR}/samples")
  if(TARGET qel_gui)
    target_compile_definitions(qel_gui_module_test PRIVATE QELHX_HAVE_GUI)
  endif()
endif()
