// Corvane.ini: reading any bytes, then writing the three paths into them.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/Settings.h"
#include "fuzz/FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const corvane::fuzz::InputFile file(data, size, "Corvane.ini");
  const corvane::SettingsRead read = corvane::ReadSettings(file.path());
  corvane::TSecIni ini = read.ini;
  ini.MorvFile = "岚川.morv";
  ini.SecFile = "Scen001.lq7";
  try {
    corvane::WriteSettings(file.path(), ini);
  } catch (const std::exception&) {
    // Refusing to write a settings file it could not read is the intended answer.
  }
  return 0;
}
