#!/usr/bin/env bash
# Configures (once) and builds the project into build/ (or $BUILD_DIR). Incremental after the first run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
type="${BUILD_TYPE:-RelWithDebInfo}"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE="$type" ${CMAKE_ARGS:-}
fi
# SKARVEL_JOBS caps the parallel compile jobs (default: every core).
cmake --build "$build" -j"${SKARVEL_JOBS:-$(nproc)}"
