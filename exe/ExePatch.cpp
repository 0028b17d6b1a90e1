/*
 * Makes patches from two executables and previews or applies them. CellsOf describes each listed
 * value as a Cell that points at its bytes, and everything else works through those cells:
 * MakeExePatch compares them pairwise and adds the changed bytes that no cell covers as runs. For
 * reading, Resolver matches every patch line to a cell, switch or run and judges it against the
 * present bytes without writing. ApplyExePatch writes only after all lines have been resolved, and
 * does so in a copy, so a rejected patch leaves the executable as it was.
 */
#include "exe/ExePatch.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <functional>
#include <map>
#include <type_traits>
#include <unordered_map>

#include "core/CodePage.h"
#include "exe/ExeLists.h"
#include "exe/ExeTexts.h"

namespace corvane {

namespace {

// MakeExePatch writes this name and Resolve looks for it, so changing it would make existing run
// lines unreadable.
constexpr char kRunTable[] = "偏移";
constexpr char kPatchTable[] = "EXE补丁";
// Only read, never produced here: MakeExePatch records a changed patch block by its bytes.
constexpr char kStateField[] = "状态";

// The kind selects how a cell is decoded, encoded and compared. TextOf and Resolve send the kinds
// they do not name to a default branch for texts, so a new kind has to be considered in both.
enum class CellKind : std::uint8_t {
  kNumber,    // unsigned little-endian, 1, 2 or 4 bytes
  kSlotText,  // a text slot: game text, the rest of the slot NUL
  kTitle,     // the title, read as BIG5
  kAnsiText,  // the save path and folder, in the system code page
  kHex,       // a code block, as its bytes
};

// The name list a number is shown from and looked up in.
enum class CellNames : std::uint8_t { kNone, kBase, kGeneral, kItem };

// One cell of the executable's lists, with the bytes it lives in.
struct Cell {
  std::string table, index, field;
  // Points into the ExeData, so writing here changes the executable. Resizing or replacing the
  // vector behind it leaves the span dangling.
  std::span<std::uint8_t> bytes;
  CellKind kind = CellKind::kNumber;
  CellNames names = CellNames::kNone;
  // Stored numbers are unsigned, so the default of -1 matches none of them.
  std::int64_t empty = -1;     // the value the list shows as no text
  bool emptyPastList = false;  // a general the name list lacks shows as no text
  std::size_t room = 0;        // texts: the bytes a text may take
  int slot = -1;               // text slots: the slot's number
  int column = -1;             // a column named after a base: that base's number
};

template <class T>
std::span<std::uint8_t> BytesOf(T& member) {
  return {reinterpret_cast<std::uint8_t*>(&member), sizeof member};
}

// The bytes of a field of a packed record, reached from the record: the field
// may lie unaligned, so no reference to it is ever made.
#define CORVANE_FIELD(rec, field)                                                                        \
  std::span<std::uint8_t>(                                                                               \
      reinterpret_cast<std::uint8_t*>(&(rec)) + offsetof(std::remove_reference_t<decltype(rec)>, field), \
      sizeof((rec).field))

Cell Number(const std::string& table, std::size_t row, std::string field, std::span<std::uint8_t> bytes,
            CellNames names = CellNames::kNone, std::int64_t empty = -1) {
  // The members after empty keep their defaults; callers set column or emptyPastList afterwards
  // where needed.
  return {table, std::to_string(row), std::move(field), bytes, CellKind::kNumber, names, empty};
}

void AddDistance(std::vector<Cell>& c, const char* table, std::span<TLq7_CityDistance> rows, int columns,
                 const NameSources& names) {
  for (std::size_t i = 0; i < rows.size(); ++i)
    for (int j = 0; j < columns; ++j) {
      // The field is the base's name and therefore depends on the name list. The number kept in
      // column lets a line find the cell without it.
      c.push_back(Number(table, i, BaseName(names, j), {&rows[i].lpArr[j], 1}));
      c.back().column = j;
    }
}

// Every cell of the executable's lists, in the order of the comparison.
std::vector<Cell> CellsOf(ExeData& exe, const NameSources& names) {
  // MakeExePatch pairs the cells of two executables by position, so the list must depend only on
  // slot count, table sizes and large(). Table, row and field texts must equal those of the list
  // builders, since patches and comparison use the same captions.
  std::vector<Cell> c;
  for (std::size_t k = 0; k < exe.Lq7TextArr.size(); ++k) {
    TLq7Text& slot = exe.Lq7TextArr[k];
    Cell t{"EXE文本信息", std::to_string(k), "描述", {slot.Text.data(), slot.Text.size()}, CellKind::kSlotText};
    // The limit for a text given without its bytes; the span itself covers the whole slot.
    t.room = static_cast<std::size_t>(SlotRoom(slot));
    t.slot = static_cast<int>(k);
    c.push_back(std::move(t));
  }
  for (std::size_t i = 0; i < exe.Lq7CityNear.size(); ++i) {
    for (int e = 0; e < kNearEntries; ++e) {
      TLq7_CityNearItem& item = exe.Lq7CityNear[i].CityNear[e];
      // Entries count from 1 in the captions, as in CityNearToLst.
      const std::string n = std::to_string(e + 1);
      c.push_back(Number("据点相邻", i, "据点" + n, CORVANE_FIELD(item, base), CellNames::kBase, 255));
      c.push_back(Number("据点相邻", i, "lp" + n + "_2", CORVANE_FIELD(item, lp2), CellNames::kNone, 255));
      c.push_back(Number("据点相邻", i, "lp" + n + "_3", CORVANE_FIELD(item, lp3), CellNames::kNone, 255));
      c.push_back(Number("据点相邻", i, "lp" + n + "_4", CORVANE_FIELD(item, lp4), CellNames::kNone, 255));
      c.push_back(Number("据点相邻", i, "lp" + n + "_X", CORVANE_FIELD(item, X), CellNames::kNone, 65535));
      c.push_back(Number("据点相邻", i, "lp" + n + "_Y", CORVANE_FIELD(item, Y), CellNames::kNone, 65535));
    }
  }
  AddDistance(c, "据点距离（无难所）", exe.Lq7CityDistance, kExeBaseCount, names);
  AddDistance(c, "据点距离（有难所）", exe.Lq7CityTechDistance, kExeBaseCount, names);
  for (std::size_t i = 0; i < exe.Lq7CityMove.size(); ++i)
    for (int j = 0; j < kExeCityCount; ++j) {
      c.push_back(Number("城市移动回合", i, BaseName(names, j), {&exe.Lq7CityMove[i].lpArr[j], 1}));
      c.back().column = j;
    }
  for (std::size_t i = 0; i < exe.Lq7CityAscription.size(); ++i)
    c.push_back(Number("据点归属", i, "归属", CORVANE_FIELD(exe.Lq7CityAscription[i], CityID), CellNames::kBase, 255));
  // In a smaller executable these cells do not exist, so a line for them ends in Missing, which
  // says why.
  if (exe.large()) {
    for (std::size_t i = 0; i < exe.Lq7ItemGen.size(); ++i) {
      c.push_back(Number("AI宝物赏赐", i, "武将编号", CORVANE_FIELD(exe.Lq7ItemGen[i], GenID), CellNames::kGeneral));
      c.push_back(Number("AI宝物赏赐", i, "宝物编号", CORVANE_FIELD(exe.Lq7ItemGen[i], ItemID), CellNames::kItem));
    }
    // The bounds follow MenuToLst. ExeBlocks has to run before this function, because it gives the
    // UI lists their size and would move the records these spans point at.
    for (std::size_t i = 0; i < exe.Lq7MemuInfo.size() && i < kMemuInfoCount; ++i) {
      TLq7_MemuInfo& m = exe.Lq7MemuInfo[i];
      c.push_back(Number("UI列表调整", i, "宽度", CORVANE_FIELD(m, lp4)));
      c.push_back(Number("UI列表调整", i, "左右居中", CORVANE_FIELD(m, lp8)));
      c.push_back(Number("UI列表调整", i, "上下居中", CORVANE_FIELD(m, lp12)));
    }
    for (std::size_t i = 0; i < exe.Lq7PowerUI.size(); ++i) {
      TLq7_PowerUI& p = exe.Lq7PowerUI[i];
      Cell ruler = Number("剧本选择势力图", i, "君主", CORVANE_FIELD(p, GenID), CellNames::kGeneral);
      // Matches PowerUIToLst, which leaves a ruler without a name entry empty.
      ruler.emptyPastList = true;
      c.push_back(std::move(ruler));
      c.push_back(Number("剧本选择势力图", i, "势力颜色", CORVANE_FIELD(p, PowerColor)));
      c.push_back(Number("剧本选择势力图", i, "坐标X", CORVANE_FIELD(p, X)));
      c.push_back(Number("剧本选择势力图", i, "坐标Y", CORVANE_FIELD(p, Y)));
      c.push_back(Number("剧本选择势力图", i, "lp16", CORVANE_FIELD(p, lp16)));
    }
  }
  for (std::size_t i = 0; i < kPatchSwitches.size(); ++i) {
    const auto block = static_cast<std::size_t>(kPatchSwitches[i].block);
    // Only the part of the buffer that belongs to the block is a cell, so the expected byte count
    // in a patch is the block's size.
    c.push_back(
        {kPatchTable, std::to_string(i), "字节",
         std::span<std::uint8_t>(exe.patchBytes[block]).first(static_cast<std::size_t>(kPatchBlocks[block].size)),
         CellKind::kHex});
  }
  Cell title{"游戏标题", "", "标题名", CORVANE_FIELD(exe.Lq7Title, Title), CellKind::kTitle};
  // One byte less than the field, so a NUL always follows the longest title.
  title.room = sizeof exe.Lq7Title.Title - 1;
  c.push_back(std::move(title));
  Cell path{"游戏保存路径", "", "保存路径", CORVANE_FIELD(exe.Lq7SavePath, Path), CellKind::kAnsiText};
  path.room = 14;
  c.push_back(std::move(path));
  Cell dir{"游戏保存路径", "", "目录", BytesOf(exe.Lq7SaveDir), CellKind::kAnsiText};
  dir.room = 6;
  c.push_back(std::move(dir));
  return c;
}

#undef CORVANE_FIELD

std::int64_t NumberOf(const Cell& c) {
  std::int64_t v = 0;
  // Starts at the last byte, which is the highest: 34 12 gives 0x12, then 0x1234, which is 4660.
  // The test runs before the decrement takes effect, so the unsigned index stops after 0.
  for (std::size_t k = c.bytes.size(); k-- > 0;) v = (v << 8) | c.bytes[k];
  return v;
}

// One byte allows up to 255, two 65535 and four 4294967295. The 64-bit 1 is needed for the shift
// by 32.
std::int64_t MaximumOf(const Cell& c) { return (std::int64_t{1} << (8 * c.bytes.size())) - 1; }

// Writes the lowest byte first and drops what does not fit, so the range must be checked before,
// as NumberValue does. 4660 in two bytes becomes 34 12.
void StoreNumber(const Cell& c, std::int64_t value) {
  auto v = static_cast<std::uint64_t>(value);
  for (std::uint8_t& b : c.bytes) {
    b = static_cast<std::uint8_t>(v & 0xFF);
    v >>= 8;
  }
}

std::string ShownNumber(const Cell& c, std::int64_t v, const NameSources& names) {
  // Tested before the names, so an unused base of 255 stays empty whatever the name list holds.
  if (v == c.empty) return {};
  switch (c.names) {
    case CellNames::kBase:
      return BaseName(names, static_cast<int>(v));
    case CellNames::kGeneral:
      return NameOrNumber(names.GenNameList, static_cast<std::uint32_t>(v), c.emptyPastList);
    case CellNames::kItem:
      return NameOrNumber(names.ItemNameList, static_cast<std::uint32_t>(v));
    case CellNames::kNone:
      break;
  }
  return std::to_string(v);
}

// Without a NUL the result is the full length.
std::size_t UpToNul(ByteView b) { return static_cast<std::size_t>(std::find(b.begin(), b.end(), 0) - b.begin()); }

// The bytes are passed apart from the cell, so proposed bytes can be decoded by the cell's rules
// before they are stored.
std::string TextOf(const Cell& c, ByteView bytes, const CodePages& cp) {
  const ByteView text = bytes.first(UpToNul(bytes));
  switch (c.kind) {
    case CellKind::kSlotText:
      return DecodeGameText(text, cp);
    case CellKind::kTitle:
      return CodePageToUtf8(950, text);
    default:
      return CodePageToUtf8(cp.system, text);
  }
}

// A text as the editors store it: the characters of a slot left as they
// stand keep their bytes; the title in BIG5, the save path in the system code
// page. Whole characters only; `needed` counts the bytes the whole text needs.
Bytes EncodeText(const Cell& c, std::string_view text, const CodePages& cp, std::size_t& needed) {
  Bytes out;
  if (c.kind == CellKind::kSlotText) {
    // The slot's present text is an input to the encoding, so this has to run before the slot is
    // overwritten.
    const ByteView stored(c.bytes.data(), UpToNul(c.bytes));
    // The first pass uses a wide limit to measure the text: 6 UTF-8 bytes allow 20. A second pass
    // cuts it to the room when it is too long, while needed keeps the full size so that callers
    // can refuse it.
    out = EncodeGameName(text, stored, text.size() * 2 + 8, cp);
    needed = out.size();
    if (needed > c.room) out = EncodeGameName(text, stored, c.room, cp);
    return out;
  }
  out = Utf8ToCodePage(c.kind == CellKind::kTitle ? 950 : cp.system, text);
  // These texts are not cut here; the caller has to compare needed with the room.
  needed = out.size();
  return out;
}

// Whether the text survives storing: no character the encoding lacks.
bool Storable(const Cell& c, std::string_view text, const Bytes& encoded, const CodePages& cp) {
  if (c.kind == CellKind::kSlotText) return EncodesWhole(text, cp);
  // Decoding must give the text back. A replaced character, or a NUL within the text, makes the
  // two differ.
  return TextOf(c, encoded, cp) == text;
}

void StoreText(const Cell& c, ByteView bytes) {
  // The whole field is cleared first, or the end of a longer old text would remain. XY over ABCDEF
  // in eight bytes leaves XY and six zeros.
  std::fill(c.bytes.begin(), c.bytes.end(), std::uint8_t{0});
  std::copy_n(bytes.begin(), std::min(bytes.size(), c.bytes.size()), c.bytes.begin());
}

std::string Key(const std::string& table, const std::string& index, const std::string& field) {
  // The tab keeps the parts apart, so table ab with row c does not meet table a with row bc.
  // Building and looking up must both use this function.
  return table + '\t' + index + '\t' + field;
}

// ---- making ----

std::string Value(const Cell& c, const NameSources& names) {
  // For number and block cells only; NumberOf would have no meaning for a text.
  if (c.kind == CellKind::kHex) return PatchHex(c.bytes);
  const std::int64_t v = NumberOf(c);
  return PatchNumberText(ShownNumber(c, v, names), v);
}

// Decides for each side of a text line whether the text is enough or its exact bytes have to go
// along. It rehearses what applying the line would store and compares that with the new
// executable.
void TextValues(const Cell& oldCell, const Cell& newCell, const CodePages& cp, PatchLine& line) {
  const std::string oldText = TextOf(oldCell, oldCell.bytes, cp), newText = TextOf(newCell, newCell.bytes, cp);
  // The text alone where storing it into the old slot gives the new bytes.
  Bytes sim(oldCell.bytes.begin(), oldCell.bytes.end());
  Cell simCell = oldCell;
  // The copy points at scratch bytes, so the trial store leaves the old executable alone.
  simCell.bytes = sim;
  std::size_t needed = 0;
  const Bytes encoded = EncodeText(simCell, newText, cp, needed);
  // The text must fit, survive the encoding and not itself parse as a text with bytes, or reading
  // the patch would take part of it for the bytes.
  bool plain = needed <= oldCell.room && Storable(oldCell, newText, encoded, cp) && !ParsePatchText(newText).bytes;
  if (plain) {
    StoreText(simCell, encoded);
    // Bytes after the NUL, or a different encoding of the same text, make this fail, and the line
    // then carries the exact bytes.
    plain = std::equal(sim.begin(), sim.end(), newCell.bytes.begin(), newCell.bytes.end());
  }
  const auto exact = [](const Cell& c) {
    // Trailing zeros can go, because StoreText fills the rest of the field with zeros again.
    const ByteView b = WithoutTrailingZeros(c.bytes);
    return std::optional<Bytes>(Bytes(b.begin(), b.end()));
  };
  line.newValue = PatchTextValue(newText, plain ? std::nullopt : exact(newCell));
  // When only the bytes differ, both sides would read alike, so the old side shows its bytes too.
  const bool oldExact = (!plain && oldText == newText) || ParsePatchText(oldText).bytes;
  line.oldValue = PatchTextValue(oldText, oldExact ? exact(oldCell) : std::nullopt);
}

// Which bytes of the program's blocks a cell shows.
std::vector<std::vector<bool>> Covered(const std::vector<ExeBlock>& blocks, const std::vector<Cell>& cells) {
  std::vector<std::vector<bool>> covered;
  // The pointers may belong to different arrays. std::less orders them reliably, which the
  // built-in comparison does not promise.
  const std::less<const std::uint8_t*> before;
  for (const ExeBlock& b : blocks) {
    std::vector<bool> mark(b.bytes.size(), false);
    const std::uint8_t* first = b.bytes.data();
    const std::uint8_t* last = first + b.bytes.size();
    for (const Cell& c : cells) {
      const std::uint8_t* p = c.bytes.data();
      // A cell counts for a block when it starts inside it; the count below is clipped at the
      // block's end. Cells that live elsewhere mark nothing.
      if (before(p, first) || !before(p, last)) continue;
      std::fill_n(mark.begin() + (p - first),
                  std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(c.bytes.size()), last - p), true);
    }
    covered.push_back(std::move(mark));
  }
  return covered;
}

// Blocks reserved for large executables are left out of a smaller one, both when runs are made and
// when they are looked up.
bool Written(const ExeData& exe, const ExeBlock& b) { return b.when == BlockWhen::Always || exe.large(); }

// ---- checking and applying ----

enum class LineKind : std::uint8_t { kCell, kSwitch, kRun };

// A checked patch line with all that is needed to write it later. The line points into the patch
// and run into the working copy, so both must outlive it.
struct Resolved {
  const PatchLine* line = nullptr;
  LineKind kind = LineKind::kCell;
  // An index into the Resolver's cells, meaningful for kCell alone.
  std::size_t cell = 0;
  std::int64_t newNumber = 0;
  Bytes newBytes;  // texts, blocks and runs: what is written
  std::span<std::uint8_t> run;
  PatchLineState state = PatchLineState::kApply;
  // The present value, filled in for conflicts only.
  std::string current;
};

// Checks a whole patch against one executable. It reads through the cells and blocks and writes
// nothing, so each line is judged against the original state and not against the lines before it.
class Resolver {
 public:
  Resolver(ExeData& work, const Patch& patch, const NameSources& names)
      : work_(work), patch_(patch), names_(names), blocks_(ExeBlocks(work)), cells_(CellsOf(work, names_)) {
    // The patch's texts were made in its own code page, which replaces the caller's in the private
    // copy of the names. Zero keeps the caller's. The cells are already built, but they use only
    // the base names.
    if (patch.codePage) names_.cp.system = patch.codePage;
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      const Cell& c = cells_[k];
      // emplace keeps the first cell when a key occurs twice.
      byKey_.emplace(Key(c.table, c.index, c.field), k);
    }
    // A column named after a base is also found by the base's number.
    for (std::size_t k = 0; k < cells_.size(); ++k) {
      const Cell& c = cells_[k];
      // Added after all the regular keys, so a number never displaces a real caption. Without
      // names, column 3 is already called 3 and nothing is added.
      if (c.column >= 0) byKey_.emplace(Key(c.table, c.index, std::to_string(c.column)), k);
    }
  }

