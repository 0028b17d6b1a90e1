/*
 * Clears what an earlier search found and restores both search names, leaving pHandle as it was.
 */
#include "exchange/GameProcess.h"

namespace corvane {

void InitGameProcess(TProcessInfo& info) {
  info.PID = 0;
  info.PName = std::string(kGameExeName);
  info.MName = std::string(kGameExeName);
  info.MBaseAddr = 0;
  info.PFileName.clear();
  info.PVersion.clear();
}

}  // namespace corvane
