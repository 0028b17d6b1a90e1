#include "core/Settings.h"

// Only the 8-bit interface is used; its text is UTF-8. The template bodies are
// compiled here: Debian's header hides them behind SI_IMPLEMENTATION, the
// upstream header (vcpkg, MSYS2) always has them.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <charconv>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string_view>
#include <system_error>

#include "core/Errors.h"
#include "core/FileIo.h"

namespace corvane {
namespace {

constexpr char kSection[] = "Config";
constexpr char kKeyMorvFile[] = "MorvFile";
constexpr char kKeyScenarioFile[] = "ScenarioFile";
constexpr char kKeySecFile[] = "SecFile";
constexpr char kKeyShowRepGen[] = "ShowRepGen";
constexpr char kKeyHeight[] = "Height";
constexpr char kKeyWidth[] = "Width";
constexpr char kKeyCodePage[] = "CodePage";
constexpr char kSettingsName[] = "Corvane.ini";
constexpr char kFolderName[] = "Corvane";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;

// Key=Value without blanks, as Windows writes INI files; text is UTF-8.
void SetUp(CSimpleIniA& ini) {
  ini.SetUnicode(true);
  ini.SetSpaces(false);
}

bool IsValidUtf8(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t more = 0;
    char32_t cp = 0;
    if (lead < 0x80) {
      ++i;
      continue;
    }
    if (lead >= 0xC2 && lead <= 0xDF) {
      more = 1;
      cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      more = 2;
      cp = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      more = 3;
      cp = lead & 0x07;
    } else {
      return false;
    }
    if (i + more >= text.size()) return false;
    for (std::size_t k = 1; k <= more; ++k) {
      const auto c = static_cast<unsigned char>(text[i + k]);
      if ((c & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t minimum = more == 1 ? 0x80 : more == 2 ? 0x800 : 0x10000;
    if (cp < minimum || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += more + 1;
  }
  return true;
}

std::string ReadText(const std::filesystem::path& file) {
  const Bytes bytes = ReadFileBytes(file, kMaxSettingsBytes + 1);
  return {bytes.begin(), bytes.end()};
}

// Loads an existing settings file; returns why it cannot be used, or "".
std::string LoadExisting(const std::filesystem::path& file, CSimpleIniA& ini) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) return "设置文件不是普通文件：" + PathText(file);
  std::string text;
  try {
    text = ReadText(file);
  } catch (const DataFileError& e) {
    return e.what();
  }
  if (text.size() > kMaxSettingsBytes) return "设置文件过大：" + PathText(file);
  if (text.find('\0') != std::string::npos || !IsValidUtf8(text)) return "设置文件已损坏（不是 UTF-8 文本）：" + PathText(file);
  if (ini.LoadData(text) < 0) return "设置文件无法解析：" + PathText(file);
  return {};
}

// The comment lines after the last section or key. The INI reader ties every
// comment to the entry below it, so these would be lost on saving.
std::string TrailingComments(std::string_view text) {
  std::size_t tailStart = 0;
  bool hasComment = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    std::size_t end = text.find('\n', pos);
    end = end == std::string_view::npos ? text.size() : end + 1;
    const std::string_view line = text.substr(pos, end - pos);
    const std::size_t first = line.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && line[first] != ';' && line[first] != '#') {
      tailStart = end;
      hasComment = false;
    } else if (first != std::string_view::npos) {
      hasComment = true;
    }
    pos = end;
  }
  // A file of comments only keeps its first block as the file's own comment.
  if (!hasComment || tailStart == 0) return {};
  std::string tail(text.substr(tailStart));
  if (!tail.ends_with('\n')) tail += SI_NEWLINE_A;
  return tail;
}

void SaveIni(const std::filesystem::path& file, const CSimpleIniA& ini, bool withBom,
             const std::string& trailer = {}) {
  std::string text;
  if (ini.Save(text, withBom) < 0) throw DataFileError("无法生成设置文件：" + PathText(file));
  text += trailer;
  WriteFileSafely(file, ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// An integer key; nullopt when it is absent or, with a note in `warning`,
// when its value is not a number of that type.
template <typename Int>
std::optional<Int> ReadInt(CSimpleIniA& ini, const char* key, std::string& warning) {
  const char* raw = ini.GetValue(kSection, key, nullptr);
  if (!raw) return std::nullopt;
  const std::string_view text(raw);
  Int value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) return value;
  if (!warning.empty()) warning += '\n';
  warning += std::string("设置 ") + key + " 的值“" + raw + "”无效，已使用默认值。";
  return std::nullopt;
}

void ReadKeys(CSimpleIniA& ini, SettingsRead& out) {
  TSecIni& s = out.ini;
  s.MorvFile = ini.GetValue(kSection, kKeyMorvFile, "");
  s.ScenarioFile = ini.GetValue(kSection, kKeyScenarioFile, "");
  s.SecFile = ini.GetValue(kSection, kKeySecFile, "");
  s.bShowRepGen = ReadInt<long>(ini, kKeyShowRepGen, out.warning).value_or(0) != 0;
  s.Height = ReadInt<std::int32_t>(ini, kKeyHeight, out.warning).value_or(s.Height);
  s.Width = ReadInt<std::int32_t>(ini, kKeyWidth, out.warning).value_or(s.Width);
  s.CodePage = ReadInt<int>(ini, kKeyCodePage, out.warning);
}

std::optional<std::filesystem::path> EnvPath(const char* name) {
#ifdef _WIN32
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide.c_str());
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
#else
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return PathFromUtf8(value);
#endif
}

// Tries to create and delete a file, the only test that holds on every
// platform and file system (permissions, read-only media, Windows folder ACLs).
bool IsWritableFolder(const std::filesystem::path& dir) {
  std::random_device random;
  const std::filesystem::path probe = dir / (".corvane-probe-" + std::to_string(random()));
  std::error_code ec;
  if (std::filesystem::exists(probe, ec)) return false;
  {
    std::ofstream out(probe, std::ios::binary);
    if (!out) return false;
  }
  std::filesystem::remove(probe, ec);
  return true;
}

std::optional<std::filesystem::path> UserConfigFolder() {
#ifdef _WIN32
  return EnvPath("APPDATA");
#else
  if (auto xdg = EnvPath("XDG_CONFIG_HOME"); xdg && xdg->is_absolute()) return xdg;
  if (auto home = EnvPath("HOME")) return *home / ".config";
  return std::nullopt;
#endif
}

}  // namespace

