# Installs a build into a fresh prefix and uses it as a consumer would: checks the
# installed layout and the SONAME, builds every installed header on its own against
# the prefix alone, builds and runs both examples through find_package(qelhx), and
# builds one example again through pkg-config; a program linked to the core alone
# calls the builder dialog's entry points and gets false; the libraries resolve each
# other and qel its GUI module from the prefix alone, and qel links no GUI library.
# cmake -DBUILD_DIR= -DSOURCE_DIR= -DWORK= -DLIBDIR= -DCXX= -DGENERATOR= -DSANITIZE=
#       -DGUI= -DMAN= -DVERSION= -P install_test.cmake
# GUI: the GUI library was built; MAN: the man page was (help2man was found).

foreach(var BUILD_DIR SOURCE_DIR WORK LIBDIR CXX GENERATOR SANITIZE GUI MAN VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "install_test.cmake: ${var} is not set")
  endif()
endforeach()
set(prefix ${WORK}/prefix)
set(failures 0)

function(fail what)
  message(SEND_ERROR "FAILED: ${what}")
  math(EXPR n "${failures} + 1")
  set(failures ${n} PARENT_SCOPE)
endfunction()

# run(<what> COMMAND args... [OUTPUT var]): runs a step; a non-zero exit stops the test.
function(run what)
  cmake_parse_arguments(R "" "OUTPUT" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "${what} failed (${rc}):\n${R_COMMAND}\n${out}\n${err}")
  endif()
  if(R_OUTPUT)
    set(${R_OUTPUT} "${out}" PARENT_SCOPE)
  endif()
endfunction()

# expect_output(<what> <expected> COMMAND args...): the command's standard output
# must be exactly <expected>.
function(expect_output what expected)
  cmake_parse_arguments(R "" "" "COMMAND" ${ARGN})
  execute_process(COMMAND ${R_COMMAND} RESULT_VARIABLE rc OUTPUT_VARIABLE out
                  ERROR_VARIABLE err)
  if(NOT out STREQUAL expected)
    fail("${what} (exit ${rc}): expected\n${expected}\nactual\n${out}\n${err}")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# A consumer build that runs under the sanitizers too when the library was built with
# them (an instrumented library needs an instrumented program).
set(consumer_flags -G ${GENERATOR} -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_FIND_USE_PACKAGE_REGISTRY=OFF)
set(sanitize_flags)
if(SANITIZE)
  set(sanitize_flags -fsanitize=address,undefined -fno-omit-frame-pointer)
  list(JOIN sanitize_flags " " joined)
  list(APPEND consumer_flags "-DCMAKE_CXX_FLAGS=${joined}"
       "-DCMAKE_EXE_LINKER_FLAGS=-fsanitize=address,undefined")
endif()

function(build_consumer name source)
  set(bin ${WORK}/${name})
  run("configuring ${name}" COMMAND ${CMAKE_COMMAND} -S ${source} -B ${bin} ${consumer_flags} ${ARGN})
  run("building ${name}" COMMAND ${CMAKE_COMMAND} --build ${bin} --parallel 4)
  # The package must come from the fresh prefix, not from some other installed copy.
  file(STRINGS ${bin}/CMakeCache.txt dir REGEX "^qelhx_DIR:")
  if(NOT dir STREQUAL "qelhx_DIR:PATH=${prefix}/${LIBDIR}/cmake/qelhx")
    fail("${name} found the package elsewhere: ${dir}")
    set(failures ${failures} PARENT_SCOPE)
  endif()
endfunction()