  std::vector<Resolved> Run() {
    if (patch_.kind != kExePatchKind)
      throw PatchError(0, "这是" + patch_.kind + "的补丁，不能用于" + kExePatchKind + "。");
    std::vector<Resolved> out;
    // Two maps catch duplicates: first by the written key, cellLine by the cell that was found.
    // The second is needed because 城市3 and 3 can be the same column under two keys.
    out.reserve(patch_.lines.size());
    std::map<std::string, int> first;
    std::map<std::size_t, int> cellLine;
    for (const PatchLine& l : patch_.lines) {
      if (const auto [it, fresh] = first.emplace(Key(l.table, l.index, l.field), l.line); !fresh)
        throw PatchError(l.line, "与第 " + std::to_string(it->second) + " 行修改同一处");
      Resolved r = Resolve(l);
      // Switches and runs leave cell at 0 and would otherwise clash with the first cell.
      if (r.kind == LineKind::kCell)
        if (const auto [it, fresh] = cellLine.emplace(r.cell, l.line); !fresh)
          throw PatchError(l.line, "与第 " + std::to_string(it->second) + " 行修改同一处");
      out.push_back(std::move(r));
    }
    return out;
  }

  [[nodiscard]] const std::vector<Cell>& Cells() const { return cells_; }

 private:
  Resolved Resolve(const PatchLine& l) {
    Resolved r;
    r.line = &l;
    // Runs and switch states have no cells, so they are handled before the key lookup. The 字节
    // field of a patch block does have one and goes on to it.
    if (l.table == kRunTable) {
      Run(l, r);
      return r;
    }
    if (l.table == kPatchTable && l.field == kStateField) {
      Switch(l, r);
      return r;
    }
    const auto it = byKey_.find(Key(l.table, l.index, l.field));
    if (it == byKey_.end()) throw PatchError(l.line, Missing(l));
    r.cell = it->second;
    const Cell& c = cells_[r.cell];
    switch (c.kind) {
      case CellKind::kNumber:
        NumberLine(l, c, r);
        break;
      case CellKind::kHex:
        HexLine(l, c, r);
        break;
      default:
        TextLine(l, c, r);
        break;
    }
    return r;
  }

