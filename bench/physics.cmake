# The physics step: bodies, triggers and contact events.
sk_bench(bench_physics bench_physics.cpp)
