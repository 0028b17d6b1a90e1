// The program's file dialogs as QtPrompt shows them where the platform has no
// dialog of its own: the filters as the program writes them, every column in
// view, the size the user gave the dialog kept per user, and file types named
// in the program's language whatever the system's locale.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontInfo>
#include <QHeaderView>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTreeView>
#include <fstream>
#include <functional>

#include "core/AppContext.h"
#include "core/Settings.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "tests/ui/ModalDriver.h"
#include "ui/DataDocument.h"
#include "ui/Prompt.h"
#include "ui/TfrmMain.h"

namespace corvane {
namespace {

TEST(QtFileFilter, ACaptionThatShowsItsPatternsShowsThemOnce) {
  struct Case {
    const char* filter;
    const char* qt;
  };
  const Case cases[] = {
      {"文本表（*.tsv）|*.tsv|所有文件（*.*）|*.*", "文本表 (*.tsv);;所有文件 (*.*)"},
      {"岚川纪7PK（.exe）|*.exe", "岚川纪7PK (*.exe)"},
      {"Excel文件(*.xls)|*.xls|Excel工作簿(*.xlsx)|*.xlsx", "Excel文件 (*.xls);;Excel工作簿 (*.xlsx)"},
      {"岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7", "岚川纪7剧本文件 (Scen*.lq7)"},
      {"岚川纪7文件|*.lq7", "岚川纪7文件 (*.lq7)"},
      {"Excel文件|*.xls;*.xlsx", "Excel文件 (*.xls *.xlsx)"},
      {"Excel文件（*.xlsx;*.xls）|*.xls;*.xlsx", "Excel文件 (*.xls *.xlsx)"},
      // The name of a file the pattern takes.
      {"头像修改器配置文件（VF07Lang_GB.lng）|VF07Lang_GB*.lng", "头像修改器配置文件 (VF07Lang_GB*.lng)"},
      // Brackets that say something else stay.
      {"文本文件（UTF-8）|*.txt", "文本文件（UTF-8） (*.txt)"},
      {"岚川纪7存档（*.lq7）|Save*.lq7", "岚川纪7存档（*.lq7） (Save*.lq7)"},
      {"Excel文件(*.xls)|*.xls;*.xlsx", "Excel文件(*.xls) (*.xls *.xlsx)"},
  };
  for (const Case& c : cases) EXPECT_EQ(QtFileFilter(QString::fromUtf8(c.filter)), QString::fromUtf8(c.qt)) << c.filter;
}

// The widths of the columns and the room they have, for a failure message.
std::string ColumnWidths(const QTreeView* tree) {
  std::string out = "columns";
  for (int column = 0; column < tree->header()->count(); ++column)
    out += " " + std::to_string(tree->header()->sectionSize(column));
  return out + " in " + std::to_string(tree->viewport()->width()) + " of a dialog " +
         std::to_string(tree->window()->width()) + " wide";
}

// Whether every column is in view once the dialog has settled: it fits its
// columns to the room it is given after the window system has sized it.
bool EveryColumnInView(const QTreeView* tree) {
  return QTest::qWaitFor([tree] { return tree->header()->length() <= tree->viewport()->width(); }, 2000);
}

class FileDialogTest : public ::testing::Test {
 protected:
  FileDialogTest() {
    // The size is the user's: each test starts without one.
    QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("window"))
        .remove(QStringLiteral("fileDialog"));
    std::ofstream(dir / "Scen001.lq7") << "lq7";
    std::ofstream(dir / "texts.tsv") << "tsv";
  }

  /// 导入文本's file dialog as QtPrompt shows it; `action` gets the dialog and closes it.
  void Open(const std::function<void(QFileDialog*)>& action) {
    QtPrompt prompt;
    test::ModalDriver driver([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      action(dialog);
      dialog->reject();
    });
    const auto chosen =
        prompt.OpenFile(QStringLiteral("导入文本"), QStringLiteral("文本表（*.tsv）|*.tsv|所有文件（*.*）|*.*"),
                        QString::fromStdU16String(dir.path().u16string()));
    EXPECT_EQ(driver.seen(), 1);
    EXPECT_FALSE(chosen.has_value());
  }

  /// Waits until the dialog's list holds the folder's two files with all their columns.
  static QModelIndex Listed(QFileDialog* dialog) {
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!tree || !model) return {};
    const auto loaded = [&] {
      const QModelIndex root = tree->rootIndex();
      if (model->rowCount(root) < 2) return false;
      for (int row = 0; row < model->rowCount(root); ++row)
        if (model->index(row, 2, root).data().toString().isEmpty()) return false;
      return true;
    };
    // The list is filled from a thread of the model's: wait for it, not for a time.
    if (!QTest::qWaitFor(loaded)) return {};
    return tree->rootIndex();
  }

  test::TempDir dir;
};

TEST_F(FileDialogTest, TheFiltersReadAsThePatternsOnce) {
  Open([](QFileDialog* dialog) {
    EXPECT_EQ(dialog->nameFilters(), (QStringList{QStringLiteral("文本表 (*.tsv)"), QStringLiteral("所有文件 (*.*)")}));
    auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    ASSERT_NE(types, nullptr);
    EXPECT_EQ(types->itemText(0), QStringLiteral("文本表 (*.tsv)"));
  });
}

