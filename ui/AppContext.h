#pragma once
// What the application owns for its whole run: the data model of the open
// file, the name sources, the settings and the one list search rule. Windows
// receive it by reference.

#include <filesystem>
#include <memory>

#include "core/DataModel.h"
#include "core/LoadInfo.h"
#include "core/NameSources.h"
#include "exchange/FacePic.h"
#include "exe/ExeData.h"
#include "ui/SearchRule.h"

namespace corvane {

struct AppContext {
  std::unique_ptr<DataModel> model = std::make_unique<DataModel>();
  NameSources names;
  LoadInfo loadInfo;                  ///< settings as read at start, city choosers, warnings
  std::filesystem::path settingsPath;
  TSearchRule searchRule;
  std::filesystem::path exePath;      ///< the game executable, once chosen
  std::unique_ptr<ExeData> exe = std::make_unique<ExeData>();  ///< its tables (mode 254)
  FaceFile face;                      ///< the face file last read by 设置暴击图, its table as edited
  int titleChoice = 255;              ///< 保存为简体字 of the last title edit: 255 none yet, 0 or 1
};

/// Start-up loading of the settings and name sources into `app`.
void LoadAppSettings(AppContext& app, const std::filesystem::path& settingsPath);

}  // namespace corvane
