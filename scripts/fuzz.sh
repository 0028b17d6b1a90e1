#!/usr/bin/env bash
# Runs one fuzz target for SECONDS (and at most RUNS executions, when given) on
# its corpus, made from the demo files the first time; prints libFuzzer's
# final statistics. Findings go to build-fuzz/findings/.
# Usage: scripts/fuzz.sh TARGET SECONDS [RUNS]
# Targets: FuzzLoader FuzzLists FuzzSaveBody FuzzCodec FuzzSettings FuzzNameFiles
#   FuzzExeTexts FuzzExeTables FuzzBasePackage FuzzFacePic FuzzGenSet FuzzXls FuzzXlsx FuzzPatch
set -euo pipefail
cd "$(dirname "$0")/.."
target=${1:?usage: scripts/fuzz.sh TARGET SECONDS [RUNS]}
seconds=${2:?usage: scripts/fuzz.sh TARGET SECONDS [RUNS]}
runs=${3:--1}
dir=${CORVANE_FUZZ_BUILD_DIR:-build-fuzz}
scripts/install-deps.sh
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCORVANE_FUZZ=ON -DCORVANE_SANITIZE=ON -DCORVANE_BUILD_TESTS=OFF -DCORVANE_BUILD_BENCH=OFF >/dev/null
cmake --build "$dir" --target "$target" corvane-cli
corpus="$dir/corpus"
[ -d "$corpus/$target" ] || scripts/fuzz-seeds.sh "$dir/cli/corvane-cli" "$corpus"
mkdir -p "$dir/findings"
options=()
case "$target" in
  # The loader reads every section with the same code wherever it lies: inputs
  # up to 64 KiB reach all of it, thousands of times a second (whole files,
  # lists and all, are FuzzLists's).
  FuzzLoader) options+=(-max_len=65536) ;;
  # A few bytes inflate past the body's cap already.
  FuzzSaveBody) options+=(-max_len=65536) ;;
esac
# Targets that must go through files (the settings are written safely, that is
# flushed to disk) keep them in memory where the system has a memory folder.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then export TMPDIR=/dev/shm; fi
# A run that takes 10 s is a finding, not a slow input: the slowest targets
# take a tenth of a second.
corpora=("$corpus/$target")
[ -d fuzz/regressions/"$target" ] && corpora+=(fuzz/regressions/"$target")
exec "$dir/fuzz/$target" -max_total_time="$seconds" -runs="$runs" -timeout=10 -artifact_prefix="$dir/findings/$target-" \
  -print_final_stats=1 "${options[@]}" "${corpora[@]}"