# ---- Install and layout -------------------------------------------------------------
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
run("installing" COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

string(REGEX MATCH "^[0-9]+" major "${VERSION}")
set(expected_files
  ${LIBDIR}/libqelhx_core.so ${LIBDIR}/libqelhx_core.so.${major}
  ${LIBDIR}/libqelhx_core.so.${VERSION}
  ${LIBDIR}/libqelhx_rtl.so ${LIBDIR}/libqelhx_rtl.so.${major} ${LIBDIR}/libqelhx_rtl.so.${VERSION}
  ${LIBDIR}/cmake/qelhx/qelhxConfig.cmake ${LIBDIR}/cmake/qelhx/qelhxConfigVersion.cmake
  ${LIBDIR}/cmake/qelhx/qelhxCoreTargets.cmake ${LIBDIR}/pkgconfig/qelhx_core.pc
  include/qelhx/rtl/Classes.h include/qelhx/components/Qelrefineunit.h
  include/qelhx/filesearch/Qelsearchfilegrep.h bin/qel share/doc/qelhx/LANGUAGE.md)
if(GUI)
  list(APPEND expected_files ${LIBDIR}/libqelhx20_b6.so.${major} ${LIBDIR}/libqelhx_vcl.so.${major}
       ${LIBDIR}/qel-gui ${LIBDIR}/libdclqelshared_b6.so ${LIBDIR}/libdclqelshared_b6.so.${major}
       ${LIBDIR}/libqelhx_designide.so.${major}
       ${LIBDIR}/cmake/qelhx/qelhxGuiTargets.cmake include/qelhx/builder/Qelrveformunit.h
       include/qelhx/registration/Pqelcom70.h include/qelhx/editors/Pqeloienh.h
       include/qelhx/designide/DesignIntf.h include/qelhx/designide/DesignPackages.h
       include/qelhx/designide/ObjInsp.h)
endif()
foreach(f IN LISTS expected_files)
  if(NOT EXISTS ${prefix}/${f})
    fail("not installed: ${f}")
  endif()
endforeach()
# Headers internal to a layer that no public header includes stay out.
foreach(f filesearch/grep_internal.h matching/byte_window.h matching/find_pattern.h matching/find_all.h
          matching/separators.h matching/scan_level.h matching/window_search.h)
  if(EXISTS ${prefix}/include/qelhx/${f})
    fail("internal header installed: ${f}")
  endif()
endforeach()

find_program(READELF readelf)
set(libraries qelhx_rtl qelhx_core)
if(GUI)
  list(APPEND libraries qelhx_vcl qelhx_designide qelhx20_b6 dclqelshared_b6)
endif()
foreach(lib IN LISTS libraries)
  if(READELF)
    run("reading the SONAME of ${lib}" COMMAND ${READELF} -d ${prefix}/${LIBDIR}/lib${lib}.so
        OUTPUT dyn)
    if(NOT dyn MATCHES "Library soname: \\[lib${lib}\\.so\\.${major}\\]")
      fail("lib${lib} has no SONAME lib${lib}.so.${major}:\n${dyn}")
    endif()
  endif()
endforeach()

# Each installed library finds the ones it links through its own run path, with no
# search path set: the platform layers are linked, not copied in.
find_program(LDD ldd)
if(LDD)
  set(loaded ${libraries})
  if(GUI)
    list(APPEND loaded qel-gui)
  endif()
  foreach(lib IN LISTS loaded)
    set(file ${prefix}/${LIBDIR}/lib${lib}.so)
    if(lib STREQUAL "qel-gui")
      set(file ${prefix}/${LIBDIR}/qel-gui)
    endif()
    execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=LD_LIBRARY_PATH ${LDD} ${file}
      OUTPUT_VARIABLE deps RESULT_VARIABLE rc)
    if(NOT rc EQUAL 0 OR deps MATCHES "not found")
      fail("${file} does not resolve its libraries (${rc}):\n${deps}")
    endif()
    if(lib STREQUAL "qelhx20_b6" AND (NOT deps MATCHES "${prefix}/${LIBDIR}/libqelhx_core.so.${major}"
                                      OR NOT deps MATCHES "${prefix}/${LIBDIR}/libqelhx_vcl.so.${major}"))
      fail("libqelhx20_b6 does not link the installed core and vcl:\n${deps}")
    endif()
    # The design-time package links the platform, and nothing of the run-time package.
    if(lib STREQUAL "dclqelshared_b6" AND (NOT deps MATCHES "${prefix}/${LIBDIR}/libqelhx_designide.so.${major}"
                                           OR deps MATCHES "qelhx_core|qelhx20_b6"))
      fail("libdclqelshared_b6 links the wrong libraries:\n${deps}")
    endif()
  endforeach()
