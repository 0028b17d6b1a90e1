#!/usr/bin/env bash
# Cross-builds corvane.exe, the editor itself, for Windows on Debian. Run by
# hand: Qt's base module is built once from Debian's qt6-base source package
# into the Windows prefix of scripts/build-windows.sh, which takes an hour or
# more on two cores; later runs reuse it. Debian's own Qt 6 serves as the
# host tools (moc, uic, rcc). The result lands in build-windows-gui/app/.
#
#   scripts/build-windows-gui.sh            build (Qt once, then corvane.exe)
#   scripts/build-windows-gui.sh --run      and start it under Wine
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
dir=${CORVANE_WIN_GUI_BUILD_DIR:-build-windows-gui}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
export CORVANE_WIN_PREFIX=$prefix

# ICU, pugixml, GoogleTest and the library build (and the packages).
scripts/build-windows.sh

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
# Debian's Qt 6 as host tools.
dpkg-query -W -f='${Status}' qt6-base-dev-tools 2>/dev/null | grep -q "ok installed" ||
  as_root apt-get install -y -qq qt6-base-dev qt6-base-dev-tools
# Debian keeps its Qt's CMake files in the multiarch folder, where Qt does not
# look for its host tools by itself.
host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake

if [ ! -f "$prefix/lib/cmake/Qt6Widgets/Qt6WidgetsConfig.cmake" ]; then
  src="$prefix/src"
  (cd "$src" && { ls qt6-base_*.dsc >/dev/null 2>&1 || apt-get source --download-only qt6-base >/dev/null; })
  dsc=$(ls "$src"/qt6-base_*.dsc | head -n1)
  tree="$src/qt6-base"
  [ -d "$tree" ] || (cd "$src" && dpkg-source -x "$dsc" "$tree" >/dev/null)
  # Features Debian's source cannot build for Windows: the Wintab header is
  # not in it; dynamic OpenGL and DirectWrite 3 need newer mingw headers.
  cmake -S "$tree" -B "$prefix/work-qt" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_sql=OFF -DFEATURE_network=ON -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_system_zlib=ON -DFEATURE_icu=OFF
  cmake --build "$prefix/work-qt" -j "$jobs"
  cmake --install "$prefix/work-qt"
  rm -rf "$prefix/work-qt"
fi

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCORVANE_WIN_PREFIX="$prefix" \
  -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" -DZLIB_USE_STATIC_LIBS=ON -DCORVANE_GUI=ON -DCORVANE_SPREADSHEETS=OFF \
  -DCORVANE_BUILD_BENCH=OFF -DCORVANE_BUILD_TESTS=OFF -DCORVANE_ICU_STATIC=ON \
  -DCMAKE_EXE_LINKER_FLAGS=""  # one C++ runtime DLL shared with Qt's DLLs, not a static copy
cmake --build "$dir" -j "$jobs" --target corvane

# Qt's DLLs and platform plugin beside the program, so it starts as it is.
cp "$prefix"/bin/Qt6Core.dll "$prefix"/bin/Qt6Gui.dll "$prefix"/bin/Qt6Widgets.dll "$dir/app/"
mkdir -p "$dir/app/platforms"
cp "$prefix"/plugins/platforms/qwindows.dll "$dir/app/platforms/"
gcc_dir=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")
cp "$gcc_dir"/libstdc++-6.dll "$gcc_dir"/libgcc_s_seh-1.dll /usr/x86_64-w64-mingw32/lib/libwinpthread-1.dll "$dir/app/"
echo "built $dir/app/corvane.exe"

if [ "${1:-}" = "--run" ]; then
  CORVANE_WIN_BUILD_DIR=$dir exec scripts/wine-run.sh "$dir/app/corvane.exe" --demo
fi
