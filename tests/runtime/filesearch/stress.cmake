# The file search under stress: a large generated tree, cancellation under load, and
# the component destroyed from inside its own events, and the parallel walk's events
# against the serial walk's.
qelhx_gtest(filesearch_stress_test
  SOURCES
    ${CMAKE_CURRENT_LIST_DIR}/stress_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/cancel_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/lifetime_test.cpp
    ${CMAKE_CURRENT_LIST_DIR}/parallel_walk_test.cpp
  LIBS qelhx_filesearch)
