#!/usr/bin/env bash
# Makes the screenshots of this folder with the app itself: a 540x960 window under Xvfb drawn by
# Mesa's software renderer, each after a scripted start (a fresh save, or one given some progress
# with sqlite3; a scene, autoplay or a script, a few seconds), written by
# `skarvel --screenshot FILE` at the end of the run.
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
printf '1 tap ShopButton\n' >"$work/shop.txt"
printf '1 tap ChallengesButton\n' >"$work/challenges.txt"
# A save with some progress: `progress NAME KEY=VALUE...` makes $work/NAME.db (the app creates
# the file, sqlite3 then writes the keys).
progress() {
  local name="$1"
  shift
  "$binary" --headless --seconds 0.1 --save "$work/$name.db" 2>/dev/null
  for kv in "$@"; do
    sqlite3 "$work/$name.db" "INSERT OR REPLACE INTO kv(key, value) VALUES('${kv%%=*}', ${kv#*=})"
  done
}
shot() {
  local name="$1"
  shift
  [ -n "${keep:-}" ] || rm -f "$work/$name.db"
  "$binary" "$@" --save "$work/$name.db" --screenshot "$here/$name.png" 2>"$work/$name.log" ||
    { tail -3 "$work/$name.log" >&2; exit 1; }
  echo "$here/$name.png"
}
shot runner_start --seconds 1.5
shot runner_play --seconds 9 --autoplay
shot archery_menu --scene main --seconds 2
shot archery_levels --scene main --seconds 2.5 --script "$work/levels.txt"
shot archery_match --scene gameMission --autoplay --seconds 7
# The runner's shop: a skin chosen, two props bought and the hat worn, coins left for more.
progress runner_shop coinsAmount=450 totalTiles=57 hat_status=1 hat=1 glasses_status=1 \
  lockPanel_3=1 lockPanel_5=1 lastSelectedCharacter=3
keep=1 shot runner_shop --seconds 2.5 --script "$work/shop.txt"
# The challenges after a few games: some claimed, some claimable, the rest locked.
progress runner_challenges coinsAmount=300 totalTiles=230 WatchVideo=1 PlayFirstgame=0 RateUs=0 \
  ShareFriends=1 UnlockNewBall=0 ScoreTwoHundred=1 UnlockTwoBalls=2 ScoreFiveHundred=2 \
  Play25Games=2 ScoreSevenFifty=2 Collect50Coins=2 Play50Games=2 ScoreThousand=2 \
  Collect200Coins=2 PlayGameFor5Days=1 ballunlockFirsttime=1 ballunlockSecondtime=1 \
  Allballunlock=1 lockPanel_2=1
keep=1 shot runner_challenges --seconds 2.5 --script "$work/challenges.txt"
# The game-over card of a run that missed its first platform, with a best score from before.
progress runner_gameover totalTiles=57 coinsAmount=120 gamePlayed=6
keep=1 shot runner_gameover --seconds 9 --autoplay-miss 1
# The archery level select with the first seven levels won.
progress archery_levels_progress levelComplete1=1 levelComplete2=1 levelComplete3=1 levelComplete4=1 \
  levelComplete5=1 levelComplete6=1 levelComplete7=1
keep=1 shot archery_levels_progress --scene main --seconds 2.5 --script "$work/levels.txt"
