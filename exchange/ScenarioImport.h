#pragma once
// 导入剧本数据: chosen fields of chosen generals and items copied from one
// scenario or save file into another (or into the open file), and the tables
// of one global scenario file copied into the open one.
//
// A file is read into a working copy that keeps its byte image; records are
// addressed in place inside the image, so writing the copy back changes only
// the bytes of the copied fields and, for a compressed save, the header's
// zpTag (the image is the plain form of the save).

#include <array>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"

namespace corvane {

/// One entry of the import's field lists: a run of bytes inside the record.
struct ImportField {
  const char* caption;
  std::uint16_t offset;
  std::uint8_t width;
};

/// The 108 general fields ("姓" .. "lp35"), drawn from the general field table.
[[nodiscard]] std::span<const ImportField> GeneralImportList();
/// The 42 item fields ("宝物名称" .. "lp32").
[[nodiscard]] std::span<const ImportField> ItemImportList();

/// A scenario, save or global scenario file as the import reads it.
struct ImportFile {
  std::int32_t mode = kModeNone;  ///< 0 scenario, 1 save, 2 global scenario
  TLq7FileHead head{};            ///< zpTag 0 for a save read from its compressed form
  Bytes image;                    ///< the file, or a compressed save's plain form
  FileStamp stamp;                ///< what was read, checked before the file is written over
};

/// Reads `file` into `out`. False for a file that is not a scenario (kind 2 or
/// 22), save or global scenario. Throws DataFileError when the file cannot be
/// read, a save's compressed body is damaged or the file ends inside one of
/// its sections.
[[nodiscard]] bool ReadImportFile(const std::filesystem::path& file, ImportFile& out);

/// A run of fixed-size records: in a working copy's image or in the model.
struct RecordRun {
  std::span<std::uint8_t> bytes;
  std::size_t stride = 0;
  int count = 0;
};
[[nodiscard]] RecordRun GeneralRun(ImportFile& f);
[[nodiscard]] RecordRun ItemRun(ImportFile& f);
/// The open model's generals or items of its mode (scenario or save).
[[nodiscard]] RecordRun GeneralRun(DataModel& m);
[[nodiscard]] RecordRun ItemRun(DataModel& m);

/// Copies the ticked fields of records from..to, stopping at the last index
/// both runs have; index i goes to index i. Returns how many records it copied
/// (0 for a backwards or empty range).
int CopyImportFields(const RecordRun& from, RecordRun& to, int first, int last,
                     std::span<const ImportField> fields, const std::vector<bool>& ticked);

struct ScenarioImportOptions {
  std::filesystem::path source;
  std::filesystem::path dest;
  bool generals = false;
  int genFrom = 0, genTo = 999;
  std::vector<bool> genFields = std::vector<bool>(108, false);
  bool items = false;
  int itemFrom = 0, itemTo = 98;
  std::vector<bool> itemFields = std::vector<bool>(42, false);
};

enum class ScenarioImportStatus {
  kDone,
  kDestMissing,
  kSourceMissing,
  kSourceUnreadable,
  kDestUnreadable,
  kSameFile,        ///< source and destination are one file
  kNothingChosen,   ///< neither group ticked: nothing read further, nothing written
  kDestGlobal,      ///< a global scenario has no generals or items
  kSourceGlobal,
  kRangeBackwards,  ///< 从 above 到 in a ticked group
};

struct ScenarioImportResult {
  ScenarioImportStatus status = ScenarioImportStatus::kDone;
  std::string detail;        ///< the read error behind an unreadable file, if any
  int generals = 0;          ///< records copied
  int items = 0;
  bool intoModel = false;    ///< the open file's model was changed (nothing written to disk)
  bool wroteFile = false;    ///< the destination file was written
};

/// The message for a status ("导入完成！" for kDone).
[[nodiscard]] std::string ScenarioImportMessage(const ScenarioImportResult& r);

/// True when `dest` names the open file: the same text as CurFileName, or the
/// same file on disk by another path.
[[nodiscard]] bool IsOpenFile(const DataModel& open, const std::filesystem::path& dest);

/// The import of 导入剧本数据. When the destination is the open file (mode 0
/// or 1), the fields are applied to the open model and every other unsaved
/// edit stays; otherwise the destination is written safely and the model is
/// left alone. Throws DataFileError when the destination cannot be written
/// (it is then unchanged).
[[nodiscard]] ScenarioImportResult RunScenarioImport(DataModel& open, const ScenarioImportOptions& o);

/// The fifteen table names of the global scenario, in file order.
[[nodiscard]] std::span<const char* const> ScenarioTableNames();

enum class TableImportStatus { kDone, kMissing, kUnreadable };
struct TableImportResult {
  TableImportStatus status = TableImportStatus::kDone;
  std::string detail;
  int tables = 0;  ///< tables copied
};
[[nodiscard]] std::string TableImportMessage(const TableImportResult& r);

/// Copies each ticked table of the global scenario `source` whole into
/// `dest`; `dest` is unchanged unless the result is kDone.
[[nodiscard]] TableImportResult ImportScenarioTables(TLq7_ScenarioInfo& dest, const std::filesystem::path& source,
                                                     const std::array<bool, 15>& tables);

}  // namespace corvane
