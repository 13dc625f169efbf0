# cmake -DCXX=compiler -DINCLUDES=file -DSEES=folders -DHEADERS=headers -DWORK=dir
#       -DNAME=target -P check_view.cmake
# Checks what one target's sources can include: with the include folders the build
# gives the target (INCLUDES, one a line), each header of HEADERS (one per folder of
# the system) is preprocessed on its own. A header whose folder is in SEES must be
# found and preprocess cleanly (its own includes stay within the view); any other
# must fail as a file that is not found. So a layer that sees a layer above it, or
# misses one below it, fails here.
cmake_minimum_required(VERSION 3.25)

foreach(var CXX INCLUDES HEADERS WORK NAME)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "check_view.cmake: ${var} is not set")
  endif()
endforeach()

file(STRINGS ${INCLUDES} dirs)
set(flags -std=c++20 -E -P -o /dev/null)
foreach(dir IN LISTS dirs)
  list(APPEND flags -I${dir})
endforeach()

set(folders)
foreach(header IN LISTS HEADERS)
  string(REGEX REPLACE "/.*" "" folder ${header})
  list(APPEND folders ${folder})
endforeach()
foreach(folder IN LISTS SEES)
  if(NOT folder IN_LIST folders)
    message(FATAL_ERROR "${NAME}: no header of ${folder} is checked")
  endif()
endforeach()

file(MAKE_DIRECTORY ${WORK})
set(faults 0)
foreach(header IN LISTS HEADERS)
  string(REGEX REPLACE "/.*" "" folder ${header})
  string(MAKE_C_IDENTIFIER ${header} id)
  set(probe ${WORK}/${id}.cpp)
  file(WRITE ${probe} "#include \"${header}\"\n")
  execute_process(COMMAND ${CXX} ${flags} ${probe}
    RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(folder IN_LIST SEES)
    if(NOT rc EQUAL 0)
      message(NOTICE "${NAME} cannot include ${header}:\n${err}")
      math(EXPR faults "${faults} + 1")
    endif()
  elseif(rc EQUAL 0)
    message(NOTICE "${NAME} sees ${header}, a layer it must not include")
    math(EXPR faults "${faults} + 1")
  else()
    string(REGEX REPLACE "([][+.*?^$()|\\\\])" "\\\\\\1" quoted "${header}")
    if(NOT err MATCHES "${quoted}(: No such file or directory|' file not found)")
      message(NOTICE "${NAME}: ${header} fails for another reason than not being found:\n${err}")
      math(EXPR faults "${faults} + 1")
    endif()
  endif()
endforeach()

if(faults GREATER 0)
  message(FATAL_ERROR "${NAME}: ${faults} of its includes do not keep the layers one-way")
endif()
list(LENGTH HEADERS checked)
message(STATUS "${NAME}: sees ${SEES}; ${checked} headers checked")
