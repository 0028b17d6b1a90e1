#pragma once
// 查找: the search dialog of every list, and SearchLv, the search that Ctrl+F
// and F3 run on a list.

#include <QDialog>
#include <QStringList>

#include "ui/DialogButtons.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

namespace corvane {

class ListView;
struct TSearchRule;

/// Shows the rule (column, text, options) on opening and writes every field
/// back on 确定; 取消 leaves the rule alone.
class TfrmSearch final : public QDialog {
  Q_OBJECT

 public:
  /// `columns` are the captions of the searched list's columns, in order.
  TfrmSearch(TSearchRule& rule, const QStringList& columns, QWidget* parent = nullptr);

  /// 确定: column, text and the four options into the rule, then close with OK.
  void btnOKClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void FormShow(const QStringList& columns);

  TSearchRule& rule_;
  QComboBox* cbbType_;
  QLineEdit* edtText_;
  QCheckBox* chkVague_;
  QCheckBox* chkCapslook_;
  QCheckBox* chkSelFind_;
  QCheckBox* chkSelAllFind_;
  DialogButtons buttons_;
  QPushButton* btnOK_;
  QPushButton* btnCancel_;
};

/// Searches `list` with its rule: a first search (`findNext` false) asks
/// through the dialog first, a repeated one goes on after the first selected
/// row without asking. Selects what it finds and scrolls to the first match,
/// or says that nothing was found; then remembers the rule's column and text
/// for the list. Returns the number of rows found, or -1 when nothing was
/// searched (no rows or columns, or the dialog was cancelled).
int SearchLv(ListView& list, bool findNext);

}  // namespace corvane
