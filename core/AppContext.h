#pragma once
// What the application keeps for its whole run beside the open file: the
// settings as read at start, the name sources and the one list search rule.
// The open file itself (the data model, the executable's tables, its path)
// belongs to the document. Windows receive this by reference.

#include <filesystem>

#include "core/LoadInfo.h"
#include "core/NameSources.h"
#include "core/SearchRule.h"

namespace corvane {

struct AppContext {
  NameSources names;
  LoadInfo loadInfo;                  ///< settings as read at start, city choosers, warnings
  std::filesystem::path settingsPath;
  TSearchRule searchRule;
};

/// Start-up loading of the settings and name sources into `app`.
void LoadAppSettings(AppContext& app, const std::filesystem::path& settingsPath);

}  // namespace corvane
