#!/usr/bin/env bash
# Builds the libraries the browser version links (SDL2, SDL2_mixer with WAV only, Bullet, the
# SQLite amalgamation) with Debian's emscripten, from Debian's own source packages, into a prefix
# outside the clone keyed on the package versions. Emscripten's downloadable ports are not used:
# Debian's emscripten freezes its cache, and nothing but Debian's mirrors can be reached.
#
#   scripts/web-deps.sh            build the prefix if it is missing, say where it is
#   scripts/web-deps.sh --prefix   the same, and print the prefix directory alone on stdout
#
# SKARVEL_WEB_DEPS chooses the folder that holds the prefixes (default ~/.cache/skarvel/web-deps);
# SKARVEL_WEB_JOBS the number of parallel compile jobs (default: the cores, at most 8).
# A prefix is finished when <prefix>/.complete exists; a second run then takes a second or two.
set -euo pipefail

root="$(cd "$(dirname "$0")/.." && pwd)"
print_prefix=0
case "${1:-}" in
  --prefix) print_prefix=1 ;;
  "") ;;
  -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
  *) echo "web-deps: unknown option '$1' (use --prefix or --help)" >&2; exit 2 ;;
esac

# Progress goes to stderr so that --prefix leaves stdout to the path.
say() { echo "web-deps: $*" >&2; }
started=$SECONDS

# Changes to how the libraries are built (flags, options) bump this, so that a prefix built the
# old way is not taken for a new one.
recipe=2

"$root/scripts/deps.sh" web >&2

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)

# Debian's source packages need deb-src lines. Add them beside the binary ones, once.
# (The list is read whole first: grep -q leaving a pipe early would fail it under pipefail.)
targets="$(apt-get indextargets --format '$(CREATED_BY)' 2>/dev/null || true)"
if ! grep -q '^Sources$' <<<"$targets"; then
  say "enabling Debian's source packages (deb-src)"
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed -e 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/skarvel-deb-src.sources >/dev/null
  else
    sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list |
      "${sudo_cmd[@]}" tee /etc/apt/sources.list.d/skarvel-deb-src.list >/dev/null
  fi
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
fi

# The newest version of a source package that apt knows.
source_version() {
  apt-cache showsrc --only-source "$1" 2>/dev/null | sed -n 's/^Version: //p' | sort -V | tail -n 1
}
sources=(libsdl2 libsdl2-mixer bullet sqlite3)
declare -A version
for s in "${sources[@]}"; do
  version[$s]="$(source_version "$s")"
  if [ -z "${version[$s]}" ]; then
    say "apt knows no source package '$s' (is deb-src enabled and 'apt-get update' run?)"
    exit 1
  fi
done
emscripten_version="$(dpkg-query -W -f='${Version}' emscripten)"

versions="recipe $recipe
emscripten $emscripten_version
node $(node --version)"
for s in "${sources[@]}"; do versions+="
$s ${version[$s]}"; done
key="$(printf '%s\n' "$versions" | sha256sum | cut -c1-16)"
base="${SKARVEL_WEB_DEPS:-${XDG_CACHE_HOME:-$HOME/.cache}/skarvel/web-deps}"
prefix="$base/$key"

finish() {
  [ "$print_prefix" = 1 ] && echo "$prefix"
  exit 0
}

if [ -f "$prefix/.complete" ]; then
  say "ready: $prefix"
  finish
fi

mkdir -p "$base"
# One build at a time per prefix: a second caller waits, then finds it complete.
exec 9>"$base/$key.lock"
if ! flock -n 9; then
  say "another build of $prefix is running; waiting for it"
  flock 9
fi
if [ -f "$prefix/.complete" ]; then
  say "ready: $prefix"
  finish
fi

jobs="${SKARVEL_WEB_JOBS:-$(nproc)}"
[ "$jobs" -gt 8 ] && [ -z "${SKARVEL_WEB_JOBS:-}" ] && jobs=8
work="$base/$key.work"
say "building $prefix with $jobs jobs (a cold build takes a few minutes)"
printf '%s\n' "$versions" | sed 's/^/web-deps:   /' >&2
rm -rf "$prefix" "$work"
mkdir -p "$prefix" "$work/src" "$work/log"

