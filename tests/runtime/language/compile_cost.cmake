# The cost of compiling long expressions, in its own executable: it counts the heap
# allocations of the whole process by replacing the global operator new.
qelhx_gtest(compile_cost_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/compile_cost_test.cpp LIBS qelhx_components)
