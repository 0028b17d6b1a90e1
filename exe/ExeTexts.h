#pragma once
// Editing the executable's texts, title, save path and code patches, and
// copying texts from a second executable. Every text stays inside its own
// slot: slot sizes and positions never change.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/GameText.h"
#include "exe/ExeData.h"

namespace corvane {

/// The text of a slot up to its first NUL, decoded with the game text codec.
[[nodiscard]] std::string SlotText(const TLq7Text& slot, const CodePages& cp);
/// The room for a text in a slot: its size less the two NUL bytes every slot keeps.
[[nodiscard]] int SlotRoom(const TLq7Text& slot);

/// Stores `text` into the slot: encoded, cut in whole characters to the slot
/// size − 2 bytes, the rest of the slot NUL. Characters the user left in place
/// keep their stored bytes. A slot of fewer than 3 bytes is left as it is.
void StoreSlotText(TLq7Text& slot, std::string_view text, const CodePages& cp);

/// Whether a slot holding `slot` is found again at its place when the table is
/// read: the game and the scan find a slot by its first non-NUL byte, so a slot
/// must start with a text (at least one non-NUL byte) and hold only NUL after
/// it. An emptied slot would be swallowed by the one before it, and every
/// later text would move down one number.
[[nodiscard]] bool SlotKeepsItsPlace(ByteView slot);

/// The first of `slots` that `text` would leave without a text (an empty text,
/// or one whose first character does not fit the slot); -1 when none.
[[nodiscard]] int SlotLeftEmpty(const ExeData& exe, const std::vector<int>& slots, std::string_view text,
                                const CodePages& cp);

/// The message that refuses a text that would leave slot `slot` empty.
[[nodiscard]] std::string EmptyTextRefusal(int slot);

/// The text editor's OK over the selected slots: each gets `text` when
/// `changed` or when the text differs from `shownText`, else keeps its own.
/// Marks every selected slot as edited. Returns -1; or, when the new text
/// would leave a selected slot empty, that slot's index, and nothing changed.
[[nodiscard]] int ApplyTextEdit(ExeData& exe, const std::vector<int>& slots, std::string_view text,
                                std::string_view shownText, bool changed, const CodePages& cp);

/// Bytes of a UTF-8 text in the system's ANSI code page (the counters of the dialogs).
[[nodiscard]] int AnsiByteCount(std::string_view text, const CodePages& cp);

// ---- title
/// The stored title read as BIG5 (traditional) or as GB2312 (simplified).
[[nodiscard]] std::string TitleText(const TLq7Title& title, bool asBig5);
/// Stores a title: CR LF becomes LF, cut to 19 bytes in whole characters, kept
/// in GB2312 when `simplified`, else stored as BIG5; the rest NUL.
void StoreTitle(TLq7Title& title, std::string_view text, bool simplified);
inline constexpr char kDefaultTitle[] = "岚川纪7 威力加强版";

// ---- save path
[[nodiscard]] std::string SavePathText(ByteView field, const CodePages& cp);
/// Stores the save path (14 bytes at most) and folder (6 bytes at most), each
/// trimmed, in the system's ANSI code page, NUL-padded to 16 and 8 bytes.
void StoreSavePath(ExeData& exe, std::string_view path, std::string_view folder, const CodePages& cp);
inline constexpr char kDefaultSaveDir[] = "Vahn";
inline constexpr char kDefaultSavePath[] = "Vahn\\Tev07 Tc";

// ---- patches
struct PatchSwitch {
  const char* caption;
  int block;  ///< index into kPatchBlocks
  std::array<std::uint8_t, 6> off;
  std::array<std::uint8_t, 6> on;
};
inline constexpr std::array<PatchSwitch, 5> kPatchSwitches{{
    {"武将身份（武将分配可以不勾选该项）", 0, {0x83, 0xF8, 0x08}, {0x90, 0x90, 0x90}},
    {"古武将分配有关(提高上限检测)", 4, {0x3D, 0x20, 0x03, 0x00, 0x00}, {0x3D, 0xB0, 0x04, 0x00, 0x00}},
    {"忠诚", 5, {0x88, 0x81, 0xAC, 0x00, 0x00, 0x00}, {0x90, 0x90, 0x90, 0x90, 0x90, 0x90}},
    {"游戏结束年为65000年", 6, {0x3D, 0x5F, 0x01, 0x00, 0x00}, {0x3D, 0xE8, 0xFD, 0x00, 0x00}},
    {"反映编辑武将", 7, {0x8B, 0x83, 0x48, 0x02, 0x00, 0x00}, {0xB8, 0x01, 0x00, 0x00, 0x00, 0x90}},
}};
/// Blocks that a patch tool may have filled with NOPs and that get their code back.
struct PatchRestore {
  int block;
  std::array<std::uint8_t, 6> bytes;
};
inline constexpr std::array<PatchRestore, 3> kPatchRestores{{
    {1, {0x89, 0x86, 0x98, 0x00, 0x00, 0x00}},
    {2, {0x89, 0x8E, 0x9C, 0x00, 0x00, 0x00}},
    {3, {0x89, 0x81, 0x94, 0x00, 0x00, 0x00}},
}};

enum class PatchState { Off, On, Unknown };
[[nodiscard]] PatchState GetPatchState(const ExeData& exe, int sw);
/// Writes the on or off bytes; a switch in the Unknown state is left alone.
void SetPatch(ExeData& exe, int sw, bool on);
/// Restores the three blocks that hold six 90 bytes; returns how many.
int RestorePatchBlocks(ExeData& exe);
[[nodiscard]] const char* PatchStateText(PatchState s);

// ---- copying from a second executable
struct ExeTextSource {
  std::vector<TLq7Text> texts;
  TLq7Title title{};
  TLq7SavePath savePath{};
};
/// The texts, title and save path of a second executable; nullopt when it is
/// not accepted. Throws DataFileError when it cannot be read.
[[nodiscard]] std::optional<ExeTextSource> ReadExeTexts(const std::filesystem::path& file);

/// Copies the ticked slots. A slot of the same size is copied as it stands;
/// otherwise the source text (never read beyond its slot) is cut in whole
/// characters to the target's size − 2 and the rest of the target is NUL, so
/// the target always ends in NUL. Slots the source lacks are skipped, and so
/// are those the copy would leave without a text.
/// Returns the number of slots copied.
int CopyExeTexts(ExeData& exe, const ExeTextSource& src, const std::vector<int>& slots, bool title, bool savePath);

}  // namespace corvane