  std::string Missing(const PatchLine& l) const {
    // The search narrows from table to row, so the message names the first part that is wrong.
    bool table = false, row = false;
    for (const Cell& c : cells_) {
      table = table || c.table == l.table;
      row = row || (c.table == l.table && c.index == l.index);
    }
    if (!table) {
      // These tables have cells only in a large executable, so their absence gets its own
      // explanation.
      for (const char* large : {"AI宝物赏赐", "UI列表调整", "剧本选择势力图"})
        if (l.table == large) return l.table + "只在大于 158000000 字节的程序中";
      return std::string("游戏程序中没有“") + l.table + "”";
    }
    if (!row) return l.table + "没有编号“" + l.index + "”";
    return l.table + "没有字段“" + l.field + "”";
  }

  std::int64_t NumberValue(const PatchLine& l, const Cell& c, const std::string& text, const char* which) const {
    const PatchNumber n = ParsePatchNumber(text);
    // A number in the text decides, and the name is only looked up when there is none.
    std::optional<std::int64_t> v = n.number;
    if (!v && !n.name.empty()) {
      const auto unique = [&](const auto& list) -> std::optional<std::int64_t> {
        std::optional<std::int64_t> found;
        for (std::size_t i = 0; i < list.size(); ++i) {
          if (list[i] != n.name) continue;
          // A repeated name gives no value instead of the first match. In the list A, B, A the
          // name B gives 1, but A is refused.
          if (found) return std::nullopt;
          found = static_cast<std::int64_t>(i);
        }
        return found;
      };
      if (c.names == CellNames::kBase) v = unique(names_.CityNames);
      if (c.names == CellNames::kGeneral) v = unique(names_.GenNameList);
      if (c.names == CellNames::kItem) v = unique(names_.ItemNameList);
    }
    if (!v) throw PatchError(l.line, std::string(which) + "“" + text + "”不是数值，也不是" + l.field + "的唯一名称");
    // Without this limit StoreNumber would drop the high bits: 256 in a one-byte field would be
    // stored as 0.
    if (*v < 0 || *v > MaximumOf(c))
      throw PatchError(l.line, std::string(which) + " " + std::to_string(*v) + " 超出" + l.field + "的范围（0～" +
                                   std::to_string(MaximumOf(c)) + "）");
    return *v;
  }

