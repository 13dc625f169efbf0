# Install rules and the CMake package: `cmake --install` puts the shared libraries,
# the public headers, the qel tool, its man page, the documents, a CMake package
# (find_package(qelhx): qelhx::rtl, qelhx::core, and with the GUI qelhx::vcl,
# qelhx::designide, qelhx::qelhx20_b6 and the design-time package
# qelhx::dclqelshared_b6) and a pkg-config file for the core under the prefix. The
# packaging tests (tests/CMakeLists.txt) build every public header on its own and the
# examples against an installed copy.
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

set(QELHX_INSTALL_INCLUDEDIR ${CMAKE_INSTALL_INCLUDEDIR}/qelhx)
set(QELHX_INSTALL_CMAKEDIR ${CMAKE_INSTALL_LIBDIR}/cmake/qelhx)
set(QELHX_INCLUDE_ROOTS ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/runtime
    ${PROJECT_SOURCE_DIR}/design)

# The public headers: the platform layer's and one per unit. The headers they include
# are found by qelhx_header_closure and installed with them.
set(QELHX_CORE_PUBLIC_HEADERS
  rtl/System.h rtl/SysUtils.h rtl/Object.h rtl/Streams.h rtl/StringList.h
  rtl/Component.h rtl/Closure.h rtl/Classes.h rtl/TypInfo.h rtl/Filer.h rtl/Threads.h
  rtl/Application.h rtl/CodePage.h rtl/Registry.h rtl/ResStrings.h rtl/Modules.h
  parsing/Qelyparser.h
  matching/Qelstrsupp.h matching/Qelwildcardunit.h
  language/Qelbaserefine.h language/Qelrefinelex.h language/Qelrefineparser.h
  components/Qelsearchbase.h components/Qelsearchconsts.h components/Qelrefineunit.h
  filesearch/Qelsearchfilegrep.h
  index/Qelsearchindex.h)
set(QELHX_GUI_PUBLIC_HEADERS
  vcl/Graphics.h vcl/Controls.h vcl/Forms.h vcl/StdCtrls.h vcl/Buttons.h vcl/ExtCtrls.h
  vcl/ComCtrls.h vcl/Menus.h vcl/ImgList.h vcl/Dialogs.h vcl/Jpeg.h vcl/Vcl.h
  designide/DesignIntf.h designide/DesignEditors.h designide/VCLEditors.h
  designide/DesignPackages.h designide/ObjInsp.h
  builder/Qelrveformunit.h)
# The design-time package's units.
set(QELHX_DESIGN_PUBLIC_HEADERS
  registration/_qelregdsgnenh.h registration/Pqelcom70.h registration/Pqeldsgncategories.h
  registration/Pqelcst.h registration/Qelcpgetbase.h
  editors/Pqelglobaleditors.h editors/Pqeloienh.h
  controls/Pqelurllabel.h controls/Pqelspinedit.h controls/Pqelcolorbox.h
  controls/Pqelimagebox.h controls/Pqelcomaboutdlg.h)

# qelhx_find_header(<rel> <out>): the full path of an include-root-relative header,
# or empty when no include root holds it.
function(qelhx_find_header rel out)
  set(${out} "" PARENT_SCOPE)
  foreach(root IN LISTS QELHX_INCLUDE_ROOTS)
    if(EXISTS ${root}/${rel})
      set(${out} ${root}/${rel} PARENT_SCOPE)
      return()
    endif()
  endforeach()
endfunction()

# qelhx_header_closure(<out> <headers...>): the given headers and every header of the
# include roots that they include, directly or not, as root-relative paths. A given
# header that no root holds is an error. Each header read becomes a configure
# dependency, so a new include is picked up by the next build.
function(qelhx_header_closure out)
  foreach(rel IN LISTS ARGN)
    qelhx_find_header(${rel} path)
    if(NOT path)
      message(FATAL_ERROR "public header ${rel} is in no include root")
    endif()
  endforeach()
  set(todo ${ARGN})
  set(done)
  while(todo)
    list(POP_FRONT todo rel)
    if(rel IN_LIST done)
      continue()
    endif()
    qelhx_find_header(${rel} path)
    if(NOT path)
      continue()
    endif()
    list(APPEND done ${rel})
    set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${path})
    file(STRINGS ${path} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]+\"")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*" "\\1" inc "${line}")
      list(APPEND todo ${inc})
    endforeach()
  endwhile()
  list(SORT done)
  set(${out} ${done} PARENT_SCOPE)
