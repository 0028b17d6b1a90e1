#!/usr/bin/env bash
# Builds the libraries of the Windows side that mingw-w64 lacks, each from
# Debian's own source package, into a prefix outside the clone
# (CORVANE_WIN_PREFIX, by default ~/.cache/corvane-windows):
#   icu            common and i18n, static, with the prebuilt data archive of
#                  its source as the data library
#   pugixml        static
#   minizip        static, the zip and unzip halves
#   libxlsxwriter  static, over that minizip
#   googletest     static, for the test programs
#   qt6-base       only with --qt: Core, Gui, Widgets and Test as DLLs, the
#                  Windows platform plugin (and offscreen, for the tests) and
#                  the Windows style plugin
#
#   scripts/build-windows-prefix.sh [--qt]
#
# Each library is built again exactly when its key changes: the version of
# the source package `apt-get source` fetches today, the cross compiler's
# version, and the build function below (a change of its options rebuilds
# it). The key is kept in stamps/LIB of the prefix, the files the library
# installed in stamps/LIB.files; a rebuild removes those files first, and the
# stamp is written only after a complete install, so an interrupted build is
# done again. License texts land in licenses/LIB of the prefix, for
# scripts/package-windows.sh.
#
# Needs root for apt-get: the cross compilers and Wine are installed when
# missing, and the source entries for the Debian archive the machine already
# uses are added next to its own.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
prefix=${CORVANE_WIN_PREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/corvane-windows}
jobs=${CORVANE_JOBS:-$(nproc 2>/dev/null || echo 2)}
host=x86_64-w64-mingw32
# The toolchain file looks for libraries in the prefix.
export CORVANE_WIN_PREFIX=$prefix DEBIAN_FRONTEND=noninteractive
with_qt=0
case ${1:-} in
  --qt) with_qt=1 ;;
  "") ;;
  *) echo "usage: $0 [--qt]" >&2; exit 2 ;;
esac

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }
installed() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "ok installed"; }

# Compilers, zlib for mingw, Wine for the tests, dpkg-source for the sources,
# zip and unzip for the .xlsx checks and the package; Debian's own Qt as the
# host tools (moc, uic, rcc) of the Qt build.
need=()
pkgs=(g++-mingw-w64-x86-64-posix libz-mingw-w64-dev wine64 wine dpkg-dev cmake ninja-build zip unzip)
[ $with_qt = 1 ] && pkgs+=(qt6-base-dev qt6-base-dev-tools)
for p in "${pkgs[@]}"; do installed "$p" || need+=("$p"); done
if [ ${#need[@]} -gt 0 ]; then
  as_root apt-get update -qq
  as_root apt-get install -y -qq --no-install-recommends "${need[@]}"
fi

mkdir -p "$prefix/src" "$prefix/stamps" "$prefix/lib" "$prefix/include" "$prefix/licenses"
src="$prefix/src"
stamps="$prefix/stamps"
compiler="$(dpkg-query -W -f='${Version}' g++-mingw-w64-x86-64-posix) $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev)"

# A deb-src twin of each deb entry of the system's own sources, so the
# sources come from the archive the machine already uses.
add_source_entries() {
  local list=/etc/apt/sources.list.d/corvane-deb-src.sources
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    sed 's/^Types: deb$/Types: deb-src/' /etc/apt/sources.list.d/debian.sources | as_root tee "$list" >/dev/null
  elif [ -f /etc/apt/sources.list ]; then
    sed -n 's/^deb \(.*\)$/deb-src \1/p' /etc/apt/sources.list | as_root tee /etc/apt/sources.list.d/corvane-deb-src.list >/dev/null
  fi
  as_root apt-get update -qq >&2
}

# The source package's version `apt-get source` fetches today (the newest the
# archive offers), e.g. 72.1-3+deb12u1; empty when apt knows of no source.
source_version() {
  local pkg=$1 dsc
  dsc=$(apt-get source --print-uris "$pkg" 2>/dev/null | sed -n "s/^'[^']*' \(${pkg}_[^ ]*\.dsc\) .*/\1/p" | head -n1)
  if [ -z "$dsc" ] && [ ! -f "$stamps/.source-entries" ]; then
    add_source_entries
    touch "$stamps/.source-entries"
    dsc=$(apt-get source --print-uris "$pkg" 2>/dev/null | sed -n "s/^'[^']*' \(${pkg}_[^ ]*\.dsc\) .*/\1/p" | head -n1)
  fi
  [ -n "$dsc" ] && basename "$dsc" .dsc | sed "s/^${pkg}_//"
}

# The unpacked source tree of PKG at VERSION, fetched and unpacked when
# missing; trees and files of other versions are removed.
source_tree() {
  local pkg=$1 version=$2 tree="$src/$1-$2"
  if [ ! -f "$tree/.unpacked" ]; then
    [ -f "$src/${pkg}_$version.dsc" ] || (cd "$src" && apt-get source --download-only "$pkg=$version" >/dev/null)
    rm -rf "$tree"
    (cd "$src" && dpkg-source -x "${pkg}_$version.dsc" "$tree" >/dev/null)
    touch "$tree/.unpacked"
  fi
  local f
  for f in "$src/$pkg"-* "$src/${pkg}"_*; do
    case $f in "$tree" | "$src/${pkg}_$version".* | "$src/${pkg}_${version%-*}".orig*) ;; *) [ -e "$f" ] && rm -rf "$f" ;; esac
  done
  echo "$tree"
}

