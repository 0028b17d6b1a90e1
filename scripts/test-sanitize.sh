#!/usr/bin/env bash
# Builds everything with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (any report ends the process), runs every test
# there, then replays the fuzz seeds and regression inputs through every fuzz
# target. Called by scripts/test.sh; needs what scripts/install-deps.sh installs.
set -euo pipefail
cd "$(dirname "$0")/.."
dir=${CORVANE_SANITIZE_BUILD_DIR:-build-sanitize}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
# -O1 keeps the stacks readable and runs the tests about twice as fast as -O0;
# line tables are all a sanitizer report needs for file and line, and cost far
# less to compile and link than full debug information.
CC=clang CXX=clang++ cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -gline-tables-only" \
  -DCORVANE_SANITIZE=ON -DCORVANE_FUZZ=ON -DCORVANE_BUILD_BENCH=OFF
cmake --build "$dir" -j "$jobs"
export QT_QPA_PLATFORM=offscreen
# Qt and the system libraries it loads keep memory until exit on purpose.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
ctest --test-dir "$dir" --output-on-failure -j 2

corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
scripts/fuzz-seeds.sh "$dir/cli/corvane-cli" "$corpus"
for exe in "$dir"/fuzz/Fuzz*; do
  [ -x "$exe" ] || continue
  target=$(basename "$exe")
  inputs=()
  [ -d "$corpus/$target" ] && inputs+=("$corpus/$target")
  [ -d "fuzz/regressions/$target" ] && inputs+=("fuzz/regressions/$target")
  if [ ${#inputs[@]} -eq 0 ]; then echo "no seeds for $target" >&2; exit 1; fi
  echo "replaying the seeds and regressions of $target"
  "$exe" -runs=0 "${inputs[@]}"
done
