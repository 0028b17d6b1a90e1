// Narrow file names on POSIX systems: the path's own bytes.
#include "exchange/NarrowFileName.h"

namespace corvane {

std::string NarrowFileName(const std::filesystem::path& folder, const std::string& name) {
  return (folder / name).native();
}

}  // namespace corvane
