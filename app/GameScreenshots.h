#pragma once
// Screenshots of 游戏新武将与古武将分配 and 暴击图设置 on the demo files.

#include <QString>

#include <filesystem>

namespace corvane {

class TfrmMain;

/// The assignment window with the demo assignment file loaded, and the face
/// dialog on the demo face file joined with the demo save (both pages, and
/// the 暴击图 edit dialog on three faces). Opens the demo save in `window`.
/// Returns the number of pictures written.
int WriteGameScreenshots(TfrmMain& window, const QString& outDir, const std::filesystem::path& demoDir);

}  // namespace corvane
