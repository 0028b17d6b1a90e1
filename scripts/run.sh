#!/usr/bin/env bash
# Installs what the build needs, builds and starts Corvane on FILE, or on the
# built-in demo files when no file is given.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
app=${CORVANE_BUILD_DIR:-build}/app/corvane
if [ $# -gt 0 ]; then
  exec "$app" "$@"
fi
exec "$app" --demo