SettingsRead ReadSettings(const std::filesystem::path& file) {
  SettingsRead out;
  CSimpleIniA ini;
  SetUp(ini);
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    out.warning = LoadExisting(file, ini);
    if (!out.warning.empty()) {
      out.warning += "\n已使用默认设置。";
      return out;
    }
  } else {
    for (const char* key : {kKeyMorvFile, kKeyScenarioFile, kKeySecFile}) ini.SetValue(kSection, key, "");
    ini.SetValue(kSection, kKeyShowRepGen, "1");
    try {
      SaveIni(file, ini, false);
    } catch (const DataFileError& e) {
      out.warning = std::string("无法创建设置文件：") + e.what();
    }
  }
  ReadKeys(ini, out);
  return out;
}

void WriteSettings(const std::filesystem::path& file, const TSecIni& settings) {
  CSimpleIniA ini;
  SetUp(ini);
  bool withBom = false;
  std::string trailer;
  std::error_code ec;
  if (std::filesystem::exists(file, ec)) {
    const std::string text = ReadText(file);
    if (text.size() > kMaxSettingsBytes) throw DataFileError("设置文件过大：" + PathText(file));
    withBom = text.starts_with(kUtf8Bom);
    trailer = TrailingComments(text);
    if (ini.LoadData(text) < 0) throw DataFileError("设置文件无法解析：" + PathText(file));
  }
  ini.SetValue(kSection, kKeyMorvFile, settings.MorvFile.c_str());
  ini.SetValue(kSection, kKeyScenarioFile, settings.ScenarioFile.c_str());
  ini.SetValue(kSection, kKeySecFile, settings.SecFile.c_str());
  SaveIni(file, ini, withBom, trailer);
}

std::filesystem::path SettingsPath(const std::filesystem::path& programDir) {
  if (auto fromEnv = EnvPath("CORVANE_INI")) return *fromEnv;
  if (IsWritableFolder(programDir)) return programDir / kSettingsName;
  if (const auto base = UserConfigFolder()) {
    const std::filesystem::path folder = *base / kFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / kSettingsName;
  }
  return programDir / kSettingsName;
}

}  // namespace corvane
