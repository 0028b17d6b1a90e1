#pragma once
// The game's face file (Tev07Face*.fce): a 20-byte header and a table that
// names, for every face picture, the critical-hit picture (暴击图) shown with
// it; the pictures follow and are never read or written. The table is edited
// in memory and written back into the file in place, after a one-time backup
// copy, because the file is large. Also the join of a scenario's or save's
// generals to their faces, and the face-name table of the separate
// face-editor tool's configuration file (VF07Lang_GB.lng).

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/DataModel.h"
#include "core/FileIo.h"
#include "core/FileStamp.h"
#include "core/ListTable.h"
#include "core/NameSources.h"

namespace corvane {

#pragma pack(push, 1)
struct TLq7Pic {
  std::uint8_t HeadTag[8];  ///< "FACE@" and zero bytes
  std::uint32_t H2;
  std::uint32_t FaceSum;  ///< entries of the face table
  std::uint32_t PicSum;
};
struct TFacePic {
  std::uint16_t Unknown;
  std::uint8_t BJFace;  ///< the critical-hit picture of this face
  std::uint8_t smFace;
};
#pragma pack(pop)
static_assert(sizeof(TLq7Pic) == 20 && offsetof(TLq7Pic, FaceSum) == 12 && offsetof(TLq7Pic, PicSum) == 16);
static_assert(sizeof(TFacePic) == 4 && offsetof(TFacePic, BJFace) == 2);

/// The most faces a face file may declare. A general names his face in the
/// 16-bit CG field, where 65535 means none, so the game can show faces 0 to
/// 65534 only: a longer table is damage, not a table the game could use.
inline constexpr std::uint32_t kMaxFaceSum = 65535;

/// A face file as read: header, table and where it came from.
struct FaceFile {
  TLq7Pic head{};
  std::vector<TFacePic> faces;
  std::filesystem::path path;
  FileStamp stamp;  ///< the file as read or last written: a change by another program is refused
};

/// Reads the header and table of `file` into `out`. False, with `out`
/// unchanged, when the tag is not "FACE@". Throws DataFileError (`out`
/// unchanged) when the file cannot be read or is not a regular file, when it
/// declares more than kMaxFaceSum faces, or when its table would run past its
/// end; nothing of the size it declares is allocated before that.
[[nodiscard]] bool ReadFaceFile(const std::filesystem::path& file, FaceFile& out);

/// `<name>.bak` beside the face file.
[[nodiscard]] std::filesystem::path FaceBackupPath(const std::filesystem::path& file);

/// Writes the header and table (the first 20 + 4 × FaceSum bytes) back into
/// face.path in place, after making `<name>.bak` when none exists, and flushes
/// them to disk. True when the backup was made now. Everything is checked
/// before the backup is made or a byte written: DataFileError, file unchanged,
/// when it is missing, read-only, no regular file, no longer a face file or
/// too short for the table; FileChangedError when another program changed it
/// since it was read, unless options.overwriteChanges (the user chose to save
/// over that change). options.progress hears of the backup and the writing.
/// `face.stamp` then describes the written file.
bool WriteFaceHeader(FaceFile& face, const PatchOptions& options = {});

/// The edit box of 暴击图: empty gives 255, a whole number 0..255 itself,
/// anything else nullopt (nothing changes).
[[nodiscard]] std::optional<std::uint8_t> ParseBJFace(std::string_view text);

/// Sets BJFace of every face in `faces` that the table holds.
void SetBJFace(FaceFile& face, std::span<const int> faces, std::uint8_t value);

/// The list of faces (24 columns), joined with the generals of the open file
/// in mode 0 (scenario) or 1 (save); other modes show only face and
/// critical-hit numbers. A face used by several generals shows the highest id.
[[nodiscard]] std::vector<ListColumn> FacePicColumns();
[[nodiscard]] ListTable FacePicToLst(const FaceFile& face, const DataModel& m, const NameSources& names);
/// Column of 姓名 among the sub-items of a face row.
inline constexpr std::size_t kFaceNameColumn = 2;

/// The face-name list (序, 头像, 武将名称) of the face rows given in list
/// order: every row whose name is not blank.
[[nodiscard]] ListTable FaceNameTable(std::span<const ListRow> faceRowsInListOrder);

/// Writes key = face number, value = name into section "Name" of the
/// face-editor configuration file, in the system code page (UTF-8 when the
/// file starts with a UTF-8 byte-order mark); other sections and keys stay.
/// Throws DataFileError when the file is missing or cannot be written.
void WriteFaceNames(const std::filesystem::path& ini, std::span<const std::pair<int, std::string>> names,
                    int systemCodePage);

}  // namespace corvane