// Every column in view at the first opening, each as wide as what it shows
// (the C locale writes dates as "14 Dec 2026 19:37:52"), and 类型 in the
// program's language ("unknown" is what the MIME database says for .lq7).
TEST_F(FileDialogTest, EveryColumnIsInViewAndNamedInChinese) {
  Open([](QFileDialog* dialog) {
    dialog->selectNameFilter(QStringLiteral("所有文件 (*.*)"));
    const QModelIndex root = Listed(dialog);
    ASSERT_TRUE(root.isValid());
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    const QHeaderView* header = tree->header();
    EXPECT_TRUE(EveryColumnInView(tree)) << "the last columns are cut off: " << ColumnWidths(tree);
    const QAbstractItemModel* model = tree->model();
    for (int row = 0; row < model->rowCount(root); ++row) {
      const QString name = model->index(row, 0, root).data().toString();
      for (int column = 1; column < header->count(); ++column) {
        const QString text = model->index(row, column, root).data().toString();
        EXPECT_LT(tree->fontMetrics().horizontalAdvance(text), header->sectionSize(column))
            << name.toStdString() << " column " << column << ": " << text.toStdString();
      }
      const QString type = model->index(row, 2, root).data().toString();
      if (name == QStringLiteral("Scen001.lq7")) {
        EXPECT_EQ(type, QStringLiteral("LQ7 文件"));
      }
      if (name == QStringLiteral("texts.tsv")) {
        EXPECT_EQ(type, QStringLiteral("TSV 文件"));
      }
    }
  });
}

// A screen too narrow for every column at its width (a large font on the
// offscreen screen of 800 pixels, as under Wine): the columns give way down to
// what they show and the name to twelve characters, and all four stay in view.
TEST_F(FileDialogTest, OnANarrowScreenEveryColumnStaysInView) {
  const QFont before = QApplication::font();
  QFont large = before;
  large.setPixelSize(QFontInfo(before).pixelSize() * 3 / 2);
  QApplication::setFont(large);
  Open([](QFileDialog* dialog) {
    dialog->selectNameFilter(QStringLiteral("所有文件 (*.*)"));
    ASSERT_TRUE(Listed(dialog).isValid());
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    EXPECT_LE(dialog->width(), dialog->screen()->availableGeometry().width()) << "wider than the screen";
    EXPECT_TRUE(EveryColumnInView(tree)) << ColumnWidths(tree);
    EXPECT_GE(tree->header()->sectionSize(0), tree->fontMetrics().averageCharWidth() * 12) << ColumnWidths(tree);
  });
  QApplication::setFont(before);
}

TEST_F(FileDialogTest, TheSizeTheUserGaveItIsKept) {
  const QSize chosen(760, 560);
  QSize first;
  Open([&](QFileDialog* dialog) {
    first = dialog->size();
    dialog->resize(chosen);
  });
  ASSERT_NE(first, chosen);
  Open([&](QFileDialog* dialog) { EXPECT_EQ(dialog->size(), chosen); });
}

// 文件 → 打开 as a player meets it: the window's own dialog, the filters each
// once, every column in view, and at the next 打开 the size the player gave it.
TEST(OpenCommandFileDialog, ShowsEveryColumnAndKeepsTheSizeTheUserGaveIt) {
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Corvane"), QStringLiteral("window"))
      .remove(QStringLiteral("fileDialog"));
  test::TempDir dir;
  demo::WriteDemoFiles(dir.path());
  AppContext app;
  LoadAppSettings(app, dir / "Corvane.ini");
  QtPrompt prompt;
  TfrmMain window(app, prompt);
  window.show();
  auto* open = window.findChild<QAction*>(QStringLiteral("mniOpen"));
  ASSERT_NE(open, nullptr);
  const QSize chosen(720, 520);  // inside the offscreen screen of 800 × 600
  QSize first;
  {
    test::ModalDriver driver([&](QWidget* modal) {
      auto* dialog = qobject_cast<QFileDialog*>(modal);
      ASSERT_NE(dialog, nullptr);
      EXPECT_EQ(dialog->nameFilters().value(1), QStringLiteral("岚川纪7剧本文件 (Scen*.lq7)"));
      first = dialog->size();
      auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
      ASSERT_NE(tree, nullptr);
      EXPECT_TRUE(EveryColumnInView(tree)) << "the last columns are cut off: " << ColumnWidths(tree);
      dialog->resize(chosen);
      dialog->reject();
    });
    open->trigger();
    EXPECT_EQ(driver.seen(), 1);
  }
  ASSERT_NE(first, chosen);
  {
    test::ModalDriver driver([&](QWidget* modal) {
      EXPECT_EQ(modal->size(), chosen);
      static_cast<QDialog*>(modal)->reject();
    });
    open->trigger();
    EXPECT_EQ(driver.seen(), 1);
  }
  EXPECT_EQ(window.document().model().CurFileName, std::filesystem::path()) << "nothing opened";
}

}  // namespace
}  // namespace corvane