  void NumberLine(const PatchLine& l, const Cell& c, Resolved& r) {
    // The old value has to be readable too, even though only the new one is written.
    const std::int64_t oldNumber = NumberValue(l, c, l.oldValue, "旧值");
    r.newNumber = NumberValue(l, c, l.newValue, "新值");
    const std::int64_t v = NumberOf(c);
    // The present number is compared with both sides. The number is compared and not its name, so
    // a different name list does not cause a conflict.
    r.state = JudgePatchLine(v == oldNumber, v == r.newNumber);
    if (r.state == PatchLineState::kConflict) r.current = PatchNumberText(ShownNumber(c, v, names_), v);
  }

  Bytes HexValue(const PatchLine& l, const std::string& text, std::size_t size, const char* which) const {
    const auto b = ParsePatchHex(text);
    if (!b) throw PatchError(l.line, std::string(which) + "“" + text + "”不是十六进制字节");
    // The exact size is required, because the bytes are later copied over the block or run without
    // another check.
    if (b->size() != size) throw PatchError(l.line, std::string(which) + "应为 " + std::to_string(size) + " 个字节");
    return *b;
  }

  void HexLine(const PatchLine& l, const Cell& c, Resolved& r) {
    const Bytes old = HexValue(l, l.oldValue, c.bytes.size(), "旧值");
    r.newBytes = HexValue(l, l.newValue, c.bytes.size(), "新值");
    const auto holds = [&](const Bytes& b) { return std::equal(b.begin(), b.end(), c.bytes.begin(), c.bytes.end()); };
    r.state = JudgePatchLine(holds(old), holds(r.newBytes));
    if (r.state == PatchLineState::kConflict) r.current = PatchHex(c.bytes);
  }

