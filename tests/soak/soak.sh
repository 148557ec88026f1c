#!/usr/bin/env bash
# Soak: plays one game on autoplay for a long stretch of game time, headless, and checks that
# the sanitizers (when the binary was built with SKARVEL_SANITIZE=ON) report nothing and that
# memory stays flat after the warm-up. Prints the resident memory at intervals.
#
# Usage: soak.sh BINARY SCENE GAME_SECONDS FPS [MORE FLAGS...]
set -uo pipefail
binary="$1"
scene="$2"
seconds="$3"
fps="$4"
shift 4
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# A small quarantine of freed memory: the default one (256 MiB) fills slowly over the whole
# run and would read as growth; 16 MiB still catches a use soon after a free.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:exitcode=86:quarantine_size_mb=16}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1:exitcode=87}"

start=$(date +%s.%N)
"$binary" --headless --autoplay --scene "$scene" --fps "$fps" --seconds "$seconds" --report \
  --save "$work/save.db" "$@" >"$work/report.json" 2>"$work/stderr.txt" &
pid=$!
samples=()
while kill -0 "$pid" 2>/dev/null; do
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
  [ -n "$rss" ] && samples+=("$rss")
  sleep 0.5
done
wait "$pid"
code=$?
end=$(date +%s.%N)
wall=$(awk -v a="$start" -v b="$end" 'BEGIN {printf "%.1f", b - a}')

echo "soak $scene $*: $seconds game seconds at $fps fps, exit $code, $wall wall seconds"
echo "report: $(cat "$work/report.json")"
echo "resident memory (KiB), one sample each half second: ${samples[*]}"

status=0
if [ "$code" -ne 0 ]; then
  echo "FAIL: exit code $code"
  status=1
fi
if grep -E "ERROR: (AddressSanitizer|LeakSanitizer)|runtime error:|SUMMARY: (Address|Undefined|Leak)" \
  "$work/stderr.txt"; then
  echo "FAIL: a sanitizer reported the lines above"
  status=1
fi
# Flat memory: after the first quarter of the run (the warm-up), the resident size may not grow
# by more than 10 % + 8 MiB from the warm-up's end to the last sample.
n=${#samples[@]}
if [ "$n" -ge 8 ]; then
  warm=${samples[$((n / 4))]}
  last=${samples[$((n - 1))]}
  limit=$((warm + warm / 10 + 8192))
  echo "memory after warm-up ${warm} KiB, at the end ${last} KiB (limit ${limit} KiB)"
  if [ "$last" -gt "$limit" ]; then
    echo "FAIL: memory grew after the warm-up"
    status=1
  fi
else
  echo "too few memory samples ($n) to judge growth"
fi
exit $status
