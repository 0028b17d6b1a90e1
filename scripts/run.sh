#!/usr/bin/env bash
# Installs what the build needs, builds and starts Corvane on FILE, or on the
# built-in demo files when no file is given.
#
# The window is not there yet: until it is, this runs the command-line tool,
# which describes FILE (or writes the demo files and describes each).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
cli=${CORVANE_BUILD_DIR:-build}/cli/corvane-cli
echo "Corvane: the editor window is not built yet; showing the data files with corvane-cli."
if [ $# -gt 0 ]; then
  exec "$cli" info "$1"
fi
demo=$(mktemp -d -t corvane-demo.XXXXXX)
"$cli" demo "$demo" >/dev/null
for f in "$demo"/*.lq7; do
  "$cli" info "$f"
  echo
done
echo "Demo files are in $demo"
