/*
 * Turns the executable's tables into lists of text cells for display and comparison. Each builder
 * sets its columns, then adds one row per record whose caption is the record index and whose
 * subItems fill the columns from the second on, so the order of the cells has to follow the order
 * of the columns. Numbers become names through BaseName and NameOrNumber, which fall back on the
 * number when the name list is too short. The builders read the executable and change nothing in
 * it.
 */
#include "exe/ExeLists.h"

#include <cstdio>

#include "exe/BasePackage.h"
#include "exe/ExeTexts.h"

namespace corvane {

namespace {

ListColumn Text(const char* caption, int width = 0) { return {caption, kColText, width}; }
ListColumn Number(const char* caption, int width = 0) { return {caption, kColNumber, width}; }

// The caption fills column 0, so subItems[0] belongs to columns[1].
ListRow Row(std::size_t index) { return ListRow{std::to_string(index), {}}; }

}  // namespace

std::string SlotOffsetText(std::int64_t offset) {
  // A 64-bit value needs at most 16 digits and the NUL, which fits. Offset 4096 gives 00001000;
  // larger offsets widen the text and are not cut.
  char buf[20];
  std::snprintf(buf, sizeof buf, "%08llX", static_cast<unsigned long long>(offset));
  return buf;
}

std::string BaseName(const NameSources& names, int base) {
  // The sign is tested before the cast, since a negative number would turn into a huge index. With
  // three names, base 3 gives the text 3.
  if (base >= 0 && static_cast<std::size_t>(base) < names.CityNames.size())
    return names.CityNames[static_cast<std::size_t>(base)];
  return std::to_string(base);
}

std::string NameOrNumber(const std::vector<std::string>& list, std::uint32_t id, bool emptyElse) {
  if (id < list.size()) return list[id];
  return emptyElse ? std::string() : std::to_string(id);
}

// Filling starts at the present size, so names already there stay. A list of 998 generals gains
// the entries 998 and 999; a full list is unchanged.
void PadRewardNames(NameSources& names) {
  while (names.GenNameList.size() < 1000) names.GenNameList.push_back(std::to_string(names.GenNameList.size()));
  while (names.ItemNameList.size() < 100) names.ItemNameList.push_back(std::to_string(names.ItemNameList.size()));
}

ListTable TextToLst(const ExeData& exe, const CodePages& cp) {
  ListTable t;
  t.columns = {Number("编号"), Text("偏移地址", 80), Text("描述", 400), Number("长度", 40), Text("修改", 40)};
  // Slots lie back to back, so each offset is the base plus the lengths before it. With base 1000
  // and lengths 8 and 16, the slots start at 1000 and 1008.
  std::int64_t at = exe.textBase;
  for (std::size_t k = 0; k < exe.Lq7TextArr.size(); ++k) {
    const TLq7Text& slot = exe.Lq7TextArr[k];
    ListRow r = Row(k);
    // The marks may be fewer than the slots; a slot without a mark counts as not edited.
    const bool edited = k < exe.textEdited.size() && exe.textEdited[k];
    r.subItems = {SlotOffsetText(at), SlotText(slot, cp), std::to_string(SlotRoom(slot)), edited ? "○" : ""};
    t.rows.push_back(std::move(r));
    // The offset moves on by the whole Len, while the length column shows what SlotRoom gives for
    // the slot.
    at += slot.Len;
  }
  return t;
}

ListTable CityNearToLst(const ExeData& exe, const NameSources& names) {
  ListTable t;
  t.columns = {Number("编号"), Text("据点")};
  for (int k = 1; k <= kNearEntries; ++k) {
    const std::string n = std::to_string(k);
    t.columns.push_back({"据点" + n, kColText, 0});
    // With the base column, each neighbour takes six columns. The six cells pushed per neighbour
    // below must keep this order.
    for (const char* f : {"_2", "_3", "_4", "_X", "_Y"}) t.columns.push_back({"lp" + n + f, kColNumber, 0});
  }
  // 255 in a byte and 65535 in a word are shown as an empty cell.
  const auto byteText = [](std::uint8_t v) { return v == 255 ? std::string() : std::to_string(v); };
  const auto wordText = [](std::uint16_t v) { return v == 65535 ? std::string() : std::to_string(v); };
  for (int i = 0; i < kExeBaseCount; ++i) {
    ListRow r = Row(static_cast<std::size_t>(i));
    r.subItems.push_back(BaseName(names, i));
    for (const TLq7_CityNearItem& e : exe.Lq7CityNear[static_cast<std::size_t>(i)].CityNear) {
      // 255 is tested before the lookup, as BaseName would otherwise return a text for it.
      r.subItems.push_back(e.base == 255 ? std::string() : BaseName(names, e.base));
      r.subItems.push_back(byteText(e.lp2));
      r.subItems.push_back(byteText(e.lp3));
      r.subItems.push_back(byteText(e.lp4));
      r.subItems.push_back(wordText(e.X));
      r.subItems.push_back(wordText(e.Y));
    }
    t.rows.push_back(std::move(r));
  }
  return t;
}

// The table is a parameter because two tables of the executable share this layout. Row i starts
// with its own base's name, so the value for base j is subItems[j + 1].
ListTable CityDistanceToLst(const std::array<TLq7_CityDistance, kExeBaseCount>& table, const NameSources& names) {
  ListTable t;
  t.columns = {Number("编号"), Text("据点")};
  for (int j = 0; j < kExeBaseCount; ++j) t.columns.push_back({BaseName(names, j), kColNumber, 0});
  for (int i = 0; i < kExeBaseCount; ++i) {
    ListRow r = Row(static_cast<std::size_t>(i));
    r.subItems.push_back(BaseName(names, i));
    for (std::uint8_t v : table[static_cast<std::size_t>(i)].lpArr) r.subItems.push_back(std::to_string(v));
    t.rows.push_back(std::move(r));
  }
  return t;
}

ListTable CityMoveToLst(const ExeData& exe, const NameSources& names) {
  ListTable t;
  t.columns = {Number("编号"), Text("据点")};
  // Rows and columns stop at kExeCityCount, and BaseName is given the same index, so cities are
  // the first entries of the base numbering.
  for (int j = 0; j < kExeCityCount; ++j) t.columns.push_back({BaseName(names, j), kColNumber, 0});
  for (int i = 0; i < kExeCityCount; ++i) {
    ListRow r = Row(static_cast<std::size_t>(i));
    r.subItems.push_back(BaseName(names, i));
    for (std::uint8_t v : exe.Lq7CityMove[static_cast<std::size_t>(i)].lpArr) r.subItems.push_back(std::to_string(v));
    t.rows.push_back(std::move(r));
  }
  return t;
}

ListTable CityAscriptionToLst(const ExeData& exe, const NameSources& names) {
  ListTable t;
  t.columns = {Number("编号"), Text("据点"), Text("归属")};
  for (int i = 0; i < kExeBaseCount; ++i) {
    ListRow r = Row(static_cast<std::size_t>(i));
    const std::uint8_t to = exe.Lq7CityAscription[static_cast<std::size_t>(i)].CityID;
    // An owner of 255 leaves the cell empty; another value is looked up as a base.
    r.subItems = {BaseName(names, i), to == 255 ? std::string() : BaseName(names, to)};
    t.rows.push_back(std::move(r));
  }
  return t;
}

ListTable ItemGenToLst(const ExeData& exe, const NameSources& names) {
  ListTable t;
  t.columns = {Number("编号"), Text("武将编号"), Text("宝物编号")};
  for (std::size_t i = 0; i < exe.Lq7ItemGen.size(); ++i) {
    ListRow r = Row(i);
    // An ID past the end of its name list is shown as the number, unlike the ruler in
    // PowerUIToLst.
    r.subItems = {NameOrNumber(names.GenNameList, exe.Lq7ItemGen[i].GenID),
                  NameOrNumber(names.ItemNameList, exe.Lq7ItemGen[i].ItemID)};
    t.rows.push_back(std::move(r));
  }
  return t;
}

ListTable MenuToLst(const ExeData& exe) {
  ListTable t;
  t.columns = {Number("编号"), Text("名称"), Number("宽度"), Number("左右居中"), Number("上下居中")};
  // kMenuNames has kMemuInfoCount entries, so longer data is cut there. An empty table gives a
  // list without rows.
  for (std::size_t i = 0; i < exe.Lq7MemuInfo.size() && i < kMemuInfoCount; ++i) {
    const TLq7_MemuInfo& m = exe.Lq7MemuInfo[i];
    ListRow r = Row(i);
    r.subItems = {kMenuNames[i], std::to_string(m.lp4), std::to_string(m.lp8), std::to_string(m.lp12)};
    t.rows.push_back(std::move(r));
  }
  return t;
}

ListTable PowerUIToLst(const ExeData& exe, const NameSources& names) {
  ListTable t;
  t.columns = {Number("编号"),  Text("君主"),   Number("势力颜色"), Number("坐标X"),
               Number("坐标Y"), Number("lp16"), Number("剧本")};
  for (std::size_t i = 0; i < exe.Lq7PowerUI.size(); ++i) {
    const TLq7_PowerUI& p = exe.Lq7PowerUI[i];
    ListRow r = Row(i);
    // The last argument leaves the cell empty when the name list has no entry for the ruler.
    r.subItems = {NameOrNumber(names.GenNameList, p.GenID, true),
                  std::to_string(p.PowerColor),
                  std::to_string(p.X),
                  std::to_string(p.Y),
                  std::to_string(p.lp16),
                  std::to_string(i / kPowerUIGroupSize)};
    t.rows.push_back(std::move(r));
  }
  return t;
}

ListTable PatchesToLst(const ExeData& exe) {
  ListTable t;
  t.columns = {Number("编号"), Text("补丁"), Text("状态"), Text("偏移地址"), Text("字节")};
  for (std::size_t i = 0; i < kPatchSwitches.size(); ++i) {
    const PatchSwitch& s = kPatchSwitches[i];
    // The block number of a switch indexes both kPatchBlocks and patchBytes, while the row number
    // is the switch's own. Only the first b.size bytes of the stored block are shown.
    const PatchBlock& b = kPatchBlocks[static_cast<std::size_t>(s.block)];
    ListRow r = Row(i);
    r.subItems = {
        s.caption, PatchStateText(GetPatchState(exe, static_cast<int>(i))), SlotOffsetText(b.offset),
        HexBytes(std::span(exe.patchBytes[static_cast<std::size_t>(s.block)]).first(static_cast<std::size_t>(b.size)))};
    t.rows.push_back(std::move(r));
  }
  return t;
}

}  // namespace corvane
