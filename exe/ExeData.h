#pragma once
// The executable's tables in memory, and how they are found, read and written
// back. The executable has no directory of its own tables: each lies at a fixed
// file offset of the supported version, described once in ExeBlocks(). Only
// those bytes are ever written; the rest of the file is never interpreted.

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/FileIo.h"
#include "core/FileStamp.h"
#include "core/GameText.h"
#include "exe/ExeRecords.h"

namespace corvane {

inline constexpr std::int64_t kExeTextOffset = 0x3E8750;
inline constexpr int kExeTextSlots = 3484;
inline constexpr std::uint64_t kExeMinBytes = 6'000'000;
/// Above this size the executable carries the rewards, UI lists and markers the
/// program edits.
inline constexpr std::uint64_t kExeLargeBytes = 158'000'000;
inline constexpr std::uint32_t kExeImageBase = 0x400000;

// Scenario-selection markers: group i is reached through the 32-bit operand at
// kMarkerOperand + 7 i (a virtual address).
inline constexpr std::int64_t kMarkerOperand = 0x14CDCA;
inline constexpr std::uint32_t kShippedMarkerAddress = 0x008B8C80;
inline constexpr std::array<int, kPowerUIGroups> kShippedMarkerCounts{2, 3, 4, 3, 4, 4, 4, 8, 6, 6, 3, 1, 4, 3};
/// Where this program keeps the markers: 14 groups of 16 entries, each group
/// followed by FF FF FF FF.
inline constexpr std::int64_t kRelocatedMarkers = 0x5F0000;
inline constexpr std::int64_t kRelocatedGroupBytes = kPowerUIGroupSize * 20 + 4;  // 324

/// The eight small code blocks of the patches (ExePatches.h), in table order.
struct PatchBlock {
  std::int64_t offset;
  int size;
};
inline constexpr std::array<PatchBlock, 8> kPatchBlocks{{{0x0898FD, 3},
                                                         {0x0A078C, 6},
                                                         {0x0A0792, 6},
                                                         {0x089D74, 6},
                                                         {0x0A0750, 5},
                                                         {0x08A789, 6},
                                                         {0x19E8F5, 5},
                                                         {0x1463B0, 6}}};

struct ExeData {
  std::filesystem::path path;                ///< the executable as opened
  std::uint64_t size = 0;                    ///< its size when it was read
  FileStamp stamp;                           ///< its size and time as read or last written
  std::int64_t textOffset = kExeTextOffset;  ///< the text table offset it was read with
  /// File offset of slot 0: the text table offset, past any NUL bytes it starts with.
  std::int64_t textBase = kExeTextOffset;
  TLq7TextLen Lq7TextLen;
  std::vector<TLq7Text> Lq7TextArr;
  /// Per slot, 1 when edited since opening (the list's 修改 column); bytes, so
  /// that undo can take the mark back with the text.
  std::vector<std::uint8_t> textEdited;
  TLq7Title Lq7Title{};
  std::array<std::uint8_t, 8> Lq7SaveDir{};
  TLq7SavePath Lq7SavePath{};
  std::array<std::array<std::uint8_t, 6>, kPatchBlocks.size()> patchBytes{};
  std::array<TLq7_CityNear, kExeBaseCount> Lq7CityNear{};
  std::array<TLq7_CityDistance, kExeBaseCount> Lq7CityDistance{};
  std::array<TLq7_CityDistance, kExeBaseCount> Lq7CityTechDistance{};
  std::array<TLq7_CityMove, kExeCityCount> Lq7CityMove{};
  std::array<TLq7_CityAscription, kExeBaseCount> Lq7CityAscription{};
  std::array<TLq7_ItemGen, kItemGenCount> Lq7ItemGen{};
  std::vector<TLq7_MemuInfo> Lq7MemuInfo = std::vector<TLq7_MemuInfo>(kMemuInfoCount);
  std::array<TLq7_PowerUI, kPowerUICount> Lq7PowerUI{};
  bool markersShipped = false;  ///< markers were read from the game's own layout

