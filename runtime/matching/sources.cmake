list(APPEND QELHX_MATCHING_SOURCES strsupp.cpp scan.cpp wildcard.cpp)