  // A switch by its state, 开 or 关, for a patch written by hand.
  void Switch(const PatchLine& l, Resolved& r) {
    const PatchNumber n = ParsePatchNumber(l.index);
    // The index must consist of digits alone, even where the parser finds a number in other text,
    // and must name an existing switch.
    if (!n.number || *n.number < 0 || *n.number >= static_cast<std::int64_t>(kPatchSwitches.size()) ||
        l.index.find_first_not_of("0123456789") != std::string::npos)
      throw PatchError(l.line, std::string(kPatchTable) + "没有编号“" + l.index + "”");
    const auto sw = static_cast<int>(*n.number);
    const PatchSwitch& s = kPatchSwitches[static_cast<std::size_t>(sw)];
    const auto size = static_cast<std::size_t>(kPatchBlocks[static_cast<std::size_t>(s.block)].size);
    const std::string on = PatchStateText(PatchState::On), off = PatchStateText(PatchState::Off);
    // Only these two states can be written. The old value is not restricted and simply fails to
    // match when it is something else.
    if (l.newValue != on && l.newValue != off) throw PatchError(l.line, "新值应为“" + on + "”或“" + off + "”");
    r.kind = LineKind::kSwitch;
    r.run = std::span<std::uint8_t>(work_.patchBytes[static_cast<std::size_t>(s.block)]).first(size);
    const auto& bytes = l.newValue == on ? s.on : s.off;
    // Only the block's share of the on or off bytes is taken, so it has the same size as run.
    r.newBytes.assign(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
    const std::string state = PatchStateText(GetPatchState(work_, sw));
    // Judged by the state the switch reports, not by comparing bytes with the old value.
    r.state = JudgePatchLine(state == l.oldValue, state == l.newValue);
    if (r.state == PatchLineState::kConflict) r.current = state;
  }

  void CheckBytes(const PatchLine& l, const Cell& c, const PatchText& v, const char* which) const {
    if (!v.bytes) return;
    // Zeros at the end take no room, since clearing the field provides them anyway.
    const ByteView b = WithoutTrailingZeros(*v.bytes);
    // A slot keeps at least one NUL after its text.
    const std::size_t room = c.kind != CellKind::kSlotText ? c.room : c.bytes.empty() ? 0 : c.bytes.size() - 1;
    // A slot of 16 bytes accepts 15 here, whatever its room for plain text is; the other texts
    // keep their room as the limit.
    if (b.size() > room)
      throw PatchError(l.line, std::string(which) + "的字节有 " + std::to_string(b.size()) + " 个，超出" + l.field +
                                   "的 " + std::to_string(room) + " 字节");
    // The readable text and the bytes have to agree, so a line cannot show one text and store
    // another.
    if (TextOf(c, *v.bytes, names_.cp) != v.text)
      throw PatchError(l.line, std::string(which) + "的文本与方括号中的字节不一致");
  }

  bool TextMatches(const Cell& c, const PatchText& v) const {
    // Without bytes only the decoded text counts, so what follows the NUL is ignored. With bytes,
    // everything but trailing zeros must be equal.
    if (!v.bytes) return TextOf(c, c.bytes, names_.cp) == v.text;
    const ByteView want = WithoutTrailingZeros(*v.bytes), have = WithoutTrailingZeros(c.bytes);
    return std::equal(want.begin(), want.end(), have.begin(), have.end());
  }

  void TextLine(const PatchLine& l, const Cell& c, Resolved& r) {
    const PatchText oldValue = ParsePatchText(l.oldValue), newValue = ParsePatchText(l.newValue);
    CheckBytes(l, c, oldValue, "旧值");
    CheckBytes(l, c, newValue, "新值");
    if (newValue.bytes) {
      // Given bytes are stored as they stand, without encoding the text again.
      r.newBytes.assign(newValue.bytes->begin(), newValue.bytes->end());
    } else {
      std::size_t needed = 0;
      r.newBytes = EncodeText(c, newValue.text, names_.cp, needed);
      if (!Storable(c, newValue.text, r.newBytes, names_.cp))
        throw PatchError(l.line, "新值“" + newValue.text + "”中有无法保存的字符");
      // The message can state the full size because needed is not limited to the room, even when
      // the encoded slot text was cut.
      if (needed > c.room)
        throw PatchError(l.line, "新值“" + newValue.text + "”需要 " + std::to_string(needed) + " 字节，超出" + l.field +
                                     "的 " + std::to_string(c.room) + " 字节");
    }
    // A slot found again at its place: a text, and only NUL after it.
    if (c.kind == CellKind::kSlotText) {
      // The scratch slot holds what StoreText would leave, zeros included, so the final bytes are
      // tested without touching the executable.
      Bytes slot(c.bytes.size(), 0);
      std::copy_n(r.newBytes.begin(), std::min(r.newBytes.size(), slot.size()), slot.begin());
      if (!SlotKeepsItsPlace(slot)) throw PatchError(l.line, EmptyTextRefusal(c.slot));
    }
    r.state = JudgePatchLine(TextMatches(c, oldValue), TextMatches(c, newValue));
    // The present text is shown with its bytes when either side of the line has them, so that a
    // difference in the bytes alone can be seen.
    if (r.state == PatchLineState::kConflict)
      r.current =
          PatchTextValue(TextOf(c, c.bytes, names_.cp),
                         oldValue.bytes || newValue.bytes
                             ? std::optional<Bytes>(Bytes(
                                   c.bytes.begin(),
                                   c.bytes.begin() + static_cast<std::ptrdiff_t>(WithoutTrailingZeros(c.bytes).size())))
                             : std::nullopt);
  }

  void Run(const PatchLine& l, Resolved& r) {
    r.kind = LineKind::kRun;
    const PatchRun run = ParsePatchRun(l, kExeMaxImageBytes);
    // from and to are file offsets, with to one past the last byte. In a block at 96, from 100 and
    // to 104 become subspan(4, 4).
    const auto from = static_cast<std::int64_t>(run.from), to = static_cast<std::int64_t>(run.to);
    for (const ExeBlock& block : blocks_) {
      // The run must lie wholly within one block that is written; one that crosses a block's edge
      // is refused like one outside.
      if (!Written(work_, block) || from < block.offset ||
          to > block.offset + static_cast<std::int64_t>(block.bytes.size()))
        continue;
      r.run = block.bytes.subspan(static_cast<std::size_t>(from - block.offset), static_cast<std::size_t>(to - from));
      break;
    }
    // An empty span means that no block took the run.
    if (r.run.empty()) throw PatchError(l.line, "偏移 " + l.index + " 不在程序自己的表中，不能修改");
    const Bytes old = HexValue(l, l.oldValue, r.run.size(), "旧值");
    r.newBytes = HexValue(l, l.newValue, r.run.size(), "新值");
    const auto holds = [&](const Bytes& v) { return std::equal(v.begin(), v.end(), r.run.begin(), r.run.end()); };
    r.state = JudgePatchLine(holds(old), holds(r.newBytes));
    if (r.state == PatchLineState::kConflict) r.current = PatchHex(r.run);
  }

  // Not const, because the cells and runs are writable views of it. Only the caller writes through
  // them.
  ExeData& work_;
  const Patch& patch_;
  NameSources names_;
  std::vector<ExeBlock> blocks_;  // before the cells: it gives the UI lists their size once
  std::vector<Cell> cells_;
  std::unordered_map<std::string, std::size_t> byKey_;
};

PatchPreview PreviewOf(const std::vector<Resolved>& lines) {
  PatchPreview p;
  p.lines.reserve(lines.size());
  for (const Resolved& r : lines) p.lines.push_back(PreviewPatchLine(*r.line, r.state, r.current));
  // Counting comes last, once every line is present; ApplyExePatch reads the conflicts from it.
  CountPreview(p);
  return p;
}

}  // namespace

