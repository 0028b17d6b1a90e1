#pragma once
// The main window's executable mode (254): the lists of the open
// executable, the double clicks on them and the commands of the Exe相关 menu
// and the lists' popup. The document opens and saves the executable; the
// window only connects and calls.

#include <filesystem>

class QWidget;

namespace corvane {

class DataDocument;
class ListHost;
class ListView;
class Prompt;
struct AppContext;

class ExeMode {
 public:
  /// `lists` fills and finds the window's lists; dialogs open over `parent`.
  ExeMode(DataDocument& doc, AppContext& app, Prompt& prompt, ListHost& lists, QWidget* parent)
      : doc_(doc), app_(app), prompt_(prompt), lists_(lists), parent_(parent) {}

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

  DataDocument& doc_;
  AppContext& app_;
  Prompt& prompt_;
  ListHost& lists_;
  QWidget* parent_;
  int titleChoice_ = 255;  ///< 保存为简体字 of the last title edit: 255 none yet, 0 or 1
};

}  // namespace corvane