  /// More than 158,000,000 bytes: rewards, UI lists and markers are read and written.
  [[nodiscard]] bool large() const { return size > kExeLargeBytes; }
};

/// When a block of the location table is read and written.
enum class BlockWhen { Always, LargeFile };

/// One block of the location table.
struct ExeBlock {
  const char* name;
  std::int64_t offset;
  std::span<std::uint8_t> bytes;  ///< the member the block is read into and written from
  BlockWhen when;
};

/// The location table: every fixed block except the texts and the markers.
[[nodiscard]] std::vector<ExeBlock> ExeBlocks(ExeData& exe);

/// The file offset of the group-i marker operand.
[[nodiscard]] constexpr std::int64_t MarkerOperandOffset(int group) { return kMarkerOperand + 7 * group; }

/// Recognises the executable (at least 6,000,000 bytes, starting with
/// 4D 5A 90 00) and builds the slot sizes from the text table at `offset`:
/// each slot runs from a text to the first byte of the next. 0 on success, -1
/// when the file is not accepted. `firstSlot`, when given, receives the offset
/// of slot 0. Throws DataFileError when the file cannot be read.
[[nodiscard]] int ReadExeTextLen(const std::filesystem::path& file, TLq7TextLen& textLen, std::int64_t offset,
                                 std::int64_t* firstSlot = nullptr);

/// The slot sizes of a text table held in `table` (bytes from the table's
/// offset to at most the end of the file): up to 3484 passes; a pass that
/// starts on NUL bytes skips them (slot 0 then starts later: `firstSlot`).
[[nodiscard]] TLq7TextLen ScanTextSlots(ByteView table, std::size_t* firstSlot = nullptr);

/// The slots of a text table cut from its bytes: `lens` from the scan, slot 0
/// at `firstSlot`; a slot that runs past the bytes is filled with NUL.
[[nodiscard]] std::vector<TLq7Text> CutTextSlots(ByteView table, std::size_t firstSlot, const TLq7TextLen& lens);

/// The whole opening: nullopt when the file is not an accepted executable;
/// otherwise its tables. Throws DataFileError when it cannot be read. Whatever
/// happens, no model of the caller has been touched.
[[nodiscard]] std::optional<ExeData> LoadExe(const std::filesystem::path& file);

/// The same opening from the whole file held in memory (`image`, read from
/// `file`): nullopt when it is not an accepted executable. Never throws.
[[nodiscard]] std::optional<ExeData> LoadExeImage(ByteView image, const std::filesystem::path& file);

/// `<name>.bak` beside the executable.
[[nodiscard]] std::filesystem::path ExeBackupPath(const std::filesystem::path& file);

/// Makes `<name>.bak` as a complete copy of `file` when no such file exists;
/// never overwrites one. True when it was made now. Throws DataFileError when
/// the copy cannot be made (nothing named .bak is then left behind).
bool EnsureExeBackup(const std::filesystem::path& file, const Progress& progress = {});

struct ExeWriteResult {
  bool backupMade = false;  ///< the backup copy was made by this write
};

/// Writes every table back into `file` in place: the blocks marked Always; in
/// a large file the rewards, UI lists and the markers in the relocated layout
/// with their operands; then the texts into their own slots. Only those bytes
/// are written, flushed to disk, after the one backup copy (unless
/// options.backup is false, for a fresh copy whose original stays).
/// Everything is checked before the backup is made or a byte written:
/// DataFileError, file unchanged and no backup, when the file is missing,
/// read-only, not a regular file, or no longer the size it had when it was
/// read (another file now stands under that name); FileChangedError when
/// another program wrote it since it was read, unless
/// options.overwriteChanges (the user chose to save over that change).
/// options.progress hears of the backup and the writing.
ExeWriteResult WriteExeData(ExeData& exe, const std::filesystem::path& file, std::int64_t offset,
                            const PatchOptions& options = {});

/// Writes only the text slots `slots` into `file` in place, as WriteExeData
/// does (the same checks, the one backup); no other byte of the file
/// changes: no table is written and no marker moves.
ExeWriteResult WriteExeTexts(ExeData& exe, const std::filesystem::path& file, std::span<const int> slots,
                             const PatchOptions& options = {});

/// WriteExeTexts into the executable held in memory. Throws DataFileError,
/// image unchanged, when it is not the size of the one read.
void WriteExeTextsImage(const ExeData& exe, std::span<std::uint8_t> image, std::span<const int> slots);

/// Writes every table into `image`, the executable held in memory, exactly as
/// WriteExeData writes them into the file; nothing else of it changes. Throws
/// DataFileError, image unchanged, when it is not the size of the one read.
void WriteExeImage(ExeData& exe, std::span<std::uint8_t> image, std::int64_t offset);

/// The most bytes an executable held whole in memory may have: the game's
/// own is about 160,000,000 bytes.
inline constexpr std::size_t kExeMaxImageBytes = std::size_t{256} << 20;

/// The bytes of the marker area as WriteExeData lays it out (14 × 324 bytes).
[[nodiscard]] Bytes RelocatedMarkerBytes(const ExeData& exe);

}  // namespace corvane