endfunction()

# qelhx_install_headers(<component> <headers...>): installs root-relative headers
# under include/qelhx, keeping their folders.
function(qelhx_install_headers component)
  foreach(rel IN LISTS ARGN)
    qelhx_find_header(${rel} path)
    get_filename_component(dir ${rel} DIRECTORY)
    install(FILES ${path} DESTINATION ${QELHX_INSTALL_INCLUDEDIR}/${dir} COMPONENT ${component})
  endforeach()
endfunction()

# ---- Libraries and headers ---------------------------------------------------------
# The layers set their include folders for the build tree only; the installed
# libraries find the headers under include/qelhx. The platform layers are shared
# libraries of their own (one copy per process): libqelhx_core links libqelhx_rtl,
# libqelhx20_b6 links libqelhx_core and libqelhx_vcl; each finds its siblings through
# its run path ($ORIGIN).
function(qelhx_install_library target export_name export_set)
  set_target_properties(${target} PROPERTIES EXPORT_NAME ${export_name})
  target_include_directories(${target} INTERFACE $<INSTALL_INTERFACE:${QELHX_INSTALL_INCLUDEDIR}>)
  target_compile_features(${target} INTERFACE cxx_std_20)
  install(TARGETS ${target} EXPORT ${export_set}
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime NAMELINK_COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development)
endfunction()

qelhx_header_closure(QELHX_CORE_HEADERS ${QELHX_CORE_PUBLIC_HEADERS})
get_property(QELHX_CORE_PLATFORM_LIBRARIES GLOBAL PROPERTY QELHX_CORE_PLATFORM_LIBRARIES)
get_property(QELHX_GUI_PLATFORM_LIBRARIES GLOBAL PROPERTY QELHX_GUI_PLATFORM_LIBRARIES)
foreach(lib IN LISTS QELHX_CORE_PLATFORM_LIBRARIES)
  string(REGEX REPLACE "^qelhx_" "" export_name ${lib})
  qelhx_install_library(${lib} ${export_name} qelhxCoreTargets)
endforeach()
qelhx_install_library(qelhx_core core qelhxCoreTargets)
qelhx_install_headers(development ${QELHX_CORE_HEADERS})
install(EXPORT qelhxCoreTargets NAMESPACE qelhx:: DESTINATION ${QELHX_INSTALL_CMAKEDIR}
  COMPONENT development)

