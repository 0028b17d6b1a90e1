#!/usr/bin/env bash
# Writes PNG pictures of the main window, every shown sheet of each data mode
# on the demo files, into OUTDIR, under a virtual X server.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: scripts/screenshot.sh OUTDIR}
scripts/install-deps.sh
scripts/build.sh
export CORVANE_INI=${CORVANE_INI:-$(mktemp -d)/Corvane.ini}
xvfb-run -a -s "-screen 0 1400x900x24" "${CORVANE_BUILD_DIR:-build}/app/corvane" --screenshots "$out"
ls "$out"/*.png
