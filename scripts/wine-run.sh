#!/usr/bin/env bash
# Runs one Windows program of the cross build under Wine: the emulator CMake
# and CTest use for the test programs. The Wine prefix lives in the build
# folder (CORVANE_WINEPREFIX overrides it), never in the home folder, and the
# system code page is 936 unless CORVANE_WINE_LOCALE names another locale.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build=${CORVANE_WIN_BUILD_DIR:-build-windows}
case $build in /*) ;; *) build=$here/$build ;; esac
export WINEPREFIX=${CORVANE_WINEPREFIX:-$build/wine}
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
export LC_ALL=${CORVANE_WINE_LOCALE:-zh_CN.UTF-8}
exec wine "$@"
