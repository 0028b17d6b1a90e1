#pragma once
// The records of every data-file kind as tables of fields: where each table
// lies in the byte image, how many records it holds, and each field by the
// caption the lists use (fields no list shows: the spreadsheet's caption, or
// the game's field name), with its offset, width and how its bytes read. One
// description drives the comparison of two files, the patches made from it
// and applied to other files, and the mass edit of the command line.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/DataModel.h"
#include "core/GameText.h"
#include "core/ListTable.h"
#include "core/NameSources.h"
#include "core/PatchFormat.h"
#include "exchange/Worksheet.h"

namespace corvane {

class FieldView;

/// How a field's bytes become its raw value.
enum class FieldShape : std::uint8_t {
  kUnsigned,   ///< little-endian number of 1, 2 or 4 bytes
  kSigned,     ///< SmallInt
  kText,       ///< game text, NUL-ended inside its width, the rest of the field zero
  kEntryText,  ///< game text from its offset up to its NUL, at most `width` bytes; bytes after the NUL are not its own
  kSkill,      ///< a general's special-skill id: SEffect plus 256 times bits 2 and 3 of the next byte
};

/// The names a field's value stands for, so that a value can be given by its
/// name where the number is not written.
enum class FieldNames : std::uint8_t {
  kNone,
  kTable,     ///< a fixed name table (`table`)
  kAptitude,  ///< the aptitude grade names
  kGeneral,   ///< a general of the same file, by full name
  kBase,      ///< the city name list
  kSkill,     ///< the special-skill table
};

struct RecordField {
  std::string caption;
  std::uint32_t offset;  ///< inside the record
  std::uint32_t width;
  FieldShape shape = FieldShape::kUnsigned;
  int listCol = -1;   ///< cell of the record's list row (0 the caption, k sub-item k-1)
  int sheetCol = -1;  ///< generals: column of the exported sheet
  FieldNames names = FieldNames::kNone;
  std::span<const char* const> table = {};  ///< kTable
  bool listShowsNumber = false;  ///< the list's cell is the number itself (a numeric column)

  [[nodiscard]] bool IsText() const { return shape == FieldShape::kText || shape == FieldShape::kEntryText; }
  /// The smallest and largest value the field holds (numbers only).
  [[nodiscard]] std::int64_t Minimum() const;
  [[nodiscard]] std::int64_t Maximum() const;
};

/// How a record's 名称 is found.
enum class RecordNameFrom : std::uint8_t { kNone, kListCol, kGeneralAt, kItemAt, kBaseAt, kFieldGeneral, kText };

struct RecordTable {
  std::string table;    ///< the caption of the sheet or table (武将信息, 宝物, …)
  std::size_t pos;      ///< in the byte image
  std::size_t recSize;  ///< 0: the fields hold positions in the image (one record)
  int count = 1;
  int firstNumber = 0;  ///< 编号 of record 0
  std::vector<RecordField> fields{};
  std::string list{};  ///< ListByName kind of the list that shows the records; "" none
  RecordNameFrom nameFrom = RecordNameFrom::kNone;
  int nameArg = 0;  ///< list column, first general/item/base number, or field offset

