list(APPEND QELHX_LANGUAGE_SOURCES base_parser.cpp refineparser.cpp refineparser_tables.cpp syntax_error.cpp compile.cpp)