set(QELHX_GUI_HEADERS)
if(TARGET qelhx20_b6)
  qelhx_header_closure(QELHX_GUI_HEADERS ${QELHX_GUI_PUBLIC_HEADERS})
  list(REMOVE_ITEM QELHX_GUI_HEADERS ${QELHX_CORE_HEADERS})
  foreach(lib IN LISTS QELHX_GUI_PLATFORM_LIBRARIES)
    string(REGEX REPLACE "^qelhx_" "" export_name ${lib})
    qelhx_install_library(${lib} ${export_name} qelhxGuiTargets)
  endforeach()
  qelhx_install_library(qelhx20_b6 qelhx20_b6 qelhxGuiTargets)
  if(TARGET dclqelshared_b6)
    # Design hosts open the package by its plain name, so that name is installed with
    # the library itself rather than with the development files.
    set_target_properties(dclqelshared_b6 PROPERTIES EXPORT_NAME dclqelshared_b6)
    target_include_directories(dclqelshared_b6 INTERFACE $<INSTALL_INTERFACE:${QELHX_INSTALL_INCLUDEDIR}>)
    install(TARGETS dclqelshared_b6 EXPORT qelhxGuiTargets
      LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
    qelhx_header_closure(QELHX_DESIGN_HEADERS ${QELHX_DESIGN_PUBLIC_HEADERS})
    list(REMOVE_ITEM QELHX_DESIGN_HEADERS ${QELHX_CORE_HEADERS})
    list(APPEND QELHX_GUI_HEADERS ${QELHX_DESIGN_HEADERS})
    list(REMOVE_DUPLICATES QELHX_GUI_HEADERS)
  endif()
  qelhx_install_headers(development ${QELHX_GUI_HEADERS})
  install(EXPORT qelhxGuiTargets NAMESPACE qelhx:: DESTINATION ${QELHX_INSTALL_CMAKEDIR}
    COMPONENT development)
endif()

# ---- CMake package and pkg-config ----------------------------------------------------
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/qelhxConfig.cmake.in
  ${PROJECT_BINARY_DIR}/packaging/qelhxConfig.cmake
  INSTALL_DESTINATION ${QELHX_INSTALL_CMAKEDIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/packaging/qelhxConfigVersion.cmake
  VERSION ${PROJECT_VERSION} COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qelhxConfig.cmake
              ${PROJECT_BINARY_DIR}/packaging/qelhxConfigVersion.cmake
  DESTINATION ${QELHX_INSTALL_CMAKEDIR} COMPONENT development)

# The .pc file finds its prefix from its own place, so the installed tree can move.
file(RELATIVE_PATH QELHX_PC_TO_PREFIX /p/${CMAKE_INSTALL_LIBDIR}/pkgconfig /p)
string(REGEX REPLACE "/$" "" QELHX_PC_TO_PREFIX "${QELHX_PC_TO_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/qelhx_core.pc.in
  ${PROJECT_BINARY_DIR}/packaging/qelhx_core.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/packaging/qelhx_core.pc
  DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig COMPONENT development)

# ---- The tool, its man page and the documents ------------------------------------
if(TARGET qel)
  # The same run path in the build tree (bin/ beside lib/), for the reason given at
  # qelhx_shared_settings; a qel that carries the core needs none.
  if(QELHX_STATIC_QEL)
    set(qel_rpath "")
  else()
    set(qel_rpath "$ORIGIN/../${CMAKE_INSTALL_LIBDIR}")
    if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib")
      list(APPEND qel_rpath "$ORIGIN/../lib")
    endif()
  endif()
  set_target_properties(qel PROPERTIES INSTALL_RPATH "${qel_rpath}" BUILD_WITH_INSTALL_RPATH ON)
  install(TARGETS qel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime)
  if(TARGET qel_gui)
    # Beside the libraries, where qel looks for it.
    install(TARGETS qel_gui RUNTIME DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT runtime)
  endif()

  find_program(QELHX_HELP2MAN help2man)
  if(QELHX_HELP2MAN)
    set(man ${PROJECT_BINARY_DIR}/man/qel.1)
    add_custom_command(OUTPUT ${man}
      COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen
              ${CMAKE_COMMAND} -DQEL=$<TARGET_FILE:qel> -DHELP2MAN=${QELHX_HELP2MAN}
              -DVERSION=${PROJECT_VERSION} -DOUT=${man} -DWORK=${PROJECT_BINARY_DIR}/man
              -P ${PROJECT_SOURCE_DIR}/docs/man/qel_man.cmake
      DEPENDS qel $<TARGET_NAME_IF_EXISTS:qel_gui> ${PROJECT_SOURCE_DIR}/docs/man/qel_man.cmake
      COMMENT "Writing the qel(1) man page with help2man" VERBATIM)
    add_custom_target(qel_man ALL DEPENDS ${man})
    install(FILES ${man} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT runtime)
  else()
    message(STATUS "help2man not found: the qel(1) man page is not built "
                   "(scripts/install-deps.sh installs it)")
  endif()
endif()

install(FILES README.md docs/LANGUAGE.md docs/CLI.md docs/LIBRARY.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR} COMPONENT runtime)
