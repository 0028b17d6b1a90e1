#pragma once
// Pictures of the 地图 sheet beyond the plain sheet: a scenario's map with the
// routes of the demo executable, zoomed onto a chosen base, its
// scenario-selection layer, and an executable's force markers.

#include <QString>
#include <filesystem>

namespace corvane {

class TfrmMain;

/// On the open scenario or save; PREFIX-map-*.png. `routeExe` becomes the
/// map's route executable (in the settings of the run). Returns the number of
/// pictures written.
int WriteMapScreenshots(TfrmMain& window, const QString& prefix, const QString& outDir,
                        const std::filesystem::path& routeExe);

}  // namespace corvane
