#!/usr/bin/env bash
# Makes the screenshots of this folder with the app itself: a 540x960 window under Xvfb drawn by
# Mesa's software renderer, each after a scripted start (a fresh save, a scene, autoplay or a
# script, a few seconds), written by `skarvel --screenshot FILE` at the end of the run.
# Usage: docs/screenshots/make.sh [BUILD_DIR]   (default: build/)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
binary="${1:-${BUILD_DIR:-$root/build}}/app/skarvel"
[ -x "$binary" ] || { echo "make.sh: no $binary; build first (scripts/build.sh)" >&2; exit 2; }
if [ -z "${SHOTS_INSIDE_XVFB:-}" ]; then
  exec env SHOTS_INSIDE_XVFB=1 xvfb-run -a -s "-screen 0 540x960x24" "$0" "$@"
fi
export LIBGL_ALWAYS_SOFTWARE=1 SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf '# the archery duel: open the level select from the menu\n1 tap btnLevelSelect\n' \
  >"$work/levels.txt"
shot() {
  local name="$1"
  shift
  "$binary" "$@" --save "$work/$name.db" --screenshot "$here/$name.png" 2>"$work/$name.log" ||
    { tail -3 "$work/$name.log" >&2; exit 1; }
  echo "$here/$name.png"
}
shot runner_start --seconds 1.5
shot runner_play --seconds 9 --autoplay
shot archery_menu --scene main --seconds 2
shot archery_levels --scene main --seconds 2.5 --script "$work/levels.txt"
shot archery_match --scene gameMission --autoplay --seconds 7
