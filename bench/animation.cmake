sk_bench(bench_animation ${CMAKE_CURRENT_LIST_DIR}/bench_animation.cpp)
