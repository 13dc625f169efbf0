# Writes the qel(1) man page from the tool's own help texts, so that the page and
# `qel --help` cannot disagree. Run as a build step:
#   cmake -DQEL=<qel> -DHELP2MAN=<help2man> -DVERSION=<x.y.z> -DOUT=<qel.1>
#         -DWORK=<folder> -P qel_man.cmake
# help2man reads `qel --help` and `qel --version`; the help of each command goes into
# a COMMANDS section through an include file, and SEE ALSO points to the installed documents.

foreach(var QEL HELP2MAN VERSION OUT WORK)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "qel_man.cmake: ${var} is not set")
  endif()
endforeach()

# Text as roff that keeps its lines: backslashes escaped, and no line may start with
# a control character.
function(roff_lines text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The help is not a test: a leak report of the sanitizer build must not fail the page.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
file(MAKE_DIRECTORY "${WORK}")
set(include "[COMMANDS]\n")
foreach(cmd compile match find grep builder inspect help)
  execute_process(COMMAND "${QEL}" ${cmd} --help
    OUTPUT_VARIABLE help ERROR_QUIET RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    continue()  # builder and inspect exist only in builds with the GUI library
  endif()
  roff_lines("${help}" help)
  string(APPEND include ".SS \"qel ${cmd}\"\n.nf\n${help}.fi\n")
endforeach()
string(APPEND include
  "[SEE ALSO]\n"
  "The search language, the command line and the library are described in\n"
  ".IR LANGUAGE.md ,\n.IR CLI.md \" and \" LIBRARY.md\n"
  "in the package's documentation folder (share/doc/qelhx).\n")
file(WRITE "${WORK}/qel.h2m" "${include}")

# The page names the version that `qel --version` prints; it must be the project's.
execute_process(COMMAND "${QEL}" --version OUTPUT_VARIABLE version_line RESULT_VARIABLE rc ERROR_QUIET)
if(NOT rc EQUAL 0 OR NOT version_line STREQUAL "qel ${VERSION}\n")
  message(FATAL_ERROR "qel --version printed '${version_line}' (exit ${rc}), not 'qel ${VERSION}'")
endif()

execute_process(
  COMMAND "${HELP2MAN}" --no-info --no-discard-stderr
          "--name=boolean full-text search over texts and folders"
          --include=${WORK}/qel.h2m --output=${OUT} "${QEL}"
  RESULT_VARIABLE rc ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed: ${err}")
endif()
