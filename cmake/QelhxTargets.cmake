# Helpers shared by the per-directory CMakeLists files.

# qelhx_layer(NAME SOURCES... [DEPS targets...])
# One layer of the system as a static library with position-independent code, so
# that it can be linked into the shared deliverables as well as straight into tests.
function(qelhx_layer name)
  cmake_parse_arguments(L "" "" "SOURCES;DEPS" ${ARGN})
  if(NOT L_SOURCES)
    set(L_SOURCES ${PROJECT_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(${name} STATIC ${L_SOURCES})
  add_library(qelhx::${name} ALIAS ${name})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/runtime>)
  if(L_DEPS)
    target_link_libraries(${name} PUBLIC ${L_DEPS})
  endif()
endfunction()

# qelhx_combine_library(NAME LAYERS layers... [DEPS targets...])
# A shared library holding every object of the given layers.
function(qelhx_combine_library name)
  cmake_parse_arguments(L "" "" "LAYERS;DEPS" ${ARGN})
  set(present)
  foreach(layer IN LISTS L_LAYERS)
    if(TARGET ${layer})
      list(APPEND present ${layer})
    endif()
  endforeach()
  # Sources of its own keep the library valid while it is being assembled layer by layer.
  add_library(${name} SHARED ${PROJECT_SOURCE_DIR}/cmake/version.cpp)
  add_library(qelhx::${name} ALIAS ${name})
  foreach(layer IN LISTS present)
    target_sources(${name} PRIVATE $<TARGET_OBJECTS:${layer}>)
    add_dependencies(${name} ${layer})
  endforeach()
  target_link_libraries(${name} PUBLIC Threads::Threads ${L_DEPS})
  target_include_directories(${name} PUBLIC
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/platform>
    $<BUILD_INTERFACE:${PROJECT_SOURCE_DIR}/runtime>)
  set_target_properties(${name} PROPERTIES VERSION ${PROJECT_VERSION} SOVERSION ${PROJECT_VERSION_MAJOR})
endfunction()

# qelhx_gtest(NAME SOURCES... LIBS targets... [LABELS labels...])
# One GoogleTest executable, registered with CTest test by test.
function(qelhx_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main Threads::Threads)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS "${T_LABELS}")
endfunction()
