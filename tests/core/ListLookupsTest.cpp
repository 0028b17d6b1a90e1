/*
 * Pins how stored values, list positions and shown texts turn into one another, both for name
 * lists and for combo box items.
 */
#include "core/ListLookups.h"

#include <gtest/gtest.h>

namespace corvane {
namespace {

TEST(ListLookups, GetListNameFollowsTheDisplayRule) {
  std::vector<std::string> names;
  // The empty prefix makes each entry its own number, so 92 comes from the list and 120, past its
  // end, from the fallback to digits.
  FillStlNum("", 93, names);
  struct Case {
    std::int64_t value;
    std::string text;
  } cases[] = {{0, "0"}, {92, "92"}, {120, "120"}, {255, "无"}, {65535, "无"}, {4294967295LL, "无"}, {-1, "无"},
               {4294967296LL, "4294967296"}};
  for (const Case& c : cases) EXPECT_EQ(GetListName(names, "无", c.value), c.text) << c.value;
  // A list long enough to reach 255 names it.
  FillStlNum("n", 300, names);
  EXPECT_EQ(GetListName(names, "无", 255), "n255");
}

TEST(ListLookups, FillStlNumKeepsExistingEntries) {
  std::vector<std::string> names{"a", "b"};
  FillStlNum("特技", 4, names);
  EXPECT_EQ(names, (std::vector<std::string>{"a", "b", "特技2", "特技3"}));
}

TEST(ListLookups, ComboItemsAndFieldValuesMapBothWays) {
  // The last of the 43 items, index 42, stands for the none value.
  EXPECT_EQ(ValueToItemIndex(65535, 43, 65535), 42);
  EXPECT_EQ(ValueToItemIndex(50, 43, 255), -1);
  EXPECT_EQ(ValueToItemIndex(41, 43, 255), 41);
  EXPECT_EQ(ItemIndexToValue(42, 43, 65535, 7), 65535);
  EXPECT_EQ(ItemIndexToValue(-1, 43, 65535, 7), 7);
  EXPECT_EQ(ItemIndexToValue(3, 43, 65535, 7), 3);
}

}  // namespace
}  // namespace corvane
