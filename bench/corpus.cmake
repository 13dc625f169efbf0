# The corpus generator of the comparison benchmark (bench/run.sh runs it).
add_executable(bench_corpus ${CMAKE_CURRENT_LIST_DIR}/corpus_gen.cpp)
# The floor of bench/run.sh: list the tree, read and memchr each file on N threads.
add_executable(bench_c_floor ${CMAKE_CURRENT_LIST_DIR}/c_floor.cpp)
target_link_libraries(bench_c_floor PRIVATE Threads::Threads)
