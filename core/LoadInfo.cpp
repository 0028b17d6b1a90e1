/*
 * Builds the start-up state in dependent steps: settings first, then code pages, default tables,
 * the MORV file and city names, and last the chooser entries made from those names. Failures in
 * the two name files become warnings, so loading continues.
 */
#include "core/LoadInfo.h"

#include <exception>
#include <system_error>

#include "core/CodePage.h"
#include "core/FileIo.h"

namespace corvane {
namespace {

constexpr int kGameCodePage = 950;

// The error_code overload makes a missing or unreadable path return false instead of throwing.
bool IsExistingFile(const std::string& utf8Path, std::filesystem::path& path) {
  if (utf8Path.empty()) return false;
  path = PathFromUtf8(utf8Path);
  std::error_code ec;
  return std::filesystem::is_regular_file(path, ec);
}

int SystemCodePage(const TSecIni& ini, std::optional<int> chosen, std::vector<std::string>& warnings) {
  // An explicit choice wins unchecked; only the setting is tested with IsKnownCodePage.
  if (chosen) return *chosen;
  if (!ini.CodePage) return DefaultSystemCodePage();
  if (IsKnownCodePage(*ini.CodePage)) return *ini.CodePage;
  warnings.push_back("设置中的代码页 " + std::to_string(*ini.CodePage) + " 无法使用，已改用系统代码页。");
  return DefaultSystemCodePage();
}

void LoadCityNames(const TSecIni& ini, NameSources& names, std::vector<std::string>& warnings) {
  names.CityNames.clear();
  std::filesystem::path file;
  if (!IsExistingFile(ini.ScenarioFile, file)) {
    names.CityNames = DefaultCityNames();
    return;
  }
  try {
    // A file of another kind fills the empty list with the 93 built-in names.
    if (LoadCity(names, file) != 0) warnings.push_back("全局剧本不是岚川纪7 Scenario 文件：" + ini.ScenarioFile);
  } catch (const std::exception& e) {
    // Replaces whatever LoadCity had added before it threw, so no partial list remains.
    names.CityNames = DefaultCityNames();
    warnings.push_back(std::string("读取全局剧本失败：") + e.what());
  }
}

}  // namespace

LoadInfo GetLoadInfo(const std::filesystem::path& settingsPath, NameSources& names, std::optional<int> systemCodePage) {
  LoadInfo info;
  SettingsRead read = ReadSettings(settingsPath, systemCodePage);
  info.ini = std::move(read.ini);
  if (!read.warning.empty()) info.warnings.push_back(std::move(read.warning));

  // Must precede both loaders, which read their texts with these code pages.
  names.cp = CodePages{kGameCodePage, SystemCodePage(info.ini, systemCodePage, info.warnings)};
  // Set before LoadMorv, so entries it does not reach keep their defaults.
  names.ArmLvNames = DefaultArmLvNames();
  names.SEffects = DefaultSpecialSkills();

  std::filesystem::path morv;
  if (IsExistingFile(info.ini.MorvFile, morv)) {
    try {
      LoadMorv(names, morv);
    } catch (const std::exception& e) {
      // What was read before the error stays in effect.
      info.warnings.push_back(std::string("读取MORV配置文件失败：") + e.what());
    }
  }
  LoadCityNames(info.ini, names, info.warnings);
  info.cityChoices = CityChooserEntries(names);
  return info;
}

}  // namespace corvane
