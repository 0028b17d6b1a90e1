#pragma once
// Pictures of the main window on the demo files: every shown sheet of every
// data mode, as PNG files, for anyone to see what a player sees.

#include <QString>

namespace corvane {

class TfrmMain;

/// Writes the demo files into a folder of `outDir`, opens each in `window` and
/// saves a PNG per shown sheet. Returns the number of pictures written.
int WriteScreenshots(TfrmMain& window, const QString& outDir);

}  // namespace corvane
