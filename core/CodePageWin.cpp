// Windows side of the code-page seam: the system ANSI code page comes from
// the running system. Conversions stay with ICU (CodePageIcu.cpp), so both
// platforms convert alike.
#include "core/CodePage.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

namespace corvane {

int DefaultSystemCodePage() { return static_cast<int>(GetACP()); }

}  // namespace corvane
