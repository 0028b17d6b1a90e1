# What makes a build from nothing cheaper without changing what is built:
# precompiled headers and a faster linker.
#
# Precompiled headers: the standard library for the plain C++ targets, Qt for
# the forms, GoogleTest for the tests. One target builds each header and the
# others with the same compiler flags reuse it (REUSE_FROM); a header the
# compiler cannot use for a target is read as text instead, so the result is
# the same either way. Off by default under a compiler launcher such as
# ccache, which caches nothing for a file compiled with a precompiled header
# unless its sloppiness settings allow it, and in cross builds.

if(CMAKE_CXX_COMPILER_LAUNCHER OR CMAKE_CROSSCOMPILING)
  set(_corvane_pch_default OFF)
else()
  set(_corvane_pch_default ON)
endif()
option(CORVANE_PCH "Precompile the standard library, Qt and GoogleTest headers" ${_corvane_pch_default})

set(CORVANE_PCH_STD
  <algorithm> <array> <cstddef> <cstdint> <cstdio> <cstring> <filesystem> <functional> <map> <memory>
  <optional> <span> <stdexcept> <string> <string_view> <system_error> <utility> <vector>)
set(CORVANE_PCH_QT
  <QAction> <QApplication> <QCheckBox> <QComboBox> <QDialog> <QDir> <QGridLayout> <QGroupBox>
  <QHBoxLayout> <QKeyEvent> <QLabel> <QLineEdit> <QMenu> <QPushButton> <QString> <QStringList>
  <QTabWidget> <QTableView> <QVBoxLayout> <QWidget>)
set(CORVANE_PCH_GTEST <gtest/gtest.h>)

# corvane_pch(TARGET HEADERS...): TARGET builds a precompiled header of HEADERS.
function(corvane_pch target)
  if(CORVANE_PCH)
    target_precompile_headers(${target} PRIVATE ${ARGN})
  endif()
endfunction()

# corvane_pch_reuse(TARGET FROM): TARGET uses FROM's precompiled header.
function(corvane_pch_reuse target from)
  if(CORVANE_PCH)
    target_precompile_headers(${target} REUSE_FROM ${from})
  endif()
endfunction()

# lld links the large test programs with their debug information several
# times faster than the default linker. Used where the compiler takes it.
include(CheckLinkerFlag)
option(CORVANE_LLD "Link with lld when the compiler supports it" ON)
if(CORVANE_LLD AND NOT CMAKE_CROSSCOMPILING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  check_linker_flag(CXX "-fuse-ld=lld" CORVANE_HAVE_LLD)
  if(CORVANE_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
  endif()
endif()