# The library's key: what it is built from and how.
key_of() {  # key_of LIB VERSION [EXTRA]
  printf 'source %s\ncompiler %s\nrecipe %s\n%s' "$2" "$compiler" \
    "$(declare -f "build_$1" | sha256sum | cut -c1-16)" "${3:+$3$'\n'}"
}

# Replaces the library's files in the prefix with those of STAGE (a folder
# laid out like the prefix) and writes its stamp.
commit_stage() {  # commit_stage LIB STAGE KEY
  local lib=$1 stage=$2 key=$3 f
  if [ -f "$stamps/$lib.files" ]; then
    while IFS= read -r f; do rm -f "$prefix/$f"; done <"$stamps/$lib.files"
  fi
  rm -rf "$prefix/licenses/$lib"
  (cd "$stage" && find . ! -type d | sed 's|^\./||' | sort) >"$stamps/$lib.files"
  cp -a "$stage/." "$prefix/"
  printf '%s' "$key" >"$stamps/$lib"
}

# Builds LIB when its key changed: build_LIB TREE STAGE fills STAGE.
refresh() {  # refresh LIB SOURCE-PACKAGE [EXTRA-KEY]
  local lib=$1 pkg=$2 version key
  version=$(source_version "$pkg")
  if [ -z "$version" ]; then
    if [ -f "$stamps/$lib" ]; then
      echo "  $lib: no source package $pkg known to apt; keeping the one built" >&2
      return
    fi
    echo "no source package $pkg known to apt: cannot build $lib" >&2
    exit 1
  fi
  key=$(key_of "$lib" "$version" "${3:-}")
  if [ -f "$stamps/$lib" ] && [ "$(cat "$stamps/$lib")" = "$key" ]; then
    echo "  $lib $version: up to date"
    return
  fi
  echo "  $lib $version: building"
  local started=$SECONDS tree stage="$prefix/stage-$lib"
  rm -f "$stamps/$lib"
  tree=$(source_tree "$pkg" "$version")
  rm -rf "$stage" && mkdir -p "$stage/licenses/$lib"
  cp "$tree/debian/copyright" "$stage/licenses/$lib/debian-copyright"
  "build_$lib" "$tree" "$stage"
  commit_stage "$lib" "$stage" "$key"
  rm -rf "$stage"
  echo "  $lib $version: built in $(((SECONDS - started) / 60)) min $(((SECONDS - started) % 60)) s"
}

cmake_library() {  # cmake_library NAME TREE STAGE CMAKE-OPTION...
  local name=$1 tree=$2 stage=$3 work="$prefix/work-$1"
  shift 3
  rm -rf "$work"
  cmake -S "$tree" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DCMAKE_INSTALL_LIBDIR=lib "$@" >"$prefix/$name-configure.log" ||
    { tail -n 30 "$prefix/$name-configure.log"; exit 1; }
  cmake --build "$work" -j "$jobs" >"$prefix/$name-build.log" || { tail -n 30 "$prefix/$name-build.log"; exit 1; }
  DESTDIR="$stage/destdir" cmake --install "$work" >/dev/null
  cp -a "$stage/destdir$prefix/." "$stage/"
  rm -rf "$stage/destdir" "$work" "$prefix/$name-configure.log" "$prefix/$name-build.log"
}

