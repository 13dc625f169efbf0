# Run-time services: helpers, dates, file enumeration, code page, threads, the
# application object, the option store, module handles and string tables.
list(APPEND QELHX_RTL_SOURCES
  sysutils.cpp
  dates.cpp
  findfile.cpp
  codepage.cpp
  threads.cpp
  application.cpp
  registry.cpp
  modules.cpp
  resstrings.cpp)
