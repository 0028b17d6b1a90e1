#include "ui/Prompt.h"

#include <QDateTime>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHeaderView>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QSettings>
#include <QShowEvent>
#include <QSplitter>
#include <QStyle>
#include <QTimer>
#include <QTreeView>
#include <algorithm>
#include <array>

namespace corvane {

namespace {

QMessageBox::Icon ToQt(Prompt::Icon icon) {
  switch (icon) {
    case Prompt::Icon::Information:
      return QMessageBox::Information;
    case Prompt::Icon::Question:
      return QMessageBox::Question;
    case Prompt::Icon::Warning:
      return QMessageBox::Warning;
    case Prompt::Icon::Error:
      return QMessageBox::Critical;
    case Prompt::Icon::None:
      break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

namespace {

// Whether a caption ends in its patterns in brackets, full width or not:
// "文本表（*.tsv）", "Excel文件(*.xls)", "岚川纪7PK（.exe）" (".exe" stands for
// "*.exe"), or in the name of a file they take ("配置文件（VF07Lang_GB.lng）"
// for VF07Lang_GB*.lng): one entry for each pattern, each taken by one of
// them. The caption before the brackets goes to `before`.
bool CaptionShowsPatterns(const QString& caption, const QStringList& patterns, QString& before) {
  static const QRegularExpression shown(QStringLiteral("^(.*?)\\s*[(\uFF08]([^()\uFF08\uFF09]*)[)\uFF09]$"));
  const QRegularExpressionMatch m = shown.match(caption);
  if (!m.hasMatch()) return false;
  QStringList inside = m.captured(2).split(QRegularExpression(QStringLiteral("[;,\\s]+")), Qt::SkipEmptyParts);
  if (inside.size() != patterns.size()) return false;
  for (QString& entry : inside) {
    if (entry.startsWith(QLatin1Char('.'))) entry.prepend(QLatin1Char('*'));
    // A pattern takes itself ("*.tsv" is a name "*.tsv" matches) and the names it matches.
    const auto takes = [&entry](const QString& pattern) {
      return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern),
                                QRegularExpression::CaseInsensitiveOption)
          .match(entry)
          .hasMatch();
    };
    if (std::none_of(patterns.begin(), patterns.end(), takes)) return false;
  }
  before = m.captured(1);
  return true;
}

}  // namespace

QString QtFileFilter(const QString& filter) {
  const QStringList parts = filter.split(QLatin1Char('|'));
  QStringList out;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    const QStringList patterns = parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // Qt's dialog reads the patterns from the brackets at the end of the
    // caption; a caption that shows them already keeps them there once.
    QString caption = parts[i];
    (void)CaptionShowsPatterns(parts[i], patterns, caption);
    out << caption + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return out.join(QStringLiteral(";;"));
}

namespace {

// Qt's per-user settings, where the main window keeps its place too.
QSettings UserState() {
  return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("window"));
}

const QString kFileDialogSize = QStringLiteral("fileDialog/size");

// The 类型 column in the program's language whatever the system's locale
// (the MIME database names an unknown file "unknown" under the C locale):
// "文件夹", or the extension as Windows shows it, "LQ7 文件". The model asks
// from its own thread; this reads nothing but the file's name and kind.
class FileTypeNames final : public QFileIconProvider {
 public:
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("驱动器");
    if (info.isDir()) return QStringLiteral("文件夹");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
  }
};

// Qt's own file dialog (where the platform has no native one) opens small
// enough to cut off its 大小 and 修改日期 columns. This one opens wide enough
// for every column and its longest texts, or at the size the user last gave
// it.
class FileDialog final : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  /// Whether Qt's own dialog was shown (not the platform's).
  [[nodiscard]] bool shown() const { return shown_; }

 protected:
  void showEvent(QShowEvent* event) override {
    QFileDialog::showEvent(event);
    if (shown_ || event->spontaneous()) return;
    shown_ = true;
    const QSize before = size();
    QSize wanted = UserState().value(kFileDialogSize).toSize();
    const bool firstOpening = !wanted.isValid();
    if (firstOpening) wanted = SizeForEveryColumn();
    if (const QScreen* s = screen()) wanted = wanted.boundedTo(s->availableGeometry().size());
    if (wanted != before) {
      resize(wanted);
      // Placed for its old size: keep its centre where it was.
      move(pos() - QPoint((wanted.width() - before.width()) / 2, (wanted.height() - before.height()) / 2));
    }
    // After the splitter has shared out the new width.
    if (firstOpening) QTimer::singleShot(0, this, [this] { FitColumns(); });
  }