# Compiles the C files of a source tree into one static library: the
# libraries below ship autotools or CMake scripts that look for their
# dependencies the native way, while their sources need nothing but the
# compiler.
c_library() {  # c_library NAME TREE STAGE [-D...|-I...|FILE]...
  local name=$1 tree=$2 stage=$3 work="$prefix/work-$1" defines=() files=() obj
  shift 3
  rm -rf "$work" && mkdir -p "$work" "$stage/lib"
  while [ $# -gt 0 ]; do
    case $1 in -D* | -I*) defines+=("$1") ;; *) files+=("$1") ;; esac
    shift
  done
  for f in "${files[@]}"; do
    obj="$work/$(echo "$f" | tr / _).o"
    $host-gcc-posix -O2 -w "${defines[@]}" -c "$tree/$f" -o "$obj"
  done
  $host-ar rcs "$stage/lib/lib$name.a" "$work"/*.o
  rm -rf "$work"
}

# ICU: only the common and i18n libraries are compiled; the data library is
# the source's prebuilt data archive wrapped in an object file under the
# symbol ICU looks for, which is what ICU's own tools would make of it. So no
# native ICU build is needed for its tools.
build_icu() {
  local tree=$1 stage=$2 work="$prefix/work-icu" dat major
  rm -rf "$work" && mkdir -p "$work/cross/config" "$work/lib" "$stage/lib" "$stage/include/unicode"
  # configure wants the build of a native ICU; nothing of it is used here.
  touch "$work/cross/config/icucross.mk" "$work/cross/config/icucross.inc"
  (cd "$work" && CFLAGS=-O2 CXXFLAGS=-O2 "$tree/source/configure" --host=$host \
    CC=$host-gcc-posix CXX=$host-g++-posix --enable-static --disable-shared \
    --disable-tools --disable-tests --disable-samples --disable-extras --disable-layoutex \
    --disable-icuio --with-data-packaging=static --with-cross-build="$work/cross" >configure.log)
  make -C "$work/common" -j "$jobs" >"$work/common.log" 2>&1 || { tail -n 30 "$work/common.log"; exit 1; }
  make -C "$work/i18n" -j "$jobs" >"$work/i18n.log" 2>&1 || { tail -n 30 "$work/i18n.log"; exit 1; }
  dat=$(ls "$tree"/source/data/in/icudt*l.dat)
  major=$(basename "$dat" | sed 's/^icudt\([0-9]*\)l\.dat$/\1/')
  printf '\t.section .rdata,"dr"\n\t.globl icudt%s_dat\n\t.balign 16\nicudt%s_dat:\n\t.incbin "%s"\n' \
    "$major" "$major" "$dat" >"$work/icudt.S"
  $host-gcc-posix -c "$work/icudt.S" -o "$work/icudt.o"
  cp "$tree"/source/common/unicode/*.h "$tree"/source/i18n/unicode/*.h "$stage/include/unicode/"
  # The names CMake's FindICU looks for on Windows.
  cp "$work/lib/libsicuuc.a" "$stage/lib/libicuuc.a"
  cp "$work/lib/libsicuin.a" "$stage/lib/libicuin.a"
  $host-ar rcs "$stage/lib/libicudt.a" "$work/icudt.o"
  cp "$tree/LICENSE" "$stage/licenses/icu/"
  rm -rf "$work"
}

build_pugixml() {
  local tree=$1 stage=$2
  cmake_library pugixml "$tree" "$stage" -DBUILD_SHARED_LIBS=OFF -DPUGIXML_BUILD_TESTS=OFF
  cp "$tree/LICENSE.md" "$stage/licenses/pugixml/"
}

# minizip: the zip and unzip halves over the C library's files (the .xlsx
# reader reads from memory through its own file functions).
build_minizip() {
  local tree=$1 stage=$2
  mkdir -p "$stage/include/minizip"
  cp "$tree"/ioapi.h "$tree"/zip.h "$tree"/unzip.h "$tree"/crypt.h "$stage/include/minizip/"
  c_library minizip "$tree" "$stage" ioapi.c zip.c unzip.c
}

# libxlsxwriter over that minizip, with its own temporary-file and MD5 code
# (its CMake script wants zlib.h beside minizip's headers to read a version).
build_libxlsxwriter() {
  local tree=$1 stage=$2
  mkdir -p "$stage/include"
  cp -r "$tree"/include/xlsxwriter.h "$tree"/include/xlsxwriter "$stage/include/"
  c_library xlsxwriter "$tree" "$stage" -DUSE_SYSTEM_MINIZIP -I"$tree/include" -I"$prefix/include" \
    $(cd "$tree" && ls src/*.c) third_party/tmpfileplus/tmpfileplus.c third_party/md5/md5.c
  cp "$tree/License.txt" "$stage/licenses/libxlsxwriter/"
}

build_googletest() {
  local tree=$1 stage=$2
  cmake_library googletest "$tree" "$stage" -DBUILD_SHARED_LIBS=OFF
  cp "$tree/LICENSE" "$stage/licenses/googletest/"
}

# Qt's base module with only what the program uses: Core, Gui, Widgets and
# Test; no network, SQL, OpenGL, Vulkan, D-Bus, printing, XML or concurrent
# modules, no image format plugins (the pictures are PNG, built into Gui), no
# Direct2D platform plugin. FreeType stays: the offscreen platform plugin of
# the UI tests draws text with it (Windows itself draws with its own). Debian's
# own Qt serves as the host tools. Features Debian's source cannot build for
# Windows: the Wintab header is not in it; DirectWrite 3 needs newer mingw
# headers.
build_qt() {
  local tree=$1 stage=$2 work="$prefix/work-qt" host_cmake
  host_cmake=/usr/lib/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/cmake
  rm -rf "$work"
  cmake -S "$tree" -B "$work" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" -DCMAKE_INSTALL_PREFIX="$prefix" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR="$host_cmake" \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF -DBUILD_SHARED_LIBS=ON \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_printsupport=OFF -DFEATURE_dbus=OFF \
    -DINPUT_opengl=no -DFEATURE_vulkan=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_direct2d=OFF \
    -DFEATURE_imageformatplugin=OFF -DFEATURE_gif=OFF -DFEATURE_ico=OFF -DFEATURE_jpeg=OFF \
    -DFEATURE_tabletevent=OFF -DFEATURE_directwrite3=OFF \
    -DFEATURE_system_zlib=ON -DFEATURE_icu=OFF >"$prefix/qt-configure.log" 2>&1 ||
    { tail -n 40 "$prefix/qt-configure.log"; exit 1; }
  cmake --build "$work" -j "$jobs" >"$prefix/qt-build.log" 2>&1 || { tail -n 40 "$prefix/qt-build.log"; exit 1; }
  DESTDIR="$stage/destdir" cmake --install "$work" >/dev/null
  cp -a "$stage/destdir$prefix/." "$stage/"
  # The licenses: Qt's own, and those of each bundled third-party part whose
  # files went into the build (as the compiler's dependency lists name them).
  local l="$stage/licenses/qt" part f
  cp "$tree"/LICENSES/*.txt "$l/"
  rm -f "$l"/LicenseRef-Qt-Commercial.txt
  for part in $(ninja -C "$work" -t deps | grep -o "$tree/src/3rdparty/[^/]*" | sed 's|.*/||' | sort -u); do
    [ -f "$tree/src/3rdparty/$part/qt_attribution.json" ] || continue
    mkdir -p "$l/3rdparty/$part"
    cp "$tree/src/3rdparty/$part/qt_attribution.json" "$l/3rdparty/$part/"
    for f in $(grep -o '"LicenseFiles\?": *\(\[[^]]*\]\|"[^"]*"\)' "$tree/src/3rdparty/$part/qt_attribution.json" |
      grep -o '"[^"]*"' | grep -v '"LicenseFiles\?"' | tr -d '"'); do
      cp "$tree/src/3rdparty/$part/$f" "$l/3rdparty/$part/"
    done
  done
  rm -rf "$stage/destdir" "$work" "$prefix/qt-configure.log" "$prefix/qt-build.log"
}

echo "Windows libraries in $prefix"
refresh icu icu
refresh pugixml pugixml
refresh minizip minizip
# Compiled against minizip's headers in the prefix.
refresh libxlsxwriter libxlsxwriter "with $(sed -n 's/^source /minizip /p' "$stamps/minizip")"
refresh googletest googletest
if [ $with_qt = 1 ]; then
  # Qt's host tools must be of the same version as the Qt built.
  host_qt=$(dpkg-query -W -f='${Version}' qt6-base-dev-tools)
  qt_version=$(source_version qt6-base)
  if [ "${host_qt%%+*}" != "${qt_version%%+*}" ]; then
    echo "Debian's Qt tools are $host_qt, the qt6-base source is $qt_version: update qt6-base-dev-tools first" >&2
    exit 1
  fi
  refresh qt qt6-base "host $host_qt"
fi
