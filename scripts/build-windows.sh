#!/usr/bin/env bash
# Cross-builds the Windows side of Corvane on Debian with mingw-w64: every
# library without Qt, corvane-cli.exe and their test programs, into
# build-windows/ (CORVANE_WIN_BUILD_DIR).
#
# The libraries mingw-w64 lacks (ICU, pugixml, minizip, libxlsxwriter,
# GoogleTest) come from the Windows prefix outside the clone
# (CORVANE_WIN_PREFIX, by default ~/.cache/corvane-windows), which
# scripts/build-windows-prefix.sh builds from Debian's source packages and
# keeps up to date with them; it also installs the compilers and Wine.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
dir=${CORVANE_WIN_BUILD_DIR:-build-windows}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

CORVANE_WIN_PREFIX=$prefix scripts/build-windows-prefix.sh

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCORVANE_WIN_PREFIX="$prefix" \
  -DZLIB_USE_STATIC_LIBS=ON -DCORVANE_GUI=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_ICU_STATIC=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" >/dev/null
cmake --build "$dir" -j "$jobs"
