// The reference files named in the settings: the general and item names of a
// scenario or save, the base names of a global scenario, the MORV file.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/NameSources.h"
#include "fuzz/FuzzInput.h"

using namespace corvane;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fuzz::InputFile file(data, size, "names.lq7");
  std::vector<std::string> gens, items;
  ScenarioNameBuffers buffers;
  NameSources names = DefaultNameSources(CodePages{950, 936});
  try {
    (void)ReadLq7Names(file.path(), gens, items, names.cp);
  } catch (const std::exception&) {
  }
  try {
    (void)ReadScenarioNames(file.path(), buffers);
    (void)LoadCity(names, file.path());
  } catch (const std::exception&) {
  }
  try {
    LoadMorv(names, file.path());
  } catch (const std::exception&) {
    // A MORV file that cannot be parsed stops with the reader's error.
  }
  return 0;
}