 private:
  // Every column as wide as its longest text, the dialog as wide as the
  // columns, and tall enough for a good number of rows.
  QSize SizeForEveryColumn() {
    QSize wanted = size();
    auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return wanted;
    QHeaderView* header = tree->header();
    const QFontMetrics items = tree->fontMetrics();
    const QFontMetrics captions = header->fontMetrics();
    const int itemPadding = 4 * style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, tree) + 8;
    const int captionPadding = 2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header) +
                               style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + 8;
    const QLocale locale = QLocale::system();
    const QString samples[] = {
        QString(),
        locale.formattedDataSize(Q_INT64_C(999) * 1024 * 1024 * 1024),
        QStringLiteral("MORVCM 文件"),
        locale.toString(QDateTime(QDate(2026, 12, 28), QTime(23, 59, 59)), QLocale::ShortFormat),
    };
    int needed = 0;
    for (int column = 0; column < header->count(); ++column) {
      if (header->isSectionHidden(column)) continue;
      int width = header->sectionSize(column);
      if (column >= 1 && column <= 3) {
        const int text = items.horizontalAdvance(samples[column]) + itemPadding;
        const int caption =
            captions.horizontalAdvance(header->model()->headerData(column, Qt::Horizontal).toString()) + captionPadding;
        least_[column] = std::max(text, caption);
        width = std::max(width, least_[column]);
        header->resizeSection(column, width);
      }
      needed += width;
    }
    needed += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree) + 2 * tree->frameWidth();
    const int missing = needed - tree->width();
    if (missing > 0) wanted.rwidth() += missing;
    wanted.setHeight(std::max(wanted.height(), items.lineSpacing() * 32));
    return wanted;
  }

  // On a screen too narrow for every column at its width, Qt's own widths
  // give way down to what each column shows, the name down to twelve
  // characters, then the places beside the list: 大小, 类型 and 修改日期
  // stay in view.
  void FitColumns() {
    auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!tree) return;
    QHeaderView* header = tree->header();
    // Room for a scroll bar that a longer folder will show.
    const int room =
        tree->viewport()->width() -
        (tree->verticalScrollBar()->isVisible() ? 0 : style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, tree));
    int excess = header->length() - room;
    least_[0] = tree->fontMetrics().averageCharWidth() * 12;
    for (int column : {3, 2, 1, 0}) {
      if (excess <= 0) return;
      if (header->isSectionHidden(column)) continue;
      const int size = header->sectionSize(column);
      const int give = std::clamp(size - least_[column], 0, excess);
      header->resizeSection(column, size - give);
      excess -= give;
    }
    // Then the places beside the list.
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    if (excess <= 0 || !splitter || splitter->count() != 2 || !splitter->widget(1)->isAncestorOf(tree)) return;
    QList<int> sizes = splitter->sizes();
    const int give = std::clamp(sizes[0] - splitter->widget(0)->fontMetrics().averageCharWidth() * 10, 0, excess);
    sizes[0] -= give;
    sizes[1] += give;
    splitter->setSizes(sizes);
  }

  bool shown_ = false;
  std::array<int, 4> least_{};  ///< the width each column needs for its longest text
};

std::optional<QString> RunFileDialog(QWidget* parent, QFileDialog::AcceptMode mode, const QString& title,
                                     const QString& filter, const QString& start) {
  FileTypeNames types;  // outlives the dialog and its model
  FileDialog dialog(parent, title, start, QtFileFilter(filter));
  dialog.setObjectName(QStringLiteral("dlgFile"));
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
  dialog.setIconProvider(&types);
  const bool chosen = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
  if (dialog.shown()) {
    QSettings state = UserState();
    state.setValue(kFileDialogSize, dialog.size());
    state.sync();
  }
  if (!chosen) return std::nullopt;
  return dialog.selectedFiles().front();
}

}  // namespace

void QtPrompt::Message(const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok, parent_);
  box.exec();
}

bool QtPrompt::AskOkCancel(const QString& caption, const QString& text, Icon icon) {
  QMessageBox box(ToQt(icon), caption, text, QMessageBox::Ok | QMessageBox::Cancel, parent_);
  box.setDefaultButton(QMessageBox::Cancel);
  return box.exec() == QMessageBox::Ok;
}

Prompt::SaveAnswer QtPrompt::AskSaveDiscardCancel(const QString& caption, const QString& text) {
  QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent_);
  QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
  QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
  QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
  box.setDefaultButton(cancel);
  box.setEscapeButton(cancel);
  box.exec();
  if (box.clickedButton() == save) return SaveAnswer::Save;
  if (box.clickedButton() == discard) return SaveAnswer::Discard;
  return SaveAnswer::Cancel;
}

std::optional<QString> QtPrompt::OpenFile(const QString& title, const QString& filter, const QString& start) {
  return RunFileDialog(parent_, QFileDialog::AcceptOpen, title, filter, start);
}

std::optional<QString> QtPrompt::SaveFile(const QString& title, const QString& filter, const QString& start) {
  return RunFileDialog(parent_, QFileDialog::AcceptSave, title, filter, start);
}

}  // namespace corvane
