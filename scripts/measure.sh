#!/usr/bin/env bash
# Measures the app as a player runs it, and prints the figures:
#   - in a 540x960 window under Xvfb with Mesa's software renderer (llvmpipe), each game on
#     autoplay: time from start to the first frame, frame rate held, frame work time (median and
#     99th percentile: the update, the render and the swap of one frame), CPU time of the main
#     thread per frame (game, engine and GL submission) and of the whole process per frame (with
#     the rasteriser's threads), peak memory;
#   - headless, each game on autoplay: game seconds per wall second and peak memory;
# once with every core, once on two cores (taskset -c 0,1 and LP_NUM_THREADS=2).
#
# Usage: scripts/measure.sh [BUILD_DIR]   (default: build/; SECONDS_WINDOW, SECONDS_HEADLESS
#        set the lengths of the runs, 20 and 600 by default)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${1:-${BUILD_DIR:-$root/build}}"
binary="$build/app/skarvel"
window_seconds="${SECONDS_WINDOW:-20}"
headless_seconds="${SECONDS_HEADLESS:-600}"
[ -x "$binary" ] && [ -x "$build/bench/bench_startup" ] && [ -x "$build/bench/pacing_floor" ] ||
  { echo "measure: no $binary or bench_startup; build first (scripts/build.sh)" >&2; exit 2; }
command -v jq >/dev/null || { echo "measure: needs jq (apt-get install jq)" >&2; exit 2; }
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Every window run in one virtual display of its own, drawn by Mesa's software renderer.
export LIBGL_ALWAYS_SOFTWARE=1 GALLIUM_DRIVER=llvmpipe SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy

# run LABEL PREFIX ARGS...: runs the binary under /usr/bin/time, keeps the report and the peak.
run() {
  local label="$1" prefix="$2"
  shift 2
  rm -f "$work/save.db"*
  # shellcheck disable=SC2086
  /usr/bin/time -v -o "$work/$label.time" $prefix "$binary" "$@" --report --save "$work/save.db" \
    >"$work/$label.json" 2>"$work/$label.err" || {
    echo "measure: $label failed:" >&2
    tail -5 "$work/$label.err" >&2
    return 1
  }
}

peak_mib() {
  awk '/Maximum resident set size/ {printf "%.0f", $6 / 1024}' "$work/$1.time"
}

field() { jq -r ".$2 // \"-\"" "$work/$1.json"; }

window_line() {
  local label="$1"
  local frames
  frames=$(field "$label" frames)
  printf "  %-8s %5.1f fps held | presents p50 %5.2f ms, p99 %5.2f ms, %5.2f %% over 20 ms | frame work p50 %5.2f ms, p99 %6.2f ms | cpu/frame main %5.2f ms, process %5.2f ms | peak %4s MiB\n" \
    "$2" "$(awk -v f="$frames" -v s="$window_seconds" 'BEGIN {print f / s}')" \
    "$(field "$label" present_ms_p50)" "$(field "$label" present_ms_p99)" \
    "$(field "$label" presents_over_20ms_pct)" \
    "$(field "$label" frame_ms_p50)" "$(field "$label" frame_ms_p99)" \
    "$(field "$label" cpu_ms_per_frame)" "$(field "$label" process_cpu_ms_per_frame)" \
    "$(peak_mib "$label")"
}

headless_line() {
  local label="$1"
  printf "  %-8s %7.0fx real time in frames | %7.1f game s per wall s (%s frames, %s game s in %.2f wall s) | peak %4s MiB\n" "$2" \
    "$(field "$label" frames_x_realtime)" \
    "$(awk -v g="$(field "$label" game_seconds)" -v w="$(field "$label" wall_seconds)" \
      'BEGIN {print g / w}')" \
    "$(field "$label" frames)" "$(field "$label" game_seconds)" "$(field "$label" wall_seconds)" \
    "$(peak_mib "$label")"
}

# The pacing floor beside the games: a bare window that only sleeps, the same figures.
floor_line() {
  local prefix="$1"
  # shellcheck disable=SC2086
  $prefix "$build/bench/pacing_floor" "$window_seconds" >"$work/floor.json" 2>"$work/floor.err" || {
    echo "  floor    (pacing_floor failed: $(tail -1 "$work/floor.err"))"
    return 0
  }
  printf "  %-8s %5.1f fps held | presents p50 %5.2f ms, p99 %5.2f ms, %5.2f %% over 20 ms | cpu/frame process %5.2f ms (a bare window that only sleeps)\n" \
    floor "$(jq -r '.frames' "$work/floor.json" | awk -v s="$window_seconds" '{print $1 / s}')" \
    "$(jq -r '.present_ms_p50' "$work/floor.json")" "$(jq -r '.present_ms_p99' "$work/floor.json")" \
    "$(jq -r '.presents_over_20ms_pct' "$work/floor.json")" \
    "$(jq -r '.process_cpu_ms_per_frame' "$work/floor.json")"
}

# The start-up figures: bench_startup's medians (exec to first present), game and floor.
startup_lines() {
  local prefix="$1"
  # shellcheck disable=SC2086
  $prefix "$build/bench/bench_startup" --benchmark_format=json 2>/dev/null |
    jq -r '.benchmarks[] | "  \(.name | sub("BM_Startup"; "") | sub("/.*"; "") | ascii_downcase): exec to first frame \(.game_ms | floor) ms, floor \(.floor_ms | floor) ms, \(.game_over_floor * 100 | floor / 100)x the floor, per-round ratio (median) \(.round_ratio_p50 * 100 | floor / 100)x (goal 1.3x)"'
}

measure() {
  local name="$1" prefix="$2"
  echo "== $name"
  echo " start-up, 540x960 window, Xvfb + llvmpipe:"
  startup_lines "$prefix"
  echo " window 540x960, Xvfb + llvmpipe, autoplay, $window_seconds s each:"
  run "w_runner_$name" "$prefix" --autoplay --seconds "$window_seconds"
  window_line "w_runner_$name" runner
  run "w_archery_$name" "$prefix" --autoplay --scene gameMission --seconds "$window_seconds"
  window_line "w_archery_$name" archery
  floor_line "$prefix"
  echo " headless autoplay, $headless_seconds game s at 60 fps:"
  run "h_runner_$name" "$prefix" --headless --autoplay --seconds "$headless_seconds"
  headless_line "h_runner_$name" runner
  run "h_archery_$name" "$prefix" --headless --autoplay --scene gameMission \
    --seconds "$headless_seconds"
  headless_line "h_archery_$name" archery
}

main() {
  echo "machine: $(nproc) cores, $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ //')"
  echo "renderer: $(LIBGL_ALWAYS_SOFTWARE=1 glxinfo -B 2>/dev/null | awk -F': ' '/OpenGL renderer/ {print $2}' || true)"
  measure "all-cores" ""
  LP_NUM_THREADS=2 measure "two-cores" "taskset -c 0,1"
}

if [ -z "${DISPLAY:-}" ] || [ "${MEASURE_OWN_DISPLAY:-1}" = "1" ]; then
  # A display of our own, of the window's size, so nothing else draws on it.
  if [ -z "${MEASURE_INSIDE_XVFB:-}" ]; then
    exec env MEASURE_INSIDE_XVFB=1 xvfb-run -a -s "-screen 0 540x960x24" "$0" "$@"
  fi
fi
main
