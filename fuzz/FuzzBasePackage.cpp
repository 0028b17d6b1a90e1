// The MORV custom package (*.morvcm) read for the default base tables, from
// its bytes; what it gives is restored into the tables, written into a new
// package and read back, and must come back unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>

#include "exe/BasePackage.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  BaseDefaults read;
  try {
    read = ReadPackageDefaults(ByteView(data, size), "fuzz.morvcm");
  } catch (const std::exception&) {
    return 0;  // not a package, or no base table in it: the user is told
  }
  BaseChoice chosen{};
  for (int t = 0; t < kBaseTableCount; ++t) chosen[static_cast<std::size_t>(t)] = read.has(t);
  ExeData exe;
  RestoreBaseTables(exe, read, chosen);
  for (const int system : {936, 950}) {
    const Bytes package = MakeBasePackage(exe, read, chosen, CodePages{950, system});
    const BaseDefaults again = ReadPackageDefaults(package, "again.morvcm");
    for (int t = 0; t < kBaseTableCount; ++t)
      if (again.tables[static_cast<std::size_t>(t)] != read.tables[static_cast<std::size_t>(t)]) std::abort();
  }
  return 0;
}
