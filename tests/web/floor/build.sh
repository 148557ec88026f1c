#!/usr/bin/env bash
# Builds the measurements' floor page (floor.cpp) into OUT the way scripts/web builds the game's
# site: Debian's emscripten, the same prefix and -O level, brotli and gzip copies and a site.json:
#   tests/web/floor/build.sh PREFIX OUT
# node tests/web/measure.mjs measures it beside the game when OUT is build-web/floor.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
prefix="$1"
out="$2"
mkdir -p "$out"
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"
EMCC_SKIP_SANITY_CHECK=1 em++ -std=c++20 -O3 "$here/floor.cpp" -o "$out/floor.js" \
  -I"$prefix/include" -L"$prefix/lib" -lSDL2 --js-library "$prefix/lib/sdl2-js-deps.js" \
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web
cp "$here/index.html" "$out/index.html"
node --input-type=module - "$out" <<'JS'
import fs from 'node:fs';
import path from 'node:path';
import zlib from 'node:zlib';
const dir = process.argv[2];
const files = [];
for (const name of ['index.html', 'floor.js', 'floor.wasm']) {
  const bytes = fs.readFileSync(path.join(dir, name));
  const br = zlib.brotliCompressSync(bytes, { params: { [zlib.constants.BROTLI_PARAM_QUALITY]: 11 } });
  const gz = zlib.gzipSync(bytes, { level: 9 });
  fs.writeFileSync(path.join(dir, name + '.br'), br);
  fs.writeFileSync(path.join(dir, name + '.gz'), gz);
  files.push({ name, bytes: bytes.length, br: br.length, gz: gz.length, immutable: false });
}
fs.writeFileSync(path.join(dir, 'site.json'), JSON.stringify({ version: 'floor', files }, null, 2) + '\n');
JS
