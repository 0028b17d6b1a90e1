#!/usr/bin/env bash
# Cross-builds the Windows side of Corvane on Debian with mingw-w64: every
# library without Qt, corvane-cli.exe and their test programs, into
# build-windows/ (CORVANE_WIN_BUILD_DIR).
#
# The libraries mingw-w64 lacks are built once per machine from Debian's own
# source packages into a prefix outside the clone (CORVANE_WIN_PREFIX, by
# default ~/.cache/corvane-windows) and reused while present:
#   ICU (common and i18n, static, with the prebuilt data archive of its
#   source as the data library), pugixml, minizip and libxlsxwriter (for
#   .xlsx), GoogleTest (from /usr/src).
# Each library is rebuilt only when its own library file is missing.
# Needs root for apt-get (the source entries for the Debian archive the
# machine already uses are added next to its own).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
dir=${CORVANE_WIN_BUILD_DIR:-build-windows}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
host=x86_64-w64-mingw32
export DEBIAN_FRONTEND=noninteractive

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

# Compilers, zlib for mingw, Wine for the tests, dpkg-source for the sources,
# zip and unzip for the .xlsx checks of scripts/test-windows.sh.
need=()
for p in g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine dpkg-dev googletest cmake ninja-build zip unzip; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || need+=("$p")
done
if [ ${#need[@]} -gt 0 ]; then
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

mkdir -p "$prefix/src" "$prefix/lib" "$prefix/include"
src="$prefix/src"

# Debian's source packages: a deb-src twin of each deb entry of the system's
# own sources, so the sources come from the archive the machine already uses.
fetch_source() {
  local pkg=$1
  if ! ls "$src/$pkg"_*.dsc >/dev/null 2>&1; then
    if ! apt-get source --print-uris "$pkg" >/dev/null 2>&1; then
      local list=/etc/apt/sources.list.d/corvane-deb-src.sources
      if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$list" >/dev/null
      elif [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/corvane-deb-src.list >/dev/null
      fi
      as_root apt-get update -qq >&2
    fi
    (cd "$src" && apt-get source --download-only "$pkg" >/dev/null)
  fi
  local dsc
  dsc=$(ls "$src/$pkg"_*.dsc | head -n1)
  local tree
  tree="$src/$pkg-$(basename "$dsc" .dsc | sed "s/^${pkg}_//; s/-[^-]*$//")"
  [ -d "$tree" ] || (cd "$src" && dpkg-source -x "$dsc" "$tree" >/dev/null)
  echo "$tree"
}

# ICU: only the common and i18n libraries are compiled; the data library is
# the source's prebuilt data archive wrapped in an object file under the
# symbol ICU looks for, which is what ICU's own tools would make of it. So no
# native ICU build is needed for its tools.
build_icu() {
  [ -f "$prefix/lib/libicudt.a" ] && return
  local tree work major
  tree=$(fetch_source icu)
  work="$prefix/work-icu"
  rm -rf "$work" && mkdir -p "$work/cross/config" "$work/lib"
  # configure wants the build of a native ICU; nothing of it is used here.
  touch "$work/cross/config/icucross.mk" "$work/cross/config/icucross.inc"
  (cd "$work" && CFLAGS=-O2 CXXFLAGS=-O2 "$tree/source/configure" --host=$host \
    CC=$host-gcc-posix CXX=$host-g++-posix --enable-static --disable-shared \
    --disable-tools --disable-tests --disable-samples --disable-extras --disable-layoutex \
    --disable-icuio --with-data-packaging=static --with-cross-build="$work/cross" >configure.log)
  make -C "$work/common" -j "$jobs" >"$work/common.log" 2>&1 || { tail -n 30 "$work/common.log"; exit 1; }
  make -C "$work/i18n" -j "$jobs" >"$work/i18n.log" 2>&1 || { tail -n 30 "$work/i18n.log"; exit 1; }
  local dat
  dat=$(ls "$tree"/source/data/in/icudt*l.dat)
  major=$(basename "$dat" | sed 's/^icudt\([0-9]*\)l\.dat$/\1/')
  printf '\t.section .rdata,"dr"\n\t.globl icudt%s_dat\n\t.balign 16\nicudt%s_dat:\n\t.incbin "%s"\n' \
    "$major" "$major" "$dat" >"$work/icudt.S"
  $host-gcc-posix -c "$work/icudt.S" -o "$work/icudt.o"
  mkdir -p "$prefix/include/unicode"
  cp "$tree"/source/common/unicode/*.h "$tree"/source/i18n/unicode/*.h "$prefix/include/unicode/"
  # The names CMake's FindICU looks for on Windows.
  cp "$work/lib/libsicuuc.a" "$prefix/lib/libicuuc.a"
  cp "$work/lib/libsicuin.a" "$prefix/lib/libicuin.a"
  rm -f "$prefix/lib/libicudt.a"
  $host-ar rcs "$prefix/lib/libicudt.a" "$work/icudt.o"
  rm -rf "$work"
}

build_pugixml() {
  [ -f "$prefix/lib/libpugixml.a" ] && return
  local tree
  tree=$(fetch_source pugixml)
  cmake -S "$tree" -B "$prefix/work-pugixml" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF >/dev/null
  cmake --build "$prefix/work-pugixml" -j "$jobs" >/dev/null
  cmake --install "$prefix/work-pugixml" >/dev/null
  rm -rf "$prefix/work-pugixml"
}

# Compiles the C files of a source tree into one static library of the
# prefix: the libraries below ship autotools or CMake scripts that look for
# their dependencies the native way, while their sources need nothing but the
# compiler.
build_c_library() {
  local name=$1 tree=$2; shift 2
  local work="$prefix/work-$name" defines=() files=() obj
  rm -rf "$work" && mkdir -p "$work"
  while [ $# -gt 0 ]; do
    case $1 in -D* | -I*) defines+=("$1") ;; *) files+=("$1") ;; esac
    shift
  done
  for f in "${files[@]}"; do
    obj="$work/$(echo "$f" | tr / _).o"
    $host-gcc-posix -O2 -w "${defines[@]}" -c "$tree/$f" -o "$obj"
  done
  rm -f "$prefix/lib/lib$name.a"
  $host-ar rcs "$prefix/lib/lib$name.a" "$work"/*.o
  rm -rf "$work"
}

# minizip: the zip and unzip halves over the C library's files (the .xlsx
# reader reads from memory through its own file functions).
build_minizip() {
  [ -f "$prefix/lib/libminizip.a" ] && return
  local tree
  tree=$(fetch_source minizip)
  mkdir -p "$prefix/include/minizip"
  cp "$tree"/ioapi.h "$tree"/zip.h "$tree"/unzip.h "$tree"/crypt.h "$prefix/include/minizip/"
  build_c_library minizip "$tree" ioapi.c zip.c unzip.c
}

# libxlsxwriter over that minizip, with its own temporary-file and MD5 code
# (its CMake script wants zlib.h beside minizip's headers to read a version).
build_xlsxwriter() {
  [ -f "$prefix/lib/libxlsxwriter.a" ] && return
  local tree
  tree=$(fetch_source libxlsxwriter)
  cp -r "$tree"/include/xlsxwriter.h "$tree"/include/xlsxwriter "$prefix/include/"
  build_c_library xlsxwriter "$tree" -DUSE_SYSTEM_MINIZIP -I"$tree/include" -I"$prefix/include" \
    $(cd "$tree" && ls src/*.c) third_party/tmpfileplus/tmpfileplus.c third_party/md5/md5.c
}

build_googletest() {
  [ -f "$prefix/lib/libgtest_main.a" ] && return
  cmake -S /usr/src/googletest -B "$prefix/work-googletest" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib -DBUILD_SHARED_LIBS=OFF >/dev/null
  cmake --build "$prefix/work-googletest" -j "$jobs" >/dev/null
  cmake --install "$prefix/work-googletest" >/dev/null
  rm -rf "$prefix/work-googletest"
}

echo "Windows libraries in $prefix"
build_icu
build_pugixml
build_minizip
build_xlsxwriter
build_googletest

cmake -S . -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCORVANE_WIN_PREFIX="$prefix" \
  -DZLIB_USE_STATIC_LIBS=ON -DCORVANE_GUI=OFF -DCORVANE_BUILD_BENCH=OFF -DCORVANE_ICU_STATIC=ON \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$root/scripts/wine-run.sh" >/dev/null
cmake --build "$dir" -j "$jobs"
