/*
 * Moves text between UTF-8 and the fixed-size byte fields of the executable held in memory, and
 * flips small code blocks between known byte patterns. Typed text is encoded, limited to the room
 * of its field and written over zeroed bytes, so no tail of a longer old text survives.
 * ApplyTextEdit tries a new text on copies of all selected slots before it writes one, while
 * CopyExeTexts tests and skips slot by slot. Both mark the slots they handle in exe.textEdited,
 * which grows on demand.
 */
#include "exe/ExeTexts.h"

#include <algorithm>
#include <cstring>

#include "core/CodePage.h"
#include "core/Errors.h"

namespace corvane {

namespace {

// Bytes of whole characters of a double-byte code page string that fit in `width`.
std::size_t WholeCharsFitting(ByteView bytes, std::size_t width) {
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    // A byte from 0x81 up takes its follower with it; as the last byte it counts alone. With width
    // 3, B0 A1 B0 A1 stops at 2, since the second pair would end at 4.
    const std::size_t step = bytes[pos] >= 0x81 && pos + 1 < bytes.size() ? 2 : 1;
    if (pos + step > width) break;
    pos += step;
  }
  return pos;
}

// Gives the full size when there is no NUL, so the result can always be used as a length.
std::size_t UpToNul(ByteView b) {
  const auto it = std::find(b.begin(), b.end(), std::uint8_t{0});
  return static_cast<std::size_t>(it - b.begin());
}

Bytes CrLfToLf(Bytes b) {
  Bytes out;
  out.reserve(b.size());
  for (std::size_t i = 0; i < b.size(); ++i) {
    // Only a CR directly before an LF is dropped; a lone CR stays.
    if (b[i] == '\r' && i + 1 < b.size() && b[i + 1] == '\n') continue;
    out.push_back(b[i]);
  }
  return out;
}

std::string_view Trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

// Zeroes the field before copying, so `text` must not point into `field`. A caller that passes a
// `most` below the field size is sure of NUL bytes at the end.
void StoreField(std::span<std::uint8_t> field, ByteView text, std::size_t most) {
  std::fill(field.begin(), field.end(), std::uint8_t{0});
  const std::size_t n = WholeCharsFitting(text, std::min(most, field.size()));
  std::copy_n(text.begin(), n, field.begin());
}

}  // namespace

std::string SlotText(const TLq7Text& slot, const CodePages& cp) {
  // Without this, size() - 1 would wrap round to a huge length for an empty slot.
  if (slot.Text.empty()) return {};
  return DecodeGameField(slot.Text, slot.Text.size() - 1, cp);
}

int SlotRoom(const TLq7Text& slot) { return std::max(0, static_cast<int>(slot.Len) - 2); }

void StoreSlotText(TLq7Text& slot, std::string_view text, const CodePages& cp) {
  // The writes below trust Len as the size of Text, so a slot where the two differ is left alone.
  if (slot.Len < 3 || slot.Text.size() != slot.Len) return;
  const std::size_t room = static_cast<std::size_t>(slot.Len) - 2;
  // `stored` views the slot's own bytes, so the encoding that draws on them has to come before the
  // fill that clears them.
  const ByteView stored(slot.Text.data(), UpToNul(slot.Text));
  const Bytes encoded = EncodeGameName(text, stored, room, cp);
  std::fill(slot.Text.begin(), slot.Text.end(), std::uint8_t{0});
  std::copy_n(encoded.begin(), std::min(encoded.size(), room), slot.Text.begin());
}

bool SlotKeepsItsPlace(ByteView slot) {
  // 41 42 00 00 passes; 00 41 00 00 fails for its empty start and 41 00 42 00 for the byte after
  // the NUL. A slot filled to its last byte passes too.
  const std::size_t text = UpToNul(slot);
  return text > 0 && std::all_of(slot.begin() + static_cast<std::ptrdiff_t>(text), slot.end(),
                                 [](std::uint8_t b) { return b == 0; });
}

