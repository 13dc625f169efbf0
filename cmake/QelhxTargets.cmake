# Helpers shared by the per-directory CMakeLists files.

# qelhx_include_view(TARGET folders...)
# The include root through which TARGET's headers are seen, kept one-way: a folder
# of the build tree (include/<TARGET>) holding a link to each given source folder
# under its own name, so "language/Qelbaserefine.h" is found there and nothing of
# the folders beside it. The root is public: the target and every target that
# links it see these folders, and a layer sees exactly its own and those of the
# layers it links, so an include of a layer above fails to compile. The folder is
# kept in the target's QELHX_INCLUDE_VIEW property.
function(qelhx_include_view target)
  set(view ${PROJECT_BINARY_DIR}/include/${target})
  file(REMOVE_RECURSE ${view})
  file(MAKE_DIRECTORY ${view})
  foreach(folder IN LISTS ARGN)
    get_filename_component(folder_name ${folder} NAME)
    file(CREATE_LINK ${folder} ${view}/${folder_name} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC $<BUILD_INTERFACE:${view}>)
  set_target_properties(${target} PROPERTIES QELHX_INCLUDE_VIEW ${view})
endfunction()

# qelhx_layer(NAME SOURCES... [DEPS targets...])
# One layer of the system as a static library with position-independent code, so
# that it can be linked into the shared deliverables as well as straight into tests.
function(qelhx_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    message(FATAL_ERROR "qelhx_layer(${name}): no SOURCES")
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  add_library(qelhx::${name} ALIAS ${name})
  qelhx_include_view(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()

# qelhx_shared_settings(NAME): what every shared library of the system has in common:
# the version and SONAME and a run path that finds its sibling libraries once
# installed (a library's own dependencies are looked up through its run path, not the
# program's). Its headers are seen through an include view (qelhx_include_view).
# The build tree has the installed layout (every library in lib/), so the installed
# run path serves there too: a path that the install step rewrote would be padded with
# empty entries, which the loader takes for the current folder.
function(qelhx_shared_settings name)
  add_library(qelhx::${name} ALIAS ${name})
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR}
    INSTALL_RPATH "$ORIGIN" BUILD_WITH_INSTALL_RPATH ON)
endfunction()

# qelhx_platform_library(NAME [CORE] SOURCES... [DEPS targets...] [PRIVATE_DEPS targets...])
# One platform layer as a shared library of its own: every package and program of a
# process links the same copy, so there is one class registry, one Application, one
# Screen, however many packages are loaded. It is installed and exported as
# qelhx::<NAME without qelhx_>, with the core's targets when CORE is given (it needs
# no Qt), else with the GUI's (cmake/QelhxInstall.cmake).
function(qelhx_platform_library name)
  cmake_parse_arguments(L "CORE" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} SHARED ${L_SOURCES})
  qelhx_shared_settings(${name})
  qelhx_include_view(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC Threads::Threads ${L_DEPS})
  if(L_PRIVATE_DEPS)
    target_link_libraries(${name} PRIVATE ${L_PRIVATE_DEPS})
  endif()
  if(L_CORE)
    set_property(GLOBAL APPEND PROPERTY QELHX_CORE_PLATFORM_LIBRARIES ${name})
  else()
    set_property(GLOBAL APPEND PROPERTY QELHX_GUI_PLATFORM_LIBRARIES ${name})
  endif()
endfunction()

# qelhx_combine_library(NAME LAYERS layers... [DEPS targets...])
# A shared library holding every object of the given (static) layers; DEPS are the
# shared libraries below it, linked rather than copied in. Its own source is the
# version, generated from project(VERSION).
function(qelhx_combine_library name)
  cmake_parse_arguments(L "" "" "LAYERS;DEPS" ${ARGN})
  set(version_source ${PROJECT_BINARY_DIR}/generated/version.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/version.cpp.in ${version_source} @ONLY)
  add_library(${name} SHARED ${version_source})
  qelhx_shared_settings(${name})
  foreach(layer IN LISTS L_LAYERS)
    if(NOT TARGET ${layer})
      message(FATAL_ERROR "qelhx_combine_library(${name}): no layer ${layer}")
    endif()
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${layer}>)
    add_dependencies(${name} ${layer})
    # Its users see the headers of every layer it holds.
    get_target_property(view ${layer} QELHX_INCLUDE_VIEW)
    target_include_directories(${name} PUBLIC $<BUILD_INTERFACE:${view}>)
  endforeach()
  target_link_libraries(${name} PUBLIC Threads::Threads ${L_DEPS})
endfunction()

# qelhx_add_resource(TARGET NAME name TYPE type FILE path [FUNCTION fn])
# Compiles a file into TARGET as a typed resource of the module TARGET ends up in
# (TResourceStream(HInstance, name, type) reads it there). With FUNCTION the generated
# source also defines `void fn()` that registers it again, for a static layer whose
# object file a program might otherwise leave out.
function(qelhx_add_resource target)
  cmake_parse_arguments(R "" "NAME;TYPE;FILE;FUNCTION" "" ${ARGN})
  get_filename_component(file ${R_FILE} ABSOLUTE)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${file})
  file(READ ${file} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," QELHX_RESOURCE_BYTES "${hex}")
  string(MAKE_C_IDENTIFIER "${R_TYPE}_${R_NAME}" id)
  set(QELHX_RESOURCE_NAME ${R_NAME})
  set(QELHX_RESOURCE_TYPE ${R_TYPE})
  set(QELHX_RESOURCE_FILE ${file})
  if(R_FUNCTION)
    set(QELHX_RESOURCE_FUNCTION "void ${R_FUNCTION}() { RegisterResource(HInstance, \"${R_TYPE}\", \"${R_NAME}\", kBytes, kSize); }")
  else()
    set(QELHX_RESOURCE_FUNCTION "")
  endif()
  set(out ${CMAKE_CURRENT_BINARY_DIR}/resources/${target}_${id}.cpp)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/resource.cpp.in ${out} @ONLY)
  target_sources(${target} PRIVATE ${out})
endfunction()

# qelhx_gtest(NAME SOURCES... [LIBS targets...] [LABELS labels...] [SLOW regex]
#             [DEFINES definitions...] [INCLUDES folders...] [DEPENDS targets...])
# One GoogleTest executable, registered with CTest test by test. SOURCES are relative
# to tests/; DEPENDS are targets that must be built first (programs and packages the
# tests run or load); LABELS group the tests for ctest -L / -LE (gui, slow, ...), and
# the tests whose names match the SLOW regular expression are labelled slow too.
function(qelhx_gtest name)
  cmake_parse_arguments(T "" "SLOW" "SOURCES;LIBS;LABELS;DEFINES;INCLUDES;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests ${T_INCLUDES})
  if(T_DEFINES)
    target_compile_definitions(${name} PRIVATE ${T_DEFINES})
  endif()
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  # The tests are listed when ctest runs (in ${name}_TESTS); the script after the
  # listing gives each its labels, which the discovery's own PROPERTIES would split.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  set(slow_labels ${T_LABELS} slow)
  list(REMOVE_DUPLICATES slow_labels)
  if(NOT T_SLOW)
    set(T_SLOW "^$")
  endif()
  set(script ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
  file(CONFIGURE OUTPUT ${script} CONTENT [[
foreach(test IN LISTS @name@_TESTS)
  if(test MATCHES [=[@T_SLOW@]=])
    set_tests_properties("${test}" PROPERTIES LABELS "@slow_labels@")
  else()
    set_tests_properties("${test}" PROPERTIES LABELS "@T_LABELS@")
  endif()
endforeach()
]] @ONLY)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${script})
endfunction()
