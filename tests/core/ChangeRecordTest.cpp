#include "core/ChangeRecord.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include <cstring>
#include <memory>

#include "core/ModelParts.h"
#include "demo/DemoFiles.h"

namespace corvane {
namespace {

// A step keeps the bytes it changed, puts them back on undo and again on redo.
TEST(ChangeRecord, UndoAndRedoGiveBackEveryByte) {
  auto m = demo::MakeDemoModel(kKindSave);
  const auto original = std::make_unique<DataModel>(*m);
  const MemorySnapshot before(ModelParts(*m));

  m->Lq7GeneralSave[5].Loyal = 1;                      // one byte
  std::swap(m->Lq7GeneralSave[41], m->Lq7GeneralSave[46]);  // two whole records
  m->Lq7ItemsSave[99].Price ^= 0x5A;                   // the last record of its array
  m->SecStream.resize(m->SecStream.size() + 10, 0xAB);  // the byte image grows
  const auto changed = std::make_unique<DataModel>(*m);

  const ChangeRecord step = ChangeRecord::Between(before, ModelParts(*m));
  ASSERT_FALSE(step.empty());
  step.Undo(ModelParts(*m));
  EXPECT_EQ(0, std::memcmp(&m->Lq7FileHead, &original->Lq7FileHead,
                           sizeof(DataModel) - offsetof(DataModel, Lq7FileHead)));
  EXPECT_EQ(m->SecStream, original->SecStream);
  step.Redo(ModelParts(*m));
  EXPECT_EQ(0, std::memcmp(&m->Lq7FileHead, &changed->Lq7FileHead,
                           sizeof(DataModel) - offsetof(DataModel, Lq7FileHead)));
  EXPECT_EQ(m->SecStream, changed->SecStream);
}

TEST(ChangeRecord, NothingChangedIsAnEmptyStep) {
  auto m = demo::MakeDemoModel(kKindScenario);
  const MemorySnapshot before(ModelParts(*m));
  EXPECT_TRUE(ChangeRecord::Between(before, ModelParts(*m)).empty());
}

// A step of one field keeps a few bytes, never a copy of the model: a
// hundred of them stay far below a megabyte.
TEST(ChangeRecord, AStepKeepsOnlyWhatChanged) {
  auto m = demo::MakeDemoModel(kKindSave);
  std::size_t kept = 0;
  for (int i = 0; i < 100; ++i) {
    const MemorySnapshot before(ModelParts(*m));
    m->Lq7GeneralSave[i].Loyal = static_cast<std::uint8_t>(m->Lq7GeneralSave[i].Loyal + 1);
    const ChangeRecord step = ChangeRecord::Between(before, ModelParts(*m));
    ASSERT_EQ(step.runs().size(), 1u);
    EXPECT_EQ(step.runs()[0].after.size(), 1u);
    kept += step.keptBytes();
  }
  EXPECT_LT(kept, 100u * 1024u);
}

// Changes a few bytes apart are kept as one run; far apart as two.
TEST(ChangeRecord, NearChangesJoinFarChangesStayApart) {
  std::vector<std::uint8_t> bytes(1000, 0);
  std::vector<MemoryPart> parts{{std::span<std::uint8_t>(bytes)}};
  const MemorySnapshot before(parts);
  bytes[100] = 1;
  bytes[110] = 1;
  bytes[900] = 1;
  const ChangeRecord step = ChangeRecord::Between(before, parts);
  ASSERT_EQ(step.runs().size(), 2u);
  EXPECT_EQ(step.runs()[0].offset, 100u);
  EXPECT_EQ(step.runs()[0].after.size(), 11u);
  EXPECT_EQ(step.runs()[1].offset, 900u);
  EXPECT_EQ(step.runs()[1].after, (Bytes{1}));
}

}  // namespace
// Parts added or removed cannot be described by runs inside the parts: the
// record is refused, never one that would give back the wrong bytes.
TEST(ChangeRecord, APartAddedOrRemovedIsRefused) {
  Bytes a{1, 2, 3}, b{4, 5}, c{6};
  const std::vector<MemoryPart> two{{{}, &a}, {{}, &b}};
  const MemorySnapshot before(two);
  const std::vector<MemoryPart> three{{{}, &a}, {{}, &b}, {{}, &c}};
  EXPECT_THROW((void)ChangeRecord::Between(before, three), std::logic_error);
  const std::vector<MemoryPart> one{{{}, &a}};
  EXPECT_THROW((void)ChangeRecord::Between(before, one), std::logic_error);
  b.push_back(9);  // a part that grew is still one part
  EXPECT_EQ(ChangeRecord::Between(before, two).runs().size(), 1u);
}

}  // namespace corvane