Patch MakeExePatch(const ExeData& oldExe, const ExeData& newExe, const NameSources& names) {
  if (oldExe.size != newExe.size)
    throw PatchError(0, "两个程序的大小不同（" + std::to_string(oldExe.size) + "、" + std::to_string(newExe.size) +
                            " 字节），不能制作补丁。");
  // Slots are compared by start, number and each length, as one different length would shift all
  // the slots after it.
  bool sameSlots = oldExe.textBase == newExe.textBase && oldExe.Lq7TextArr.size() == newExe.Lq7TextArr.size();
  for (std::size_t k = 0; sameSlots && k < oldExe.Lq7TextArr.size(); ++k)
    sameSlots = oldExe.Lq7TextArr[k].Len == newExe.Lq7TextArr[k].Len;
  if (!sameSlots)
    throw PatchError(0, "两个程序的文本表布局不同（文本的位置或容量不同），补丁不能移动文本，不能制作补丁。");
  // ExeBlocks and CellsOf need writable executables, so they work on copies and the arguments stay
  // unchanged.
  ExeData a = oldExe, b = newExe;
  // The blocks come first here as well, so that the UI lists have their size before cells point
  // into them.
  const std::vector<ExeBlock> oldBlocks = ExeBlocks(a), newBlocks = ExeBlocks(b);
  const std::vector<Cell> oldCells = CellsOf(a, names), newCells = CellsOf(b, names);
  Patch p;
  p.kind = kExePatchKind;
  // Only these two code pages are recorded. With another one the patch carries none, and reading
  // it uses the reader's own.
  if (names.cp.system == 936 || names.cp.system == 950) p.codePage = names.cp.system;
  for (std::size_t k = 0; k < oldCells.size(); ++k) {
    const Cell& o = oldCells[k];
    const Cell& n = newCells[k];
    // Bytes are compared, not shown texts, so a change hidden by equal names or texts still gives
    // a line.
    if (std::equal(o.bytes.begin(), o.bytes.end(), n.bytes.begin(), n.bytes.end())) continue;
    PatchLine line{0, o.table, o.index, o.field, {}, {}};
    if (o.kind == CellKind::kNumber || o.kind == CellKind::kHex) {
      line.oldValue = Value(o, names);
      line.newValue = Value(n, names);
    } else {
      TextValues(o, n, names.cp, line);
    }
    p.lines.push_back(std::move(line));
  }
  // The program's own bytes no list shows, by their file offset.
  const auto covered = Covered(oldBlocks, oldCells);
  for (std::size_t i = 0; i < oldBlocks.size(); ++i) {
    if (!Written(a, oldBlocks[i])) continue;
    const ByteView ob = oldBlocks[i].bytes, nb = newBlocks[i].bytes;
    for (std::size_t k = 0; k < ob.size();) {
      // A covered byte already has its line from the cells; a run for it would change the same
      // place twice.
      if (ob[k] == nb[k] || covered[i][k]) {
        ++k;
        continue;
      }
      // The run ends at the first byte that is equal, covered or past the block.
      std::size_t end = k + 1;
      while (end < ob.size() && ob[end] != nb[end] && !covered[i][end]) ++end;
      const std::int64_t at = oldBlocks[i].offset + static_cast<std::int64_t>(k);
      std::string where = std::to_string(at);
      // The written range includes its last byte. In a block at 4096, k 4 and end 7 give 4100-4102
      // with 3 bytes; a single byte is written as 4100 alone.
      if (end - k > 1) where += "-" + std::to_string(at + static_cast<std::int64_t>(end - k) - 1);
      p.lines.push_back({0, kRunTable, where, std::to_string(end - k) + " 字节", PatchHex(ob.subspan(k, end - k)),
                         PatchHex(nb.subspan(k, end - k))});
      k = end;
    }
  }
  return p;
}