int SlotLeftEmpty(const ExeData& exe, const std::vector<int>& slots, std::string_view text, const CodePages& cp) {
  for (int k : slots) {
    if (k < 0 || static_cast<std::size_t>(k) >= exe.Lq7TextArr.size()) continue;
    // The text goes through the real StoreSlotText, but into a copy, so encoding and cutting are
    // judged exactly as they would happen. A slot too small to be written is judged by the bytes
    // it already has.
    TLq7Text stored = exe.Lq7TextArr[static_cast<std::size_t>(k)];
    StoreSlotText(stored, text, cp);
    if (!SlotKeepsItsPlace(stored.Text)) return k;
  }
  return -1;
}

std::string EmptyTextRefusal(int slot) {
  return "编号 " + std::to_string(slot) + " 的文本不能为空：每条文本至少要保留一个字符，否则其后的所有文本都会错位。";
}

int ApplyTextEdit(ExeData& exe, const std::vector<int>& slots, std::string_view text, std::string_view shownText,
                  bool changed, const CodePages& cp) {
  const bool takeNew = changed || text != shownText;
  // All slots are tested before the first write, which makes the edit all or nothing.
  if (takeNew)
    if (const int empty = SlotLeftEmpty(exe, slots, text, cp); empty >= 0) return empty;
  for (auto it = slots.rbegin(); it != slots.rend(); ++it) {
    if (*it < 0 || static_cast<std::size_t>(*it) >= exe.Lq7TextArr.size()) continue;
    const auto k = static_cast<std::size_t>(*it);
    if (takeNew) StoreSlotText(exe.Lq7TextArr[k], text, cp);
    // Grows the marks only when there are fewer than slots; marks already set are kept.
    if (exe.textEdited.size() < exe.Lq7TextArr.size()) exe.textEdited.resize(exe.Lq7TextArr.size());
    exe.textEdited[k] = true;
  }
  return -1;
}

int AnsiByteCount(std::string_view text, const CodePages& cp) {
  return static_cast<int>(Utf8ToCodePage(cp.system, text).size());
}

std::string TitleText(const TLq7Title& title, bool asBig5) {
  const ByteView b(title.Title, UpToNul(title.Title));
  return CodePageToUtf8(asBig5 ? 950 : 936, b);
}

void StoreTitle(TLq7Title& title, std::string_view text, bool simplified) {
  // The characters are converted to the script of the target code page before encoding; line ends
  // are handled on the encoded bytes.
  const Bytes bytes =
      CrLfToLf(simplified ? Utf8ToCodePage(936, ToSimplified(text)) : Utf8ToCodePage(950, ToTraditional(text)));
  StoreField(title.Title, bytes, 19);
}

std::string SavePathText(ByteView field, const CodePages& cp) {
  return CodePageToUtf8(cp.system, field.first(UpToNul(field)));
}

void StoreSavePath(ExeData& exe, std::string_view path, std::string_view folder, const CodePages& cp) {
  // The limits of 14 and 6 leave two NUL bytes at the end of the 16-byte and 8-byte fields.
  StoreField(exe.Lq7SavePath.Path, CrLfToLf(Utf8ToCodePage(cp.system, Trimmed(path))), 14);
  StoreField(exe.Lq7SaveDir, CrLfToLf(Utf8ToCodePage(cp.system, Trimmed(folder))), 6);
}

PatchState GetPatchState(const ExeData& exe, int sw) {
  const PatchSwitch& s = kPatchSwitches.at(static_cast<std::size_t>(sw));
  // Only the block's own size is compared. The off and on arrays hold six bytes, and shorter
  // patterns such as 83 F8 08 are filled up with zeros that are not part of the code.
  const auto n = static_cast<std::size_t>(kPatchBlocks[static_cast<std::size_t>(s.block)].size);
  const auto& block = exe.patchBytes[static_cast<std::size_t>(s.block)];
  if (std::memcmp(block.data(), s.off.data(), n) == 0) return PatchState::Off;
  if (std::memcmp(block.data(), s.on.data(), n) == 0) return PatchState::On;
  return PatchState::Unknown;
}

