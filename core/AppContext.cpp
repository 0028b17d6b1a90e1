/*
 * Stores the settings path and fills the load info from it.
 */
#include "core/AppContext.h"

namespace corvane {

void LoadAppSettings(AppContext& app, const std::filesystem::path& settingsPath) {
  app.settingsPath = settingsPath;
  app.loadInfo = GetLoadInfo(settingsPath, app.names);
}

}  // namespace corvane
