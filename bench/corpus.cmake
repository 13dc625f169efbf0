# The corpus generator of the comparison benchmark (bench/run.sh runs it).
add_executable(bench_corpus ${CMAKE_CURRENT_LIST_DIR}/corpus_gen.cpp)
