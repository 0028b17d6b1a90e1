#!/usr/bin/env bash
# Runs one fuzz target for SECONDS on its corpus (made from the demo files the
# first time). Usage: scripts/fuzz.sh TARGET SECONDS
# Targets: FuzzLoader FuzzSaveBody FuzzCodec FuzzSettings FuzzNameFiles
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS}
dir=${CORVANE_FUZZ_BUILD_DIR:-build-fuzz}
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "$target" corvane-cli
corpus="$dir/corpus"
[ -d "$corpus/$target" ] || scripts/fuzz-seeds.sh "$dir/cli/corvane-cli" "$corpus"
mkdir -p "$dir/findings"
exec "$dir/fuzz/$target" -max_total_time="$seconds" -artifact_prefix="$dir/findings/$target-" \
  -print_final_stats=1 "$corpus/$target" fuzz/regressions/"$target"
