#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the game and the tests need, when any is missing.
# Safe to run again: it asks apt only when something is not installed yet.
#   scripts/deps.sh        what the desktop build and its tests need
#   scripts/deps.sh web        what the browser build needs (scripts/web-deps.sh runs it)
#   scripts/deps.sh web-test   that and the browser tests' browser (scripts/test runs it)
set -euo pipefail

if [ "${1:-}" = web ] || [ "${1:-}" = web-test ]; then
  packages=(
    emscripten nodejs                 # the WebAssembly compiler and the JS engine its tools run on
    cmake ninja-build make            # building the libraries from their source packages
    dpkg-dev tcl                      # apt-get source unpacks; SQLite's amalgamation is made by tcl
    python3-fonttools                 # the UI fonts cut down for the download
  )
  # npm comes with some builds of Node; Debian ships it separately.
  command -v npm >/dev/null || packages+=(npm)
  # The browser tests drive Debian's chromium (with puppeteer-core from npm).
  [ "$1" = web-test ] && packages+=(chromium)
else
  packages=(
    build-essential cmake pkg-config git
    libsdl2-dev libsdl2-mixer-dev     # window, input, audio
    libgles-dev libegl-dev mesa-utils libgl1-mesa-dri libegl-mesa0  # OpenGL ES 3.0 through Mesa
    libbullet-dev                     # rigid-body physics
    libsqlite3-dev sqlite3            # the save store (the CLI: a test edits a save as a player could)
    libglm-dev libstb-dev             # maths, font rasterising and PNG writing
    fonts-dejavu-core                 # the UI font
    libgtest-dev libgmock-dev googletest libbenchmark-dev  # tests and benchmarks
    xvfb xauth                        # a display for rendering tests
    clang-format                      # scripts/check: the layout rule of .clang-format
    openjdk-17-jdk-headless           # JNI bridge tests against a real JVM
    libcpp-httplib-dev nlohmann-json3-dev libssl-dev  # the scores service: HTTP, JSON, SHA-256
    libpq-dev postgresql              # its PostgreSQL backend, and the cluster its tests start
    libcurl4-openssl-dev              # the desktop game's client of the scores service
  )
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
  # Another apt run (another build on this machine) holds the lock for a while: wait for it.
  "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -qq "${missing[@]}"
fi
