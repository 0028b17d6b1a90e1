#pragma once
// The main window's executable mode (254): opening and saving the game
// executable, its lists, the double clicks on them and the commands of the
// Exe相关 menu and the lists' popup. The window only connects and calls.

#include <QString>
#include <filesystem>

namespace corvane {

class ListView;
class Prompt;
class TfrmMain;
struct AppContext;

class ExeMode {
 public:
  ExeMode(TfrmMain& main, AppContext& app, Prompt& prompt) : main_(main), app_(app), prompt_(prompt) {}

  enum class OpenResult { Opened, Refused, Failed };
  /// Recognises and reads the executable into the application's tables and
  /// fills the lists; the tables and the executable path are replaced only
  /// when it was read whole. Refused and failed opens have shown their message
  /// and changed nothing.
  OpenResult Open(const std::filesystem::path& file);
  /// The save command in mode 254; false when the write failed or there was
  /// nothing to write (shown).
  bool Save();
  /// Fills every list of the executable mode from the tables.
  void FillLists();
  /// The double click on a list of the executable mode; true when records
  /// changed. False for lists of other modes.
  bool Edit(ListView& list);
  /// Whether the list belongs to the executable mode.
  [[nodiscard]] static bool IsExeList(int tag);

  void mniGameTitleClick();
  void mniSavePathClick();
  void mniExePathClick();
  void mniExeImpClick();
  void mniCustonCodeClick();
  void mniBackCodeClick();
  /// 无难所 (0), 有难所 (1) or both (2).
  void CalcDistance(int which);
  void mniCalcCityMoveClick();
  /// 导出文本… on the text list: every text as a sheet for translators.
  void mniTextExportClick();
  /// 导入文本… on the text list: the changed texts of a sheet, one undo step;
  /// a sheet with one bad line is refused whole with its line named.
  void mniTextImportClick();

 private:
  [[nodiscard]] bool HasExe() const;
  [[nodiscard]] bool HasBaseRows() const;
  void FillBaseLists();
  void FillTexts();
  [[nodiscard]] std::filesystem::path StoreDir() const;

  TfrmMain& main_;
  AppContext& app_;
  Prompt& prompt_;
};

}  // namespace corvane
