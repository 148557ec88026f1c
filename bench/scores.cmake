# The scores service: runs verified per second, board reads at a million players on each
# backend (PostgreSQL when $SKARVEL_TEST_POSTGRES names one: tests/scores/postgres.sh), and a
# load test of the running service on 127.0.0.1.
if(TARGET sk_scores_replay)
  add_executable(bench_scores bench_scores.cpp)
  target_link_libraries(bench_scores PRIVATE sk_scores_replay SQLite::SQLite3 PkgConfig::SK_LIBPQ
                        benchmark::benchmark)
  target_compile_definitions(bench_scores PRIVATE SKARVEL_BINARY="$<TARGET_FILE:skarvel>")
  add_executable(scores_load scores_load.cpp)
  target_link_libraries(scores_load PRIVATE sk_scores_replay)
  target_compile_definitions(scores_load PRIVATE SKARVEL_BINARY="$<TARGET_FILE:skarvel>"
                             SCORES_BINARY="$<TARGET_FILE:skarvel-scores>")
endif()
