#pragma once
// The swap panel inside 武将对换 (grpGenRep) on the general sheet: single
// swap, the batch pair list with its popup, the history memo and the city
// membership swap. It fills the log list 武将对换信息 (lvRep) and refreshes
// the general and item lists after a swap; the swaps themselves are the
// plain operations of ops/GeneralSwap.

#include <QWidget>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;

namespace corvane {

class ListView;
class Prompt;
class DataDocument;
struct AppContext;

class GenRepPanel final : public QWidget {
  Q_OBJECT

 public:
  /// Fills `grpGenRep` with the panel's controls.
  /// Swaps go through `doc` as undo steps; their log goes into `lvRep`.
  GenRepPanel(QGroupBox& grpGenRep, DataDocument& doc, AppContext& app, ListView& lvRep, Prompt& prompt);


  void btnGenRepClick();
  void btnAddClick();
  void mniN12Click();  ///< 批量对换, also behind btnBat
  void mniN10Click();  ///< 清空列表
  void mniN11Click();  ///< 删除所选
  void btn10Click();   ///< 所属对调
  /// 导出对换信息: the log as a tab-separated text file.
  void mniRepExportClick();
  /// The city boxes anew from the city name list (another global scenario).
  void RefillCities();

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void BuildControls();
  [[nodiscard]] int Mode() const;
  [[nodiscard]] std::string NameOf(const QString& idText) const;
  void AppendHistory(const std::string& line);

  DataDocument& doc_;
  ListView& lvRep_;
  AppContext& app_;
  Prompt& prompt_;

  QLineEdit* edtInitS_ = nullptr;
  QLineEdit* edtInitD_ = nullptr;
  ListView* lvRepBat_ = nullptr;
  QMenu* pmRe_ = nullptr;
  QPlainTextEdit* mmoReInfo_ = nullptr;
  QComboBox* cbbCityS_ = nullptr;
  QComboBox* cbbCityD_ = nullptr;
  QCheckBox* chkCityRep_ = nullptr;
};

}  // namespace corvane
