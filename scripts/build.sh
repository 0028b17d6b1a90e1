#!/usr/bin/env bash
# Configures and builds everything into build/ (or $CORVANE_BUILD_DIR);
# CORVANE_TARGET builds one target only.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CORVANE_BUILD_DIR:-build}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE:-RelWithDebInfo}
cmake --build "$dir" -j "$jobs" ${CORVANE_TARGET:+--target "$CORVANE_TARGET"}
