#!/usr/bin/env bash
# Cross-builds corvane.exe, the editor itself, and corvane-cli.exe for Windows
# on Debian, both over one set of DLLs (Qt's and the C++ runtime), into
# build-windows-gui/ (CORVANE_WIN_GUI_BUILD_DIR). Run by hand: the first run
# builds Qt's base module from Debian's qt6-base source into the Windows
# prefix (scripts/build-windows-prefix.sh --qt; see the README for how long),
# later runs reuse it while its source and recipe stay the same. Debian's own
# Qt 6 serves as the host tools (moc, uic, rcc). The programs land in
# build-windows-gui/app/ and cli/ with the DLLs they load beside them;
# scripts/package-windows.sh packs them for players.
#
#   scripts/build-windows-gui.sh                    build
#   scripts/build-windows-gui.sh --run              and start the editor under Wine on the demo files
#   scripts/build-windows-gui.sh --screenshots DIR  and let it write its pictures into DIR (virtual display)
#   scripts/build-windows-gui.sh --test [ARGS]      and build and run the UI tests under Wine (offscreen)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
dir=${CORVANE_WIN_GUI_BUILD_DIR:-build-windows-gui}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

CORVANE_WIN_PREFIX=$prefix scripts/build-windows-prefix.sh --qt
. scripts/windows-deploy.sh

# Debian keeps its Qt's CMake files in the multiarch folder, where Qt does not
# look for its host tools by itself.
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCORVANE_WIN_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DZLIB_USE_STATIC_LIBS=ON -DCORVANE_GUI=ON \
  -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_TESTS=ON \
  -DCORVANE_ICU_STATIC=ON -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" \
  -DCMAKE_EXE_LINKER_FLAGS="" >/dev/null  # one C++ runtime DLL shared with Qt's DLLs, not a static copy each
want_tests=0
case ${1:-} in --test) want_tests=1 ;; esac
targets=(corvane corvane-cli)
[ $want_tests = 1 ] && targets+=(corvane_ui_tests corvane_fake_game)
cmake --build "$dir" -j "$jobs" --target "${targets[@]}"

# Every DLL a program loads that Windows does not have, beside it, and Qt's
# platform plugins (the window system, and offscreen for the tests and the
# pictures) and style, so that it starts as it is.
win_deploy_qt "$dir/app" offscreen
win_deploy_translations "$dir/app"
win_deploy_dlls "$dir/app" "$dir/app/corvane.exe"
win_deploy_dlls "$dir/cli" "$dir/cli/corvane-cli.exe"
echo "built $dir/app/corvane.exe and $dir/cli/corvane-cli.exe"

export CORVANE_WIN_BUILD_DIR=$dir
case ${1:-} in
  --run) exec scripts/wine-run.sh "$dir/app/corvane.exe" --demo ;;
  --screenshots)
    out=${2:?--screenshots needs a folder}
    # With Qt's Windows platform on Wine's own windows, on a virtual display
    # (under the offscreen platform the run stopped at the second editor).
    # Wine's drive Z: is the root folder.
    command -v xvfb-run >/dev/null || as_root apt-get install -y -qq xvfb xauth
    mkdir -p "$out"
    # A wineserver still running from before has a desktop without a display.
    case $dir in /*) wine_prefix=$dir/wine ;; *) wine_prefix=$root/$dir/wine ;; esac
    WINEPREFIX=${CORVANE_WINEPREFIX:-$wine_prefix} wineserver -k 2>/dev/null || true
    xvfb-run -a -s "-screen 0 1400x900x24" \
      scripts/wine-run.sh "$dir/app/corvane.exe" --screenshots "Z:$(realpath -m "$out" | tr / '\\')"
    ;;
  --test)
    t="$dir/tests/ui"
    win_deploy_qt "$t" offscreen
    win_deploy_translations "$t"
    win_deploy_dlls "$t" "$t/corvane_ui_tests.exe"
    QT_QPA_PLATFORM=offscreen scripts/wine-run.sh "$t/corvane_ui_tests.exe" "${@:2}"
    ;;
esac
