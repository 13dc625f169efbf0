# The README's picture of coloured grep output (grep-lines.png), drawn from a real run
# of qel by terminal_png into the build tree; docs/images holds the copy the README
# shows (cmake --build build --target grep_lines_png, then copy it over).
add_executable(terminal_png ${CMAKE_CURRENT_LIST_DIR}/terminal_png.cpp)
target_link_libraries(terminal_png PRIVATE Qt6::Gui)
set(grep_lines_png ${PROJECT_BINARY_DIR}/docs/images/grep-lines.png)
add_custom_command(OUTPUT ${grep_lines_png}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs/images
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 ASAN_OPTIONS=detect_leaks=0
          sh ${CMAKE_CURRENT_LIST_DIR}/grep-lines.sh $<TARGET_FILE:qel> $<TARGET_FILE:terminal_png>
          ${grep_lines_png}
  WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
  DEPENDS qel terminal_png ${CMAKE_CURRENT_LIST_DIR}/grep-lines.sh
  COMMENT "Drawing qel's coloured output as docs/images/grep-lines.png" VERBATIM)
add_custom_target(grep_lines_png ALL DEPENDS ${grep_lines_png})
