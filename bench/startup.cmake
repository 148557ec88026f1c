# Start-up time from exec to the first frame, against the floor program (a display is needed).
find_package(PkgConfig REQUIRED)
pkg_check_modules(SK_FLOOR REQUIRED IMPORTED_TARGET sdl2 glesv2)
add_executable(startup_floor ${CMAKE_CURRENT_LIST_DIR}/startup_floor.cpp)
target_link_libraries(startup_floor PRIVATE PkgConfig::SK_FLOOR)
# The floor of frame pacing: a bare window that only sleeps (scripts/measure.sh).
add_executable(pacing_floor ${CMAKE_CURRENT_LIST_DIR}/pacing_floor.cpp)
target_link_libraries(pacing_floor PRIVATE PkgConfig::SK_FLOOR)
add_executable(bench_startup ${CMAKE_CURRENT_LIST_DIR}/bench_startup.cpp)
target_link_libraries(bench_startup PRIVATE benchmark::benchmark)
target_compile_definitions(bench_startup PRIVATE SKARVEL_BINARY="$<TARGET_FILE:skarvel>"
                                                 STARTUP_FLOOR_BINARY="$<TARGET_FILE:startup_floor>")
add_dependencies(bench_startup skarvel startup_floor)
