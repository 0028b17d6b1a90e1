// GUI tests run on Qt's offscreen platform with one QApplication for all.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  // The window keeps per-user state; the tests keep theirs away from the user's.
  const QTemporaryDir userSettings;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, userSettings.path());
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
