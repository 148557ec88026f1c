sk_bench(bench_replay ${CMAKE_CURRENT_LIST_DIR}/bench_replay.cpp)
