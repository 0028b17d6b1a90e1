#!/usr/bin/env bash
# Installs what the build needs, builds and starts Corvane on FILE, or on the
# built-in demo files when no file is given.
set -euo pipefail
# A file named relative to the folder the command was given in.
args=()
for a in "$@"; do
  if [ -e "$a" ]; then args+=("$(realpath -- "$a")"); else args+=("$a"); fi
done
cd "$(dirname "$0")/.."
scripts/install-deps.sh
# Only the editor: the tests and benchmarks are built by scripts/test.sh.
CORVANE_TARGET=corvane scripts/build.sh
app=${CORVANE_BUILD_DIR:-build}/app/corvane
if [ ${#args[@]} -gt 0 ]; then
  exec "$app" "${args[@]}"
fi
exec "$app" --demo
