# Throughput of the text search beside memchr (bench/matching_bench.cpp).
add_executable(matching_bench ${CMAKE_CURRENT_LIST_DIR}/matching_bench.cpp)
target_link_libraries(matching_bench PRIVATE qelhx_language benchmark::benchmark)
