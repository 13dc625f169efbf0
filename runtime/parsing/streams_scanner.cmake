list(APPEND QELHX_PARSING_SOURCES ystreams.cpp ylex.cpp)
