# Type information, class registry, filer and form files.
list(APPEND QELHX_RTL_SOURCES
  typinfo.cpp
  filer.cpp
  filer_reader.cpp
  formfile.cpp)
