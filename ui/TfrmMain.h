#pragma once
// The main window: menus, the page control with one list per sheet, the
// status bar and the batch-swap panel. The data mode of the open file decides
// which sheets and commands are available.

#include <QMainWindow>
#include <QPointer>
#include <QStringList>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/ListTable.h"
#include "core/AppContext.h"
#include "ui/ListHost.h"
#include "ui/MainIds.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QTabWidget;

namespace corvane {

class DataDocument;
class ExeMode;
class GenRepPanel;
class ListPopupActions;
class ListView;
class MapSheet;
class Prompt;

class TfrmMain final : public QMainWindow, public ListHost {
  Q_OBJECT

 public:
  /// Builds the window and runs the start-up: settings and name sources must
  /// already be loaded into `app` (LoadAppSettings).
  TfrmMain(AppContext& app, Prompt& prompt, QWidget* parent = nullptr);
  ~TfrmMain() override;

  /// The window title without a file: "岚川纪7剧本辅助工具" and the version.
  [[nodiscard]] static QString TitleText();

  /// Opens a data file or the game executable as the open commands do after
  /// their file dialog; a file that cannot be opened is refused with a
  /// message and leaves the open file as it was. True when it was opened.
  bool OpenFile(const QString& path);
  /// The same two, kept for the callers that know which they open.
  bool OpenDataFile(const QString& path) { return OpenFile(path); }
  bool OpenExe(const QString& path) { return OpenFile(path); }
  /// The whole open command for a file chosen elsewhere (a dropped file):
  /// the unsaved-changes question, then OpenFile.
  void OpenWithQuestion(const QString& path);
  /// Where 打开岚川纪7Exe文件 starts while no executable was opened.
  void SetExeFolder(const std::filesystem::path& folder) { exeFolder_ = folder; }

  void SetMode(int mode);
  void GetLst();
  /// Column captions 2.. of a list from a name list (entry n - 2 for column n).
  void GetLstName(ListView* list, const std::vector<std::string>& names);

  /// A list or menu item by its id; never null (an id that was never
  /// registered throws std::logic_error).
  [[nodiscard]] ListView* List(ListId id) const override;
  [[nodiscard]] QAction* Action(ActionId id) const;
  /// The list on the sheet in front; nullptr when that sheet has none.
  [[nodiscard]] ListView* CurrentList() const;
  /// Selects the general's row of the general list and shows it; with `edit`
  /// opens its editor.
  void ShowGeneral(int generalId, bool edit);
  [[nodiscard]] bool HasUnsavedChanges() const;
  /// The open file's state and history of changes.
  [[nodiscard]] DataDocument& document() const { return *document_; }
  /// Every list of the mode shown again, keeping order, selection and scroll.
  void RefreshLists();
  /// Shows TABLE in the list: a refresh keeps the list's order, selection and
  /// scroll position, a first fill starts it afresh.
  void ShowTable(ListId id, ListTable table) override;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private slots:
  void mniOpenClick();
  void mniOpenExeClick();
  void mniSaveClick();
  void mniSaveAsClick();
  void mniReLoadClick();
  void mniShowGenRepClick();
  void mniShowGenClick();
  void mniChkClick();
  void mniGenSetClick();
  void mniUpdateClick();
  void mniSecYearClick();
  void mniScenarioClick();
  void mniSetItemGenClick();
  void mniMORVClick();
  void mniN16Click();
  void mniAboutClick();
  void pmMainPopup();

 private:
  /// The window's size and place and the general list's column widths, per user.
  void StoreWindowState();
  void RestoreWindowState();
  void BuildMenus();
  void BuildSheets();
  void BuildStatusBar();
  void BuildPopup();
  void BuildMapSheet();
  void FormShow();
  QWidget* AddSheet(QTabWidget* owner, SheetId id, ListId list, int tag);
  void SetSheetVisible(SheetId id, bool visible);
  [[nodiscard]] bool SheetVisible(SheetId id) const;
  void ApplyModeCommands(int mode);
  void UpdateCaption();
  void ToggleSwapPanel(QAction* clicked);
  [[nodiscard]] QString EditStepName(const ListView& list) const;
  /// Opens the editor of a list's selected records (double click, 多项修改).
  void EditListRecords(ListView& list);
  [[nodiscard]] bool MayReplaceData();
  /// Saves the open file; false when it was not saved (the message shown).
  bool SaveDataFile();
  static void MoveAside(QWidget& w, const QRect& keepVisible);
  /// After the document opened a file: sheets, lists, commands and caption.
  void DocumentOpened();
  /// 文件 → 最近打开的文件: the last ten files opened or saved, per user.
  [[nodiscard]] QStringList RecentFiles() const;
  void RememberRecent(const std::filesystem::path& file);
  void FillRecentMenu();
  void OpenRecent(const QString& file);
  /// The menu item of `id`, with its caption, registered under the id.
  QAction* Item(QMenu* menu, ActionId id);
  void ShowInfo(const char* text);
  void ShowError(const std::exception& e);
  /// Writes the three reference files to the settings; an error is shown.
  void StoreSettings();

  AppContext& app_;
  Prompt& prompt_;
  DataDocument* document_;
  bool refreshing_ = false;
  QTabWidget* rzpgcMain_ = nullptr;
  QLabel* lblEmptyHint_ = nullptr;  ///< what to do, while no file is open
  QTabWidget* rzpgcCityRelate_ = nullptr;
  QGroupBox* grpGenRep_ = nullptr;
  GenRepPanel* genRepPanel_ = nullptr;
  IdTable<SheetId, QWidget> sheets_;
  IdTable<ListId, ListView> lists_;
  IdTable<ActionId, QAction> actions_;
  std::vector<QLabel*> panels_;
  QMenu* pmMain_ = nullptr;
  QMenu* recentMenu_ = nullptr;
  ListPopupActions* popupActions_ = nullptr;
  QPointer<QWidget> frmChkSec_;
  QPointer<QWidget> frmEditGenSet_;
  std::unique_ptr<ExeMode> exeMode_;
  MapSheet* mapSheet_ = nullptr;
  std::filesystem::path exeFolder_;
};

}  // namespace corvane
