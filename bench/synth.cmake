sk_bench(bench_synth ${CMAKE_CURRENT_LIST_DIR}/bench_synth.cpp)
target_link_libraries(bench_synth PRIVATE sk_audio_synth)