PatchPreview PreviewExePatch(const ExeData& exe, const Patch& patch, const NameSources& names) {
  // The resolver needs a writable executable, so the preview runs on a copy.
  ExeData work = exe;
  return PreviewOf(Resolver(work, patch, names).Run());
}

PatchApplyResult ApplyExePatch(ExeData& exe, const Patch& patch, const NameSources& names, ConflictPolicy policy) {
  // Errors thrown while resolving and a refusal both leave exe untouched, because only this copy
  // is written.
  ExeData work = exe;
  Resolver resolver(work, patch, names);
  const std::vector<Resolved> lines = resolver.Run();
  PatchApplyResult result;
  result.preview = PreviewOf(lines);
  // A single conflict stops the whole patch under this policy. The preview is still returned, so
  // the caller can show the reasons.
  if (policy == ConflictPolicy::kRefuse && result.preview.conflicts > 0) {
    result.refused = true;
    return result;
  }
  for (const Resolved& r : lines) {
    if (!WritesLine(r.state, policy)) continue;
    ++result.written;
    if (r.kind != LineKind::kCell) {
      // The sizes were made equal while resolving, so the copy fills the run exactly.
      std::copy(r.newBytes.begin(), r.newBytes.end(), r.run.begin());
      continue;
    }
    const Cell& c = resolver.Cells()[r.cell];
    if (c.kind == CellKind::kNumber) {
      StoreNumber(c, r.newNumber);
    } else if (c.kind == CellKind::kHex) {
      std::copy(r.newBytes.begin(), r.newBytes.end(), c.bytes.begin());
    } else {
      StoreText(c, r.newBytes);
      // A written slot is marked as edited, as the text list shows it. Other texts have slot -1
      // and no mark.
      if (c.slot >= 0 && static_cast<std::size_t>(c.slot) < work.textEdited.size())
        work.textEdited[static_cast<std::size_t>(c.slot)] = 1;
    }
  }
  // Moving ends the use of the resolver, whose spans belonged to work. Without a change exe is not
  // even assigned.
  if (result.changed()) exe = std::move(work);
  return result;
}

}  // namespace corvane
