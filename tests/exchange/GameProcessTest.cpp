// The game process seam and the assignment writes against the stand-in game,
// a child of the test holding known generals at the game's offsets.

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <windows.h>
#endif

#include "core/DataModel.h"
#include "exchange/GameProcess.h"
#include "exchange/GenSet.h"
#include "tests/core/TestFiles.h"
#include "tests/exchange/ExchangeFixtures.h"
#include "tests/exchange/FakeGameProcess.h"

namespace corvane::test {
namespace {

// Records in a dump lie 400 bytes apart, so record 60 at offset 148 is read from byte 24148. The
// bytes are copied out with memcpy because a byte block promises no alignment for a 32-bit read.
// Nothing checks the range, so the dump must hold the whole record.
std::uint32_t U32(const Bytes& block, std::size_t record, std::size_t offset) {
  std::uint32_t v = 0;
  std::memcpy(&v, block.data() + record * 400 + offset, 4);
  return v;
}
std::uint8_t U8(const Bytes& block, std::size_t record, std::size_t offset) { return block[record * 400 + offset]; }

class GameProcessTest : public ::testing::Test {
 protected:
  // The result of the search is dropped on purpose: callers judge by the PID and MBaseAddr left in
  // the returned info. One name serves for both the process and its main module.
  TProcessInfo Find(const std::string& name) {
    TProcessInfo info;
    InitGameProcess(info);
    (void)FindGameProcess(info, name, name);
    return info;
  }
  // Locals of a test body are destroyed before the fixture's members, so a game started in a test
  // is gone before the directory holding its program file.
  TempDir dir_;
  std::string name_ = UniqueGameName();
};

TEST_F(GameProcessTest, InitSetsTheGameNames) {
  TProcessInfo info;
  // Stale values are put in first, so the checks below show that InitGameProcess clears them
  // rather than finding them empty already.
  info.PID = 5;
  info.PFileName = "x";
  InitGameProcess(info);
  EXPECT_EQ(info.PID, 0u);
  EXPECT_EQ(info.PName, "tev07pk.exe");
  EXPECT_EQ(info.MName, "tev07pk.exe");
  EXPECT_EQ(info.MBaseAddr, 0u);
  EXPECT_TRUE(info.PFileName.empty());
}

TEST_F(GameProcessTest, FindsTheGameAndReadsItsGeneralsAndScenarioName) {
  FakeGameProcess game(FakeGameCopy(dir_.path(), name_));
  const TProcessInfo info = Find(name_);
  ASSERT_EQ(info.PID, game.pid());
  ASSERT_EQ(info.MBaseAddr, game.base());

  MemoryGenerals gens{};
  GameScenarioName name{};
  ReadGameGenerals(info, gens, name);
  EXPECT_EQ(gens[0].SurName[0], 0xA5);
  EXPECT_EQ(gens[0].SurName[1], 0xD2);
  // The PowID values expected throughout these tests equal the record index modulo 47: 123 gives
  // 29, 61 gives 14, 100 gives 6 and 199 gives 11.
  EXPECT_EQ(gens[123].PowID, 29u);
  EXPECT_EQ(gens[123].TheCity, 39u);
  EXPECT_EQ(gens[123].LocalCity, 40u);
  EXPECT_EQ(gens[199].b1, 0xFFFFFFFFu);
  EXPECT_EQ(gens[5].GovernV, 65);
  EXPECT_EQ(GameScenarioText(name, kCp), "TESTSCEN");
  const ListTable t = GenSetToLst(gens, TestNames());
  ASSERT_EQ(t.rows.size(), 200u);
  // The list shows index 123 under the number 923, which is 800 higher.
  EXPECT_EQ(t.rows[123].caption, "923");
  EXPECT_EQ(t.rows[123].subItems[0], "甲123");
  EXPECT_EQ(t.rows[123].subItems[1], "29");
  EXPECT_EQ(t.rows[199].subItems[1], "11");
  EXPECT_EQ(t.rows[199].subItems[4], "");  // status 4294967295
  EXPECT_EQ(t.rows[198].subItems[4], "死亡");
}

TEST_F(GameProcessTest, TheRealNameIsFoundInCapitals) {
  // Declared before the game, the lock is also released after it, since locals are destroyed in
  // reverse order. This test uses the real file name instead of the fixture's own one.
  RealNameLock lock;
  FakeGameProcess game(FakeGameCopy(dir_.path(), "TEV07PK.EXE"));
  TProcessInfo info;
  InitGameProcess(info);
  // InitGameProcess fills in the names in small letters while the program file is in capitals, so
  // the match has to ignore case.
  EXPECT_EQ(FindGameProcess(info, info.PName, info.MName), game.base());
  EXPECT_EQ(info.PID, game.pid());
}

TEST_F(GameProcessTest, OfTwoGamesTheFirstIsUsed) {
  const auto program = FakeGameCopy(dir_.path(), name_);
  FakeGameProcess first(program);
  FakeGameProcess second(program);
  const TProcessInfo info = Find(name_);
  // First means the lower PID, not the earlier start: a system may hand the second process a lower
  // number. The base address must then come from that same process.
  EXPECT_EQ(info.PID, std::min(first.pid(), second.pid()));
  EXPECT_EQ(info.MBaseAddr, first.pid() < second.pid() ? first.base() : second.base());
}

TEST_F(GameProcessTest, AMainModuleOfAnotherNameIsNotFound) {
#ifdef _WIN32
  GTEST_SKIP() << "on Windows a process is known by the name of its main module's file";
#endif
  // Under Wine the name is in argv[0]; the image mapped is another file.
  FakeGameProcess game(FakeGameCopy(dir_.path(), "other-" + name_ + ".bin"), name_);
  TProcessInfo info;
  InitGameProcess(info);
  EXPECT_EQ(FindGameProcess(info, name_, name_), 0u);
  // The PID stays set although the module was not found, so a PID alone does not prove that the
  // game can be read; the base address must be nonzero too.
  EXPECT_EQ(info.PID, game.pid());
}

TEST_F(GameProcessTest, NoGameRunning) {
  const TProcessInfo info = Find(name_);
  EXPECT_EQ(info.PID, 0u);
  EXPECT_EQ(info.MBaseAddr, 0u);
}

TEST_F(GameProcessTest, AFailedReadLeavesTheArrayAsItWas) {
  FakeGameProcess game(FakeGameCopy(dir_.path(), name_));
  const TProcessInfo info = Find(name_);
  // The memory goes away only after Find, so info still carries a PID and base address that were
  // right a moment ago and the failure comes from the read itself.
  game.Unmap();
  MemoryGenerals gens{};
  // Marks in the array and in the name show whether a failed read touched either of them. Record 0
  // stays zero as well, so no partly read block is handed over.
  gens[3].PowID = 77;
  GameScenarioName name{};
  name[0] = 'X';
  try {
    ReadGameGenerals(info, gens, name);
    FAIL() << "read of unmapped memory succeeded";
  } catch (const GameProcessError& e) {
    EXPECT_NE(std::string(e.what()).find("读取游戏进程"), std::string::npos) << e.what();
  }
  EXPECT_EQ(gens[3].PowID, 77u);
  EXPECT_EQ(gens[0].SurName[0], 0);
  EXPECT_EQ(name[0], 'X');
}

TEST_F(GameProcessTest, AGameThatExitedIsReported) {
  FakeGameProcess game(FakeGameCopy(dir_.path(), name_));
  const TProcessInfo info = Find(name_);
  // The game is ended after Find, which leaves info with the PID of a process that is gone.
  game.Stop();
  MemoryGenerals gens{};
  try {
    // Opening and writing both stand inside the try, so the test accepts the error from whichever
    // of the two notices first that the game has ended.
    GameMemory mem(info.PID);
    (void)WriteGameLoyalty(mem, info.MBaseAddr, gens, {});
    FAIL() << "write into an ended game succeeded";
  } catch (const GameProcessError& e) {
    EXPECT_NE(std::string(e.what()).find("已退出"), std::string::npos) << e.what();
  }
}

// One system error number and a piece of text that the message for it must contain; name becomes
// the suffix of the test's name, so it may hold only letters, digits and underscores.
struct AccessCase {
  const char* name;
  int error;
  const char* says;
};

class GameAccessMessageTest : public ::testing::TestWithParam<AccessCase> {};

TEST_P(GameAccessMessageTest, NamesTheCauseAndTheRemedy) {
  const std::string m = GameAccessMessage(42, GetParam().error, "读取");
  EXPECT_NE(m.find("PID 42"), std::string::npos) << m;
  EXPECT_NE(m.find(GetParam().says), std::string::npos) << m;
}

// The error numbers are those of the platform, so each platform has its own list.
// ERROR_NOT_ENOUGH_MEMORY is 8, which is the number the "Other" case expects to see in the text.
INSTANTIATE_TEST_SUITE_P(Errors, GameAccessMessageTest,
#ifdef _WIN32
                         ::testing::Values(AccessCase{"Denied", ERROR_ACCESS_DENIED, "管理员"},
                                           AccessCase{"Exited", ERROR_INVALID_PARAMETER, "已退出"},
                                           AccessCase{"BadAddress", ERROR_PARTIAL_COPY, "不可访问"},
                                           AccessCase{"Other", ERROR_NOT_ENOUGH_MEMORY, "系统错误 8"}),
#else
                         ::testing::Values(AccessCase{"Denied", EPERM, "kernel.yama.ptrace_scope"},
                                           AccessCase{"DeniedToo", EACCES, "同一用户"},
                                           AccessCase{"Exited", ESRCH, "已退出"},
                                           AccessCase{"BadAddress", EFAULT, "不可访问"}),
#endif
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GameProcessTest, TheAssignmentIsWrittenWhereSurnamesMatch) {
  FakeGameProcess game(FakeGameCopy(dir_.path(), name_));
  const TProcessInfo info = Find(name_);
  MemoryGenerals gens{};
  GameScenarioName name{};
  // The array is a copy of the game's records. The edits below change only this copy until
  // WriteGameAssignment compares it with the game and writes.
  ReadGameGenerals(info, gens, name);
  gens[60].PowID = 7;
  gens[60].TheCity = 3;
  gens[60].LocalCity = 5;
  gens[60].b1 = 1;
  gens[61].PowID = 9;  // another general stands there now: not written
  gens[61].SurName[1] = 0x41;
  gens[62].PowID = 11;  // 在野: written, loyalty untouched
  gens[62].b1 = 4;
  gens[10].PowID = 12;  // an old general, option off
  gens[198].PowID = 13;  // status 8
  gens[199].PowID = 14;  // status 4294967295

  GameMemory mem(info.PID);
  // Of the 200 records, 50 are old generals and are left out by the last option. Of the other 150,
  // record 61 fails the surname comparison and 198 and 199 are refused for their status, which
  // leaves 147.
  EXPECT_EQ(WriteGameAssignment(mem, info.MBaseAddr, gens, {true, 99, false}), 147);
  // The checks read the game's own memory back through a dump, so they do not depend on what the
  // array says.
  const Bytes block = game.Dump(dir_ / "block");
  // This has to be an ASSERT, because U32 and U8 index into the block unchecked; 200 records of
  // 400 bytes make 80000.
  ASSERT_EQ(block.size(), 80000u);
  // The five written fields lie at 148 (PowID), 152 (TheCity), 156 (LocalCity), 160 (b1) and 172
  // (Loyal).
  EXPECT_EQ(U32(block, 60, 148), 7u);
  EXPECT_EQ(U32(block, 60, 152), 3u);
  EXPECT_EQ(U32(block, 60, 156), 5u);
  EXPECT_EQ(U32(block, 60, 160), 1u);
  EXPECT_EQ(U8(block, 60, 172), 99);
  // The loyalty is also stored in the caller's array, so the array and the game agree after the
  // write.
  EXPECT_EQ(gens[60].Loyal, 99);
  // The game keeps its own 14, not the 9 from the array: a surname mismatch skips the whole
  // record, loyalty included.
  EXPECT_EQ(U32(block, 61, 148), 14u);
  EXPECT_EQ(U8(block, 61, 172), 50);
  EXPECT_EQ(gens[61].Loyal, 50);
  EXPECT_EQ(U32(block, 62, 148), 11u);
  EXPECT_EQ(U32(block, 62, 160), 4u);
  EXPECT_EQ(U8(block, 62, 172), 50);
  EXPECT_EQ(U32(block, 10, 148), 10u);
  EXPECT_EQ(U8(block, 10, 172), 50);
  EXPECT_EQ(U32(block, 198, 148), 10u);
  EXPECT_EQ(U32(block, 199, 148), 11u);
  // Nothing outside the five fields changed.
  EXPECT_EQ(U8(block, 60, 200), 80);
  EXPECT_EQ(U8(block, 60, 9), '6');
}

TEST_F(GameProcessTest, OldGeneralsAreWrittenWithTheOption) {
  FakeGameProcess game(FakeGameCopy(dir_.path(), name_));
  const TProcessInfo info = Find(name_);
  MemoryGenerals gens{};
  GameScenarioName name{};
  ReadGameGenerals(info, gens, name);
  gens[10].PowID = 12;
  GameMemory mem(info.PID);
  // With old generals included only records 198 and 199 drop out, so 198 of the 200 are written.
  EXPECT_EQ(WriteGameAssignment(mem, info.MBaseAddr, gens, {false, 99, true}), 198);
  const Bytes block = game.Dump(dir_ / "block");
  EXPECT_EQ(U32(block, 10, 148), 12u);
  EXPECT_EQ(U8(block, 10, 172), 50);  // loyalty option off
}

struct LoyaltyCase {
  const char* name;
  bool oldGenerals;
  int written;
  std::uint8_t loyalOf10;
};

// The parameter comes in through WithParamInterface because GameProcessTest is already a
// ::testing::Test; TestWithParam would add a second one.
class GameLoyaltyTest : public GameProcessTest, public ::testing::WithParamInterface<LoyaltyCase> {};

TEST_P(GameLoyaltyTest, ServingGeneralsGetTheLoyaltyWhateverTheirSurnames) {
  FakeGameProcess game(FakeGameCopy(dir_.path(), name_));
  const TProcessInfo info = Find(name_);
  MemoryGenerals gens{};  // no surnames at all: not compared here
  GameMemory mem(info.PID);
  // The array is all zeros, so the status that keeps records 197 to 199 out must be taken from the
  // game. That leaves 150 - 3 = 147 records, or 200 - 3 = 197 with the old generals.
  EXPECT_EQ(WriteGameLoyalty(mem, info.MBaseAddr, gens, {true, 88, GetParam().oldGenerals}), GetParam().written);
  const Bytes block = game.Dump(dir_ / "block");
  EXPECT_EQ(U8(block, 10, 172), GetParam().loyalOf10);
  EXPECT_EQ(U8(block, 100, 172), 88);
  EXPECT_EQ(gens[100].Loyal, 88);
  EXPECT_EQ(U8(block, 197, 172), 50);  // 在野
  EXPECT_EQ(U8(block, 198, 172), 50);
  EXPECT_EQ(U8(block, 199, 172), 50);
  // Still 6, the game's own PowID: the loyalty write leaves the assignment fields alone even
  // though the array holds zeros there.
  EXPECT_EQ(U32(block, 100, 148), 6u);
}

INSTANTIATE_TEST_SUITE_P(Options, GameLoyaltyTest,
                         ::testing::Values(LoyaltyCase{"NewOnly", false, 147, 50},
                                           LoyaltyCase{"WithOldGenerals", true, 197, 88}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace corvane::test
