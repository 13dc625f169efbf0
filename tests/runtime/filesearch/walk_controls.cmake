# The walk controls of the file search: files named in Dirs, the depth limit, exclude
# masks, masks in either case, hidden entries and binary files, in every mode.
qelhx_gtest(filesearch_walk_controls_test
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/walk_controls_test.cpp
  LIBS qelhx_filesearch)