void SetPatch(ExeData& exe, int sw, bool on) {
  // Bytes that match neither pattern are not overwritten, as they may be code of another kind.
  if (GetPatchState(exe, sw) == PatchState::Unknown) return;
  const PatchSwitch& s = kPatchSwitches.at(static_cast<std::size_t>(sw));
  const auto n = static_cast<std::size_t>(kPatchBlocks[static_cast<std::size_t>(s.block)].size);
  std::memcpy(exe.patchBytes[static_cast<std::size_t>(s.block)].data(), on ? s.on.data() : s.off.data(), n);
}

int RestorePatchBlocks(ExeData& exe) {
  int restored = 0;
  for (const PatchRestore& r : kPatchRestores) {
    auto& block = exe.patchBytes[static_cast<std::size_t>(r.block)];
    // One byte other than 90 is enough to leave the block alone, so a second call restores nothing
    // and returns 0.
    if (std::all_of(block.begin(), block.end(), [](std::uint8_t b) { return b == 0x90; })) {
      block = r.bytes;
      ++restored;
    }
  }
  return restored;
}

const char* PatchStateText(PatchState s) {
  switch (s) {
    case PatchState::Off:
      return "关";
    case PatchState::On:
      return "开";
    default:
      return "未知";
  }
}

std::optional<ExeTextSource> ReadExeTexts(const std::filesystem::path& file) {
  std::optional<ExeData> exe = LoadExe(file);
  if (!exe) return std::nullopt;
  ExeTextSource src;
  src.texts = std::move(exe->Lq7TextArr);
  src.title = exe->Lq7Title;
  src.savePath = exe->Lq7SavePath;
  return src;
}

int CopyExeTexts(ExeData& exe, const ExeTextSource& src, const std::vector<int>& slots, bool title, bool savePath) {
  int copied = 0;
  for (int k : slots) {
    if (k < 0 || static_cast<std::size_t>(k) >= exe.Lq7TextArr.size() ||
        static_cast<std::size_t>(k) >= src.texts.size())
      continue;
    TLq7Text& dst = exe.Lq7TextArr[static_cast<std::size_t>(k)];
    const TLq7Text& from = src.texts[static_cast<std::size_t>(k)];
    // Bounded by both the stated and the real size, so a source slot whose two sizes disagree is
    // not read past its end.
    const ByteView srcBytes(from.Text.data(), std::min<std::size_t>(from.Len, from.Text.size()));
    // The result is built in a copy, so a slot refused further down keeps its old bytes and its
    // mark.
    Bytes copy = dst.Text;
    if (from.Len == dst.Len && dst.Text.size() == dst.Len && srcBytes.size() == dst.Len && srcBytes.back() == 0) {
      std::copy(srcBytes.begin(), srcBytes.end(), copy.begin());
    } else {
      if (dst.Len < 3 || dst.Text.size() != dst.Len) continue;
      // A 7-byte ASCII text going into an 8-byte slot is cut to 6 bytes, leaving two NULs.
      StoreField(copy, srcBytes.first(UpToNul(srcBytes)), static_cast<std::size_t>(dst.Len) - 2);
    }
    // Slots copied byte for byte are tested too: one with bytes after its first NUL is skipped.
    if (!SlotKeepsItsPlace(copy)) continue;
    dst.Text = std::move(copy);
    if (exe.textEdited.size() < exe.Lq7TextArr.size()) exe.textEdited.resize(exe.Lq7TextArr.size());
    exe.textEdited[static_cast<std::size_t>(k)] = true;
    ++copied;
  }
  if (title) exe.Lq7Title = src.title;
  if (savePath) exe.Lq7SavePath = src.savePath;
  return copied;
}

}  // namespace corvane
