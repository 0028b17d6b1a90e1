# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (posix threads).
# The libraries mingw lacks (ICU, GoogleTest, pugixml, minizip, libxlsxwriter)
# are looked for under CORVANE_WIN_PREFIX, where scripts/build-windows.sh
# installs them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(_triple x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${_triple}-gcc-posix)
set(CMAKE_CXX_COMPILER ${_triple}-g++-posix)
set(CMAKE_RC_COMPILER ${_triple}-windres)

if(NOT CORVANE_WIN_PREFIX AND DEFINED ENV{CORVANE_WIN_PREFIX})
  set(CORVANE_WIN_PREFIX $ENV{CORVANE_WIN_PREFIX})
endif()
# Try-compiles run in their own projects; hand the prefix on to them.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CORVANE_WIN_PREFIX)
set(CMAKE_FIND_ROOT_PATH /usr/${_triple} ${CORVANE_WIN_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# pkg-config looks in the prefix only, never at the build machine's own
# libraries.
set(ENV{PKG_CONFIG_LIBDIR} "${CORVANE_WIN_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")

# One self-contained .exe: no libstdc++, libgcc or winpthread DLLs to ship.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
