#pragma once
// Screenshots of the executable mode: every sheet of mode 254 on the large
// demo executable and every dialog of its tables (corvane --screenshots).

#include <QString>
#include <filesystem>

namespace corvane {

class TfrmMain;

/// Opens the large demo executable in `demoDir`, writes the pictures into
/// `outDir` and returns how many were written.
int WriteExeScreenshots(TfrmMain& window, const QString& outDir, const std::filesystem::path& demoDir);

}  // namespace corvane
