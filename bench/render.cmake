# The renderer on Mesa's software renderer in SDL's offscreen window (no display needed).
sk_bench(bench_render bench_render.cpp)
