if(TARGET qel)
  find_package(nlohmann_json REQUIRED)
  qelhx_gtest(qel_cli_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/qel_cli_test.cpp
    LIBS nlohmann_json::nlohmann_json)
  add_dependencies(qel_cli_test qel)
  target_compile_definitions(qel_cli_test PRIVATE
    QEL_BINARY="$<TARGET_FILE:qel>" QEL_SAMPLES="${PROJECT_SOURCE_DIR}/samples"
    QEL_VERSION="${PROJECT_VERSION}")
endif()
