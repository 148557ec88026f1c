#!/usr/bin/env bash
# Builds the prefix's smoke program into a folder with its page:
#   tests/web/smoke/build.sh PREFIX OUT
# PREFIX is what scripts/web-deps.sh --prefix prints. node tests/web/smoke.mjs OUT runs it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$1"
out="$2"
mkdir -p "$out"
# Debian's emscripten finds its JS parser (node-acorn) in Debian's Node module folder.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
EMCC_SKIP_SANITY_CHECK=1 em++ -std=c++20 -O2 "$here/smoke.cpp" -o "$out/smoke.js" \
  -I"$prefix/include" -I"$prefix/include/bullet" -L"$prefix/lib" \
  "$prefix/lib/libSDL2_mixer.a" -lSDL2 -lBulletDynamics -lBulletCollision -lLinearMath -lsqlite3 \
  --js-library "$prefix/lib/sdl2-js-deps.js" \
  -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=1 -sALLOW_MEMORY_GROWTH=1
cp "$here/index.html" "$out/index.html"
