// The document of the open file: opening by what a file holds, refusals that
// leave the open file alone, save, save as, reload, and a change no undo step
// can describe.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/DataFile.h"
#include "core/FileIo.h"
#include "demo/DemoExe.h"
#include "demo/DemoFiles.h"
#include "tests/core/TestFiles.h"
#include "ui/DataDocument.h"

namespace corvane {
namespace {

namespace fs = std::filesystem;

class DocumentTest : public ::testing::Test {
 protected:
  DocumentTest() {
    demo::WriteDemoFiles(dir.path());
    LoadAppSettings(app, dir / "Corvane.ini");
  }
  test::TempDir dir;
  AppContext app;
  DataDocument doc{app};
};

// The kind comes from the bytes: an executable under another name opens in
// mode 254, a scenario under any name as a scenario.
TEST_F(DocumentTest, OpensAFileByWhatItHolds) {
  fs::copy_file(dir / demo::kDemoExeSmall, dir / "游戏.bin");
  fs::copy_file(dir / demo::kDemoScenario, dir / "剧本.dat");
  int opened = 0;
  QObject::connect(&doc, &DataDocument::opened, [&] { ++opened; });

  doc.Open(dir / "游戏.bin");
  EXPECT_EQ(doc.mode(), kModeExecutable);
  EXPECT_EQ(doc.path(), dir / "游戏.bin");
  EXPECT_EQ(doc.exe().Lq7TextArr.size(), 3484u);

  doc.Open(dir / "剧本.dat");
  EXPECT_EQ(doc.mode(), kModeScenario);
  EXPECT_EQ(doc.path(), dir / "剧本.dat");
  EXPECT_EQ(opened, 2);
  EXPECT_FALSE(doc.modified());
}

// Whatever the refusal, the open file, its edits and its history stay.
TEST_F(DocumentTest, ARefusedOpenLeavesTheOpenFileAndItsEdits) {
  doc.Open(dir / demo::kDemoScenario);
  ASSERT_TRUE(doc.Change(QStringLiteral("改"), [&] { doc.model().Lq7General[4].Loyal = 7; }));
  test::WriteBytes(dir / "junk.lq7", Bytes(64, 0x41));
  Bytes mz(100, 0);
  mz[0] = 'M';
  mz[1] = 'Z';
  test::WriteBytes(dir / "other.exe", mz);
  const struct {
    fs::path file;
    DocumentError::Kind kind;
  } cases[] = {{dir / "junk.lq7", DocumentError::Kind::NotAGameFile},
               {dir / "other.exe", DocumentError::Kind::Refused},
               {dir / "missing.lq7", DocumentError::Kind::Failed},
               {dir.path(), DocumentError::Kind::Failed}};
  for (const auto& c : cases) {
    try {
      doc.Open(c.file);
      ADD_FAILURE() << PathText(c.file) << " opened";
    } catch (const DocumentError& e) {
      EXPECT_EQ(e.kind(), c.kind) << PathText(c.file) << ": " << e.what();
    }
    EXPECT_EQ(doc.mode(), kModeScenario);
    EXPECT_EQ(doc.path(), dir / demo::kDemoScenario);
    EXPECT_EQ(doc.model().Lq7General[4].Loyal, 7);
    EXPECT_TRUE(doc.modified());
    EXPECT_EQ(doc.undoStack().count(), 1);
  }
}

TEST_F(DocumentTest, SaveAsWritesTheNewFileWhichThenIsTheOpenOne) {
  doc.Open(dir / demo::kDemoSavePlain);
  const Bytes original = test::ReadBytes(dir / demo::kDemoSavePlain);
  ASSERT_TRUE(doc.Change(QStringLiteral("改"), [&] { doc.model().Lq7GeneralSave[3].Loyal = 9; }));
  int renamed = 0;
  QObject::connect(&doc, &DataDocument::pathChanged, [&] { ++renamed; });

  doc.SaveAs(dir / "Save_new.lq7");

  EXPECT_EQ(renamed, 1);
  EXPECT_EQ(doc.path(), dir / "Save_new.lq7");
  EXPECT_FALSE(doc.modified());
  EXPECT_EQ(test::ReadBytes(dir / demo::kDemoSavePlain), original);
  auto reread = std::make_unique<DataModel>();
  ASSERT_TRUE(ReadLq7Data(*reread, dir / "Save_new.lq7"));
  EXPECT_EQ(reread->Lq7GeneralSave[3].Loyal, 9);
}

TEST_F(DocumentTest, ReloadReadsTheFileAgainAndForgetsTheEdits) {
  doc.Open(dir / demo::kDemoScenario);
  const int loyal = doc.model().Lq7General[2].Loyal;
  ASSERT_TRUE(doc.Change(QStringLiteral("改"), [&] { doc.model().Lq7General[2].Loyal = loyal == 1 ? 2 : 1; }));
  doc.Reload();
  EXPECT_EQ(doc.model().Lq7General[2].Loyal, loyal);
  EXPECT_FALSE(doc.modified());
  EXPECT_EQ(doc.undoStack().count(), 0);
}

// Nothing can be saved while nothing is open, and the old scenario kind never.
TEST_F(DocumentTest, WhatCannotBeSaved) {
  EXPECT_FALSE(doc.isOpen());
  EXPECT_FALSE(doc.canSave());
  doc.Open(dir / demo::kDemoScenarioOld);
  EXPECT_FALSE(doc.canSave());
  const Bytes before = test::ReadBytes(dir / demo::kDemoScenarioOld);
  EXPECT_THROW(doc.Save(), DocumentError);
  EXPECT_THROW(doc.SaveAs(dir / "copy.lq7"), DocumentError);
  EXPECT_EQ(test::ReadBytes(dir / demo::kDemoScenarioOld), before);
  EXPECT_FALSE(fs::exists(dir / "copy.lq7"));
}

// A change that adds a part (here a text slot) cannot be an undo step: it
// stays as an unsaved change, and the steps before it, which no longer fit,
// are gone rather than giving back the wrong bytes.
TEST_F(DocumentTest, AChangeNoStepCanDescribeStaysUnsavedAndEndsTheHistory) {
  doc.Open(dir / demo::kDemoExeSmall);
  ASSERT_TRUE(doc.Change(QStringLiteral("一"), [&] { doc.exe().Lq7CityDistance[0].lpArr[1] ^= 1; }));
  ASSERT_EQ(doc.undoStack().count(), 1);
  EXPECT_TRUE(doc.Change(QStringLiteral("二"), [&] { doc.exe().Lq7TextArr.push_back(doc.exe().Lq7TextArr.back()); }));
  EXPECT_EQ(doc.undoStack().count(), 0);
  EXPECT_TRUE(doc.modified());
  EXPECT_EQ(doc.exe().Lq7TextArr.size(), 3485u);
}

}  // namespace
}  // namespace corvane
