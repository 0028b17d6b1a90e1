#pragma once
// Record editors opened on demo models without the main window, and the user
// actions the editor tests perform on their controls.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstring>
#include <numeric>
#include <vector>

#include "demo/DemoFiles.h"
#include "core/AppContext.h"
#include "ui/RecordEditorBase.h"

namespace corvane::test {

/// An editor context as a list selection of `records` gives it: rows at
/// positions 0, 1, ..., the first record shown under the name `name`.
inline EditorContext ContextOf(std::vector<int> records, std::string name = "shown") {
  EditorContext c;
  c.SelRowList.resize(records.size());
  std::iota(c.SelRowList.begin(), c.SelRowList.end(), 0);
  c.SelRecList = std::move(records);
  c.CurRecIndex = c.SelRecList.front();
  c.CurRecName = std::move(name);
  return c;
}

template <class T>
T* Child(const QWidget* parent, const char* name) {
  T* w = parent->findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(w, nullptr) << name;
  return w;
}

/// Types `text` into `edit` over its whole content, key by key, as a user would.
inline void Type(QLineEdit* edit, const QString& text) {
  edit->setFocus();
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Backspace);
    return;
  }
  // One key per character: a character outside the BMP (an emoji) is one
  // key typing its surrogate pair, as an input method sends it.
  for (qsizetype i = 0; i < text.size(); ++i) {
    const qsizetype length = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
    QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text.mid(i, length), Qt::NoModifier);
    i += length - 1;
  }
}

/// The user picks item `index` of `box`.
inline void Choose(QComboBox* box, int index) {
  box->setCurrentIndex(index);
  emit box->activated(index);
}

/// Bytes of a record, for comparing whole records.
template <class T>
std::vector<std::uint8_t> BytesOf(const T& record) {
  std::vector<std::uint8_t> b(sizeof(T));
  std::memcpy(b.data(), &record, sizeof(T));
  return b;
}

/// Records equal apart from the bytes [offset, offset + width).
template <class T>
bool SameExcept(const T& a, const T& b, std::size_t offset, std::size_t width) {
  auto x = BytesOf(a);
  auto y = BytesOf(b);
  for (std::size_t i = offset; i < offset + width; ++i) x[i] = y[i] = 0;
  return x == y;
}

class EditorTest : public ::testing::Test {
 protected:
  void Load(std::uint32_t kind) {
    model = demo::MakeDemoModel(kind);
    app.names = DefaultNameSources(CodePages{950, 936});
  }
  DataModel& m() { return *model; }

  std::unique_ptr<DataModel> model = std::make_unique<DataModel>();
  AppContext app;
};

}  // namespace corvane::test
