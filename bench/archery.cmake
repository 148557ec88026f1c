# The archery duel's benchmark: a match frame with arrows in flight and wind zones.
sk_bench(bench_archery ${CMAKE_CURRENT_LIST_DIR}/bench_archery.cpp)
