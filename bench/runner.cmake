sk_bench(bench_runner ${CMAKE_CURRENT_LIST_DIR}/bench_runner.cpp)