endif()
if(READELF)
  run("reading what qel needs" COMMAND ${READELF} -d ${prefix}/bin/qel OUTPUT dyn)
  if(dyn MATCHES "Qt6|qelhx_vcl|qelhx20_b6")
    fail("the installed qel links a GUI library:\n${dyn}")
  endif()
endif()

# The installed tool runs from the prefix alone (its libraries, if it links them, through
# its own relative run path).
run("running the installed qel" COMMAND ${prefix}/bin/qel compile "fox AND hound" OUTPUT out)
if(NOT out MATCHES "\"ok\":true")
  fail("installed qel compile printed: ${out}")
endif()
if(GUI)
  # ... and runs its GUI program beside the installed libraries.
  execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
    QT_QPA_PLATFORM=offscreen ${prefix}/bin/qel builder --template "fox AND hound"
    --screenshot ${WORK}/builder.png RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT rc EQUAL 1 OR NOT EXISTS ${WORK}/builder.png)
    fail("installed qel builder --screenshot (exit ${rc}): ${out}${err}")
  endif()
endif()
if(MAN)
  if(EXISTS ${prefix}/share/man/man1/qel.1)
    file(READ ${prefix}/share/man/man1/qel.1 man)
    foreach(section "qel compile" "qel match" "qel find" "qel grep" "Exit codes")
      if(NOT man MATCHES "${section}")
        fail("the man page lacks '${section}'")
      endif()
    endforeach()
  else()
    fail("not installed: share/man/man1/qel.1")
  endif()
endif()

# ---- Headers, on their own, from the prefix alone -----------------------------------
build_consumer(installed_headers ${SOURCE_DIR}/tests/packaging/installed_headers
  -DQELHX_INCLUDE=${prefix}/include/qelhx)
# A program linked to the core alone that calls the builder dialog's entry points.
expect_output("a program linked with qelhx::core alone calling ShowDialog"
  "ShowDialog false, ShowBuilderDialog false, components unchanged, no dialog hook\n"
  COMMAND ${WORK}/installed_headers/core_link)
if(GUI)
  execute_process(COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
    ${WORK}/installed_headers/gui_link OUTPUT_VARIABLE out RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0 OR NOT out STREQUAL "linked\n")
    fail("a program linked with qelhx::qelhx20_b6 did not run (${rc}): ${out}")
  endif()
endif()