say "fetching the source packages"
(cd "$work/src" &&
  apt-get source -qq "libsdl2=${version[libsdl2]}" "libsdl2-mixer=${version[libsdl2-mixer]}" \
    "bullet=${version[bullet]}" "sqlite3=${version[sqlite3]}") >"$work/log/source.log" 2>&1 || {
  tail -n 20 "$work/log/source.log" >&2
  say "apt-get source failed"
  exit 1
}
srcdir() { find "$work/src" -mindepth 1 -maxdepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

# CMake reads the toolchain file again for every check a configure step makes, and Debian's asks
# emcc for its versions each time unless they are known: telling it once saves two emcc runs in
# each of SDL2's few hundred checks (its configure step took 264 s instead of 345 s here).
toolchain="$work/toolchain.cmake"
clang_version="$(emcc -v 2>&1 | sed -n 's/.*clang version \([0-9.]*\).*/\1/p' | head -n 1)"
cat >"$toolchain" <<EOF
set(CMAKE_C_COMPILER_VERSION "$clang_version")
set(CMAKE_CXX_COMPILER_VERSION "$clang_version")
set(EMSCRIPTEN_VERSION "${emscripten_version%%~*}")
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
EOF
generator=(-G Ninja)
command -v ninja >/dev/null || generator=(-G "Unix Makefiles")
# The toolchain file's default emulator carries a flag that Node 20 rejects: plain node runs the
# few test programs a configure step executes.
cmake_common=(
  "${generator[@]}"
  -DCMAKE_TOOLCHAIN_FILE="$toolchain"
  -DCMAKE_CROSSCOMPILING_EMULATOR="$(command -v node)"
  -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_CXX_FLAGS_RELEASE="-O2 -DNDEBUG"
  -DCMAKE_INSTALL_PREFIX="$prefix"
  -DCMAKE_INSTALL_LIBDIR=lib
  -DCMAKE_PREFIX_PATH="$prefix"
  -DCMAKE_FIND_ROOT_PATH="$prefix"
  -DBUILD_SHARED_LIBS=OFF
)
# Each emcc call checks its own install first; once per build is enough.
export EMCC_SKIP_SANITY_CHECK=1
# Debian's emscripten finds its JS parser (node-acorn) in Debian's Node module folder, which a
# Node.js from elsewhere does not search.
export NODE_PATH="/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}"

# Runs one step with its output in a log; on failure shows the log's end and stops.
step() {
  local name="$1"; shift
  local t=$SECONDS
  say "$name ..."
  if ! "$@" >>"$work/log/$name.log" 2>&1; then
    tail -n 30 "$work/log/$name.log" >&2
    say "$name failed (whole log: $work/log/$name.log)"
    return 1
  fi
  say "$name done ($((SECONDS - t)) s)"
}

build_sdl2() {
  local src; src="$(srcdir libsdl2)"
  step sdl2-configure cmake -S "$src" -B "$work/sdl2" "${cmake_common[@]}" \
    -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF -DSDL_THREADS=OFF &&
  step sdl2-build cmake --build "$work/sdl2" -j "$jobs" &&
  step sdl2-install cmake --install "$work/sdl2" &&
  step sdl2-js-deps install_sdl2_js_deps
}

# SDL2's audio and timers call two helpers of emscripten's own JS library from inline JS, where
# the linker cannot see them: without them the first audio call throws "autoResumeAudioContext is
# not defined". A JS library file asks for them; SDL2's CMake target and sdl2.pc pass it on, so a
# program linking SDL2 through either gets it. (A list setting with '$' names on the command line
# does not survive CMake's quoting; a JS library composes with other ones.)
install_sdl2_js_deps() {
  local js="$prefix/lib/sdl2-js-deps.js"
  cat >"$js" <<'EOF'
// SDL2 calls these from EM_ASM blocks, which emscripten's linker does not look into.
DEFAULT_LIBRARY_FUNCS_TO_INCLUDE.push('$autoResumeAudioContext', '$dynCall');
EOF
  cat >>"$prefix/lib/cmake/SDL2/SDL2Config.cmake" <<EOF

# Added by skarvel's scripts/web-deps.sh: the JS helpers SDL2 needs (see sdl2-js-deps.js).
if(TARGET SDL2::SDL2-static)
  set_property(TARGET SDL2::SDL2-static APPEND PROPERTY INTERFACE_LINK_OPTIONS "SHELL:--js-library \"$js\"")
endif()
EOF
  sed -i "s|^Libs: .*|& --js-library $js|" "$prefix/lib/pkgconfig/sdl2.pc"
}

# SDL2_mixer with WAV only: every other codec is off, so nothing else needs building.
build_mixer() {
  local src; src="$(srcdir libsdl2-mixer)"
  step mixer-configure cmake -S "$src" -B "$work/mixer" "${cmake_common[@]}" \
    -DSDL2_DIR="$prefix/lib/cmake/SDL2" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MP3=OFF -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_OPUS=OFF -DSDL2MIXER_VORBIS=OFF \
    -DSDL2MIXER_WAVE=ON &&
  step mixer-build cmake --build "$work/mixer" -j "$jobs" &&
  step mixer-install cmake --install "$work/mixer"
}

# Bullet in single precision, as Debian's default libbullet-dev that the desktop build links.
build_bullet() {
  local src; src="$(srcdir bullet)"
  step bullet-configure cmake -S "$src" -B "$work/bullet" "${cmake_common[@]}" \
    -DUSE_DOUBLE_PRECISION=OFF -DBUILD_BULLET3=OFF -DBUILD_CPU_DEMOS=OFF \
    -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_BULLET2_DEMOS=OFF -DBUILD_EXTRAS=OFF -DBUILD_UNIT_TESTS=OFF \
    -DBUILD_PYBULLET=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_GLUT=OFF \
    -DUSE_GRAPHICAL_BENCHMARK=OFF -DINSTALL_LIBS=ON -DBULLET2_MULTITHREADING=OFF &&
  step bullet-build cmake --build "$work/bullet" -j "$jobs" &&
  step bullet-install cmake --install "$work/bullet"
}

# The amalgamation is generated by the source tree's own tools (a native configure, lemon and tcl
# scripts), then compiled alone. Single-threaded: there are no threads without -pthread.
sqlite_flags=(-O2 -DNDEBUG -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION
  -DSQLITE_ENABLE_JSON1 -DSQLITE_DEFAULT_MEMSTATUS=0)
build_sqlite() {
  local src; src="$(srcdir sqlite3)"
  mkdir -p "$work/sqlite"
  step sqlite-configure sh -c "cd '$work/sqlite' && '$src/configure' --disable-shared --disable-tcl" &&
  step sqlite-amalgamation make -C "$work/sqlite" -j "$jobs" sqlite3.c &&
  step sqlite-compile emcc "${sqlite_flags[@]}" -c "$work/sqlite/sqlite3.c" -o "$work/sqlite/sqlite3.o" &&
  step sqlite-install install_sqlite "$src"
}
install_sqlite() {
  local version="${version[sqlite3]%%-*}"
  mkdir -p "$prefix/lib/pkgconfig" "$prefix/include"
  rm -f "$prefix/lib/libsqlite3.a"
  emar rcs "$prefix/lib/libsqlite3.a" "$work/sqlite/sqlite3.o"
  install -m 644 "$work/sqlite/sqlite3.h" "$work/sqlite/sqlite3ext.h" "$prefix/include/"
  cat >"$prefix/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include

Name: SQLite
Description: SQL database engine (amalgamation, single-threaded, for WebAssembly)
Version: $version
Libs: -L\${libdir} -lsqlite3
Cflags: -I\${includedir}
EOF
}

# SDL2 (then SDL2_mixer, which needs it), Bullet and SQLite build side by side.
pids=()
(build_sdl2 && build_mixer) & pids+=($!)
build_bullet & pids+=($!)
build_sqlite & pids+=($!)
failed=0
for p in "${pids[@]}"; do wait "$p" || failed=1; done
if [ "$failed" = 1 ]; then
  say "failed; nothing was marked complete (logs: $work/log)"
  exit 1
fi

for lib in libSDL2.a libSDL2_mixer.a libBulletDynamics.a libBulletCollision.a libLinearMath.a \
           libsqlite3.a; do
  [ -f "$prefix/lib/$lib" ] || { say "missing $prefix/lib/$lib after the build"; exit 1; }
done
[ -f "$prefix/lib/sdl2-js-deps.js" ] || { say "missing $prefix/lib/sdl2-js-deps.js"; exit 1; }
for header in SDL2/SDL.h SDL2/SDL_mixer.h bullet/btBulletDynamicsCommon.h sqlite3.h; do
  [ -f "$prefix/include/$header" ] || { say "missing $prefix/include/$header after the build"; exit 1; }
done

# The smoke program uses every library once: it must link before the prefix counts as built.
step smoke-link "$root/tests/web/smoke/build.sh" "$prefix" "$work/smoke"

printf '%s\n' "$versions" >"$prefix/versions.txt"
rm -rf "$work"
touch "$prefix/.complete"
say "complete in $((SECONDS - started)) s: $prefix"
finish
