/*
 * Checks that OpenReservedItems turns aType 0xFF into 0 in slots 42 to 49 and returns how many
 * slots it changed, working on the scenario table in mode 0 and the save table in mode 1.
 */
#include "ops/ItemPatch.h"

#include <gtest/gtest.h>

#include <span>

#include "tests/ops/OpsFixtures.h"

namespace corvane {
namespace {

TEST(ReservedItems, ClosedSlotsOpenOnceAndOthersAreLeftAlone) {
  for (int mode : {0, 1}) {
    auto m = test::BlankModel(mode);
    const std::span<TLq7Items> items =
        mode == 0 ? std::span<TLq7Items>(m->Lq7Items) : std::span<TLq7Items>(m->Lq7ItemsSave);
    for (int i = 0; i < static_cast<int>(items.size()); ++i) items[i].aType = 0xFF;
    items[44].aType = 3;  // already open: not counted
    // Eight slots less slot 44, which already holds 3, make 7; the second call finds nothing left
    // at 0xFF and returns 0.
    EXPECT_EQ(OpenReservedItems(*m), 7);
    for (int i = 42; i <= 49; ++i) EXPECT_EQ(items[i].aType, i == 44 ? 3 : 0) << i;
    EXPECT_EQ(items[41].aType, 0xFF);  // outside the reserved slots
    if (mode == 1) {
      EXPECT_EQ(items[50].aType, 0xFF);
    }
    EXPECT_EQ(OpenReservedItems(*m), 0);
  }
}

TEST(ReservedItems, OtherModesOpenNothing) {
  auto m = test::BlankModel(0);
  m->Lq7Items[42].aType = 0xFF;
  m->SecMode = 3;
  EXPECT_EQ(OpenReservedItems(*m), 0);
  EXPECT_EQ(m->Lq7Items[42].aType, 0xFF);
}

}  // namespace
}  // namespace corvane
