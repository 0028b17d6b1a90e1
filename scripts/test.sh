#!/usr/bin/env bash
# Installs what the build needs, builds everything and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
dir=${CORVANE_BUILD_DIR:-build}
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$dir" --output-on-failure -j 2
# The same tests again under AddressSanitizer and UndefinedBehaviorSanitizer,
# and the fuzz seeds and regression inputs through every fuzz target.
scripts/test-sanitize.sh
