list(APPEND QELHX_LANGUAGE_SOURCES program.cpp executer.cpp executer_verdict.cpp)