  /// The field with this caption, or nullptr.
  [[nodiscard]] const RecordField* Field(std::string_view caption) const;
  /// Where record `r` starts in the byte image.
  [[nodiscard]] std::size_t RecordPos(int r) const { return pos + static_cast<std::size_t>(r) * recSize; }
};

/// The tables of a data mode (0 scenario, 1 save, 2 global scenario, 3
/// new-general file), 文件头 first; empty for any other mode.
[[nodiscard]] const std::vector<RecordTable>& RecordTablesOf(int mode);

/// The word for a mode's files: 剧本, 存档, 全局剧本, 新武将档; "未知" otherwise.
[[nodiscard]] const char* ModeKindWord(int mode);

/// A field's raw value: its number, or for texts its bytes (a fixed-width text
/// its whole field, an entry text up to its NUL).
struct FieldRaw {
  std::int64_t number = 0;
  std::span<const std::uint8_t> bytes = {};
  bool operator==(const FieldRaw& o) const;
};

[[nodiscard]] std::uint64_t ReadLittleEndian(const std::uint8_t* p, std::uint32_t width);
[[nodiscard]] FieldRaw RawOf(const RecordField& f, const std::uint8_t* rec);
/// The bytes of a text field up to its first NUL.
[[nodiscard]] std::span<const std::uint8_t> TextUpToNul(const std::uint8_t* p, std::uint32_t width);
/// The bytes a field occupies in its record, seen from both sides of a
/// comparison: a text read up to its NUL occupies that NUL too, the special
/// skill only its own byte (the next is a field of its own).
[[nodiscard]] std::uint32_t CoveredWidth(const RecordField& f, const std::uint8_t* oldRec, const std::uint8_t* newRec);

// ---- the byte image as the fields are read and written ----

/// The model's byte image holding its record arrays as they stand, as a save
/// would write it (the old scenario kind, never written, as read).
[[nodiscard]] Bytes ImageAsSaved(const DataModel& m);
/// A copy of the model with that image.
[[nodiscard]] std::unique_ptr<DataModel> ModelAsSaved(const DataModel& m);

/// Takes a changed image into the model: the header and the record arrays
/// are read back from it as a load reads them; the path and the stamp of the
/// file read stay. False, model unchanged, when the image is no longer a data
/// file's.
[[nodiscard]] bool TakeChangedImage(DataModel& m, Bytes image);

// ---- writing fields ----

/// The number a value gives for a field: its own number, or a name looked up
/// in the names the field's values stand for (a name must be unique).
/// nullopt when the text is neither.
[[nodiscard]] std::optional<std::int64_t> ResolveFieldNumber(const RecordField& f, const PatchNumber& value,
                                                             FieldView& view);

/// Stores a number (within the field's range) into record `rec`.
void StoreFieldNumber(const RecordField& f, std::uint8_t* rec, std::int64_t value);

/// A text encoded for a field as the editors encode a name: the characters
/// left as they stand keep their stored bytes, whole characters only.
struct EncodedText {
  Bytes bytes;         ///< what the field starts with (an entry text gets its NUL too)
  std::size_t needed;  ///< the bytes the whole text needs
  std::size_t room;    ///< the bytes the field has for a text
  [[nodiscard]] bool fits() const { return needed <= room; }
};
[[nodiscard]] EncodedText EncodeFieldText(const RecordField& f, const std::uint8_t* rec, std::string_view text,
                                          const CodePages& cp);

/// Writes text bytes from the field's start: a fixed-width text is cleared
/// first, an entry text keeps the bytes after them.
void StoreFieldText(const RecordField& f, std::uint8_t* rec, ByteView bytes);

/// The bytes that give a text field exactly as `rec` holds it: a fixed-width
/// text's field without its trailing zeros, an entry text's first `covered` bytes.
[[nodiscard]] ByteView ExactTextBytes(const RecordField& f, const std::uint8_t* rec, std::uint32_t covered);

/// The text a field's bytes (or the bytes given in a patch) show.
[[nodiscard]] std::string FieldTextOf(const RecordField& f, ByteView bytes, const CodePages& cp);

/// One field that differs between two images of one kind.
struct FieldChange {
  const RecordTable* table;
  const RecordField* field;
  int record;  ///< index in the table (编号 less the table's first number)
  FieldRaw oldRaw, newRaw;
};

/// Changed bytes no field covers, [from, to) in the images; beyond the shorter
/// image, the longer one's remaining bytes.
struct ByteRun {
  std::size_t from, to;
};

struct ImageChanges {
  std::vector<FieldChange> fields;  ///< table by table, record by record, field by field
  std::vector<ByteRun> runs;        ///< in offset order
};

/// Compares two byte images of the tables of `mode` (the raw values point
/// into the images).
[[nodiscard]] ImageChanges CompareImages(int mode, ByteView oldImage, ByteView newImage);

/// Which record an image offset lies in (`武将信息 0 +149`: general 0, byte
/// 149); empty outside every record.
[[nodiscard]] std::string PlaceInImage(int mode, std::size_t offset);

/// The values of one loaded file as its lists show them. Lists, the sheet of
/// generals and the general names are built once, when first asked for.
class FieldView {
 public:
  /// `scratch` receives the general list's full-name list: never the caller's
  /// own name sources. Raw values are read from `image` (the model's image as
  /// saved, or its own SecStream), shown values from the model's lists.
  FieldView(const DataModel& m, ByteView image, NameSources& scratch) : m_(m), image_(image), names_(scratch) {}
  FieldView(const DataModel& m, NameSources& scratch) : FieldView(m, m.SecStream, scratch) {}

  [[nodiscard]] const DataModel& Model() const { return m_; }
  [[nodiscard]] const std::uint8_t* Image() const { return image_.data(); }
  [[nodiscard]] const NameSources& Names() const { return names_; }

  /// The value of record `r`'s field as the list shows it, without its number.
  [[nodiscard]] std::string Shown(const RecordTable& t, const RecordField& f, int r, const FieldRaw& raw);
  /// As Shown, followed by the number in brackets where the text is not the
  /// number (`一般 (3)`, `(65535)`); texts as they decode.
  [[nodiscard]] std::string ShownWithNumber(const RecordTable& t, const RecordField& f, int r, const FieldRaw& raw);
  /// The record's 名称.
  [[nodiscard]] std::string RecordName(const RecordTable& t, int r);

  [[nodiscard]] std::string ListCell(const std::string& kind, int row, int col);
  [[nodiscard]] std::string SheetText(int row, int col);
  [[nodiscard]] std::string GeneralName(std::uint64_t index);
  [[nodiscard]] std::string ItemName(std::size_t index);
  /// The generals' full names, index by index.
  [[nodiscard]] const std::vector<std::string>& GeneralNames();

 private:
  const ListTable& List(const std::string& kind);

  const DataModel& m_;
  ByteView image_;
  NameSources& names_;
  std::map<std::string, ListTable> lists_;
  std::optional<Worksheet> sheet_;
  std::optional<std::vector<std::string>> generals_;
};

}  // namespace corvane