# ---- The examples ---------------------------------------------------------------------
build_consumer(refine_text ${SOURCE_DIR}/examples/refine_text)
set(refine_expected "text 1: match
  FOX: 28
  HOUND: 4
text 2: no match
  FOX: 8
  HOUND: not found
text 3: no match
  FOX: 4
  HOUND: 56
")
# (No semicolons in these texts: they would split the CMake list.)
set(refine_args "fox NEAR hound" "The hound ran after the red fox." "A quick fox."
    "The fox crossed the wide river and, much later, a tired hound followed.")
expect_output("refine_text" "${refine_expected}" COMMAND ${WORK}/refine_text/refine_text
  ${refine_args})
expect_output("refine_text with a wildcard and whole words" "text 1: match
  HOUND*: 4 (HOUNDS)
" COMMAND ${WORK}/refine_text/refine_text --whole-words "hound*" "Two hounds, no fox.")

# A folder whose files differ in date and contents; only the new files that mention
# the fox are hits. Dates are set through touch, in local time as the criterion is.
set(tree ${WORK}/tree)
file(WRITE ${tree}/new_fox.txt "A fox was seen at dawn.\n")
file(WRITE ${tree}/new_cat.txt "Only the cat today.\n")
file(WRITE ${tree}/old_fox.txt "An old note about a fox.\n")
file(WRITE ${tree}/sub/deep_fox.txt "The fox again, deeper down.\n")
file(WRITE ${tree}/sub/fox.log "Not a text file: the fox is here too.\n")
run("dating old_fox.txt" COMMAND touch -d "2001-05-01 12:00:00" ${tree}/old_fox.txt)
build_consumer(file_search ${SOURCE_DIR}/examples/file_search)
foreach(mode direct threaded)
  set(args ${tree} "fox" 2010-01-01)
  if(mode STREQUAL threaded)
    list(PREPEND args --threaded)
  endif()
  execute_process(COMMAND ${WORK}/file_search/file_search ${args}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  # Hits come in the order of the file system; compare them as a sorted list.
  string(REGEX REPLACE "  modified [0-9-]+" "" out "${out}")
  string(REPLACE "${tree}/" "" out "${out}")
  string(REGEX REPLACE "\n$" "" out "${out}")
  string(REPLACE "\n" ";" lines "${out}")
  list(SORT lines)
  set(expected "2 file(s) found" "new_fox.txt  24 bytes" "sub/deep_fox.txt  28 bytes")
  if(NOT rc EQUAL 0 OR NOT lines STREQUAL expected)
    fail("file_search (${mode}, exit ${rc}): expected\n${expected}\nactual\n${lines}\n${err}")
  endif()
endforeach()

# ---- The documents' C++ programs --------------------------------------------------
# Every ```cpp block with a main() in the documents is built and run from the source
# root (they search samples/) and must exit with 0. List separators and brackets are
# masked while the blocks are cut out, since CMake lists would split on them.
set(snippets ${WORK}/doc_snippets_src)
file(MAKE_DIRECTORY ${snippets})
set(count 0)
foreach(doc README.md docs/LIBRARY.md)
  file(READ ${SOURCE_DIR}/${doc} text)
  string(REPLACE ";" "@SEMI@" text "${text}")
  string(REPLACE "[" "@OPEN@" text "${text}")
  string(REPLACE "]" "@CLOSE@" text "${text}")
  string(REGEX MATCHALL "```cpp\n[^`]*```" blocks "${text}")
  foreach(block IN LISTS blocks)
    if(NOT block MATCHES "int main\\(")
      continue()
    endif()
    string(REGEX REPLACE "^```cpp\n" "" block "${block}")
    string(REGEX REPLACE "```$" "" block "${block}")
    string(REPLACE "@SEMI@" ";" block "${block}")
    string(REPLACE "@OPEN@" "[" block "${block}")
    string(REPLACE "@CLOSE@" "]" block "${block}")
    math(EXPR count "${count} + 1")
    string(MAKE_C_IDENTIFIER "${doc}" id)
    file(WRITE ${snippets}/${id}_${count}.cpp "${block}")
  endforeach()
endforeach()
if(count EQUAL 0)
  fail("no C++ programs found in the documents")
else()
  build_consumer(doc_snippets ${SOURCE_DIR}/tests/packaging/doc_snippets -DSNIPPETS=${snippets})
  file(GLOB programs ${snippets}/*.cpp)
  foreach(src IN LISTS programs)
    get_filename_component(name ${src} NAME_WE)
    execute_process(COMMAND ${WORK}/doc_snippets/${name} WORKING_DIRECTORY ${SOURCE_DIR}
      RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT rc EQUAL 0)
      fail("the documents' program ${name} exited with ${rc}:\n${out}\n${err}")
    endif()
  endforeach()
endif()

# ---- pkg-config ---------------------------------------------------------------------
find_program(PKG_CONFIG pkg-config)
if(PKG_CONFIG)
  set(ENV{PKG_CONFIG_PATH} ${prefix}/${LIBDIR}/pkgconfig)
  run("pkg-config" COMMAND ${PKG_CONFIG} --cflags --libs qelhx_core OUTPUT flags)
  string(STRIP "${flags}" flags)
  separate_arguments(flags UNIX_COMMAND "${flags}")
  run("compiling refine_text through pkg-config" COMMAND ${CXX} -std=c++20 ${sanitize_flags}
    ${SOURCE_DIR}/examples/refine_text/main.cpp ${flags} -Wl,-rpath,${prefix}/${LIBDIR}
    -o ${WORK}/refine_text_pc)
  expect_output("refine_text built through pkg-config" "${refine_expected}"
    COMMAND ${WORK}/refine_text_pc ${refine_args})
endif()

if(failures GREATER 0)
  message(FATAL_ERROR "${failures} packaging check(s) failed")
endif()
message(STATUS "installed copy in ${prefix}: layout, headers, examples and pkg-config pass")
