#include "exchange/XlsFile.h"

#include <freexl.h>
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-memory.h>
#include <gsf/gsf-outfile-msole.h>
#include <gsf/gsf-output-memory.h>
#include <gsf/gsf-utils.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "core/CodePage.h"

namespace corvane {

namespace {

// BIFF8 record ids.
constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                        kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                        kDimensions = 0x0200, kWindow2 = 0x023E, kNumber = 0x0203, kLabelSst = 0x00FD;
// A record holds at most this many bytes of data; longer data go on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;
constexpr std::size_t kMaxRows = 65536, kMaxCols = 256;
// A text cell is cut to what fits one record of the shared string table:
// FreeXL misreads strings that run on into a CONTINUE record (LibreOffice and
// Excel read them), and every text the program exports is far shorter.
constexpr std::size_t kMaxCellChars = (kMaxRecordData - 3) / 2;
// The cell format every cell uses: the first after the 15 style formats.
constexpr std::uint16_t kCellXf = 15;

class Writer {
 public:
  Bytes out;
  void U8(unsigned v) { out.push_back(static_cast<std::uint8_t>(v)); }
  void U16(unsigned v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(std::uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  void F64(double d) {
    std::uint8_t b[8];
    std::memcpy(b, &d, 8);
    out.insert(out.end(), b, b + 8);
  }
  void Record(std::uint16_t id, const Bytes& data) {
    U16(id);
    U16(static_cast<unsigned>(data.size()));
    out.insert(out.end(), data.begin(), data.end());
  }
};

Bytes Data(std::initializer_list<unsigned> u16s) {
  Writer w;
  for (unsigned v : u16s) w.U16(v);
  return w.out;
}

Bytes Bof(unsigned kind) {
  Writer w;
  w.U16(0x0600);  // BIFF8
  w.U16(kind);    // 0x0005 workbook globals, 0x0010 worksheet
  w.U16(0x0DBB);
  w.U16(0x07CC);
  w.U32(0);
  w.U32(0x06);
  return w.out;
}

Bytes Font() {
  Writer w;
  w.U16(200);     // 10 points
  w.U16(0);       // no attributes
  w.U16(0x7FFF);  // automatic colour
  w.U16(400);     // normal weight
  w.U16(0);
  w.U8(0);
  w.U8(0);
  w.U8(0);
  w.U8(0);
  const char* name = "Arial";
  w.U8(static_cast<unsigned>(std::strlen(name)));
  w.U8(0);  // 8-bit characters
  for (const char* p = name; *p; ++p) w.U8(static_cast<unsigned char>(*p));
  return w.out;
}

Bytes Xf(bool style) {
  Writer w;
  w.U16(0);                          // font 0
  w.U16(0);                          // General format
  w.U16(style ? 0xFFF5 : 0x0001);    // locked; a style format has no parent
  w.U8(0x20);                        // bottom aligned
  w.U8(0);
  w.U8(0);
  w.U8(style ? 0xF4 : 0x00);
  w.U32(0);
  w.U32(0);
  w.U16(0x20C0);                     // automatic pattern colours
  return w.out;
}

// The shared string table, split into CONTINUE records at the record limit.
// A string's three-byte header never splits; its characters split between
// whole UTF-16 units (never inside a surrogate pair), and each CONTINUE that
// goes on with a string starts with the string's option byte again.
class SstBuilder {
 public:
  SstBuilder(Writer& w, std::uint32_t total, std::uint32_t unique) : w_(w) {
    Writer h;
    h.U32(total);
    h.U32(unique);
    cur_ = h.out;
  }
  void Add(const std::u16string& s) {
    // A string that fits a record of its own is not split: FreeXL misreads
    // some strings that run across CONTINUE records.
    const std::size_t bytes = 3 + 2 * s.size();
    if (cur_.size() + 3 + 2 > kMaxRecordData || (cur_.size() + bytes > kMaxRecordData && bytes <= kMaxRecordData))
      Flush();
    Push16(static_cast<unsigned>(s.size()));
    cur_.push_back(1);  // UTF-16 characters
    std::size_t pos = 0;
    while (pos < s.size()) {
      std::size_t room = (kMaxRecordData - cur_.size()) / 2;
      if (room == 0) {
        Flush();
        cur_.push_back(1);
        room = (kMaxRecordData - 1) / 2;
      }
      std::size_t take = std::min(room, s.size() - pos);
      if (take < s.size() - pos && take > 1 && s[pos + take - 1] >= 0xD800 && s[pos + take - 1] <= 0xDBFF) --take;
      for (std::size_t k = 0; k < take; ++k) Push16(s[pos + k]);
      pos += take;
    }
  }
  void Finish() { Flush(); }

 private:
  void Push16(unsigned v) {
    cur_.push_back(static_cast<std::uint8_t>(v & 0xFF));
    cur_.push_back(static_cast<std::uint8_t>(v >> 8));
  }
  void Flush() {
    if (cur_.empty() && !first_) return;
    w_.Record(first_ ? kSst : kContinue, cur_);
    first_ = false;
    cur_.clear();
  }
  Writer& w_;
  Bytes cur_;
  bool first_ = true;
};

std::u16string CellText(const std::string& text) {
  std::u16string u = Utf8ToUtf16(text);
  if (u.size() > kMaxCellChars) {
    std::size_t n = kMaxCellChars;
    if (u[n - 1] >= 0xD800 && u[n - 1] <= 0xDBFF) --n;
    u.resize(n);
  }
  return u;
}

// An empty text is left out: it shows as a blank cell anyway, and FreeXL
// refuses a shared string table that holds a string of no characters.
bool IsWritten(const SheetCell& c) {
  return c.kind == SheetCell::kNumber || (c.kind == SheetCell::kText && !c.text.empty());
}

}  // namespace

Bytes BuildBiff8Workbook(const Worksheet& sheet) {
  const std::size_t rowCount = sheet.rows.size();
  const std::size_t colCount = sheet.ColumnCount();
  if (rowCount > kMaxRows || colCount > kMaxCols)
    throw ExchangeError("表格超出Excel 97-2003格式的范围（65536行、256列）。");

  // Shared strings, each text once, in order of first use.
  std::unordered_map<std::string, std::uint32_t> index;
  std::vector<const std::string*> unique;
  std::uint32_t total = 0;
  for (const auto& row : sheet.rows)
    for (const SheetCell& c : row)
      if (IsWritten(c) && c.kind == SheetCell::kText) {
        ++total;
        if (index.emplace(c.text, static_cast<std::uint32_t>(unique.size())).second) unique.push_back(&c.text);
      }

  Writer w;
  w.Record(kBof, Bof(0x0005));
  w.Record(kCodePage, Data({1200}));  // texts are UTF-16
  w.Record(kWindow1, Data({0, 0, 0x4000, 0x2000, 0x0038, 0, 0, 1, 0x0258}));
  for (int i = 0; i < 4; ++i) w.Record(kFont, Font());
  for (int i = 0; i < 15; ++i) w.Record(kXf, Xf(true));
  w.Record(kXf, Xf(false));
  w.Record(kStyle, Data({0x8000, 0xFF00}));  // built-in "Normal"
  const std::size_t boundSheetAt = w.out.size() + 4;
  {
    Writer b;
    b.U32(0);  // position of the sheet's BOF, filled in below
    b.U8(0);   // visible
    b.U8(0);   // worksheet
    const char* name = "Sheet1";
    b.U8(static_cast<unsigned>(std::strlen(name)));
    b.U8(0);
    for (const char* p = name; *p; ++p) b.U8(static_cast<unsigned char>(*p));
    w.Record(kBoundSheet, b.out);
  }
  SstBuilder sst(w, total, static_cast<std::uint32_t>(unique.size()));
  for (const std::string* s : unique) sst.Add(CellText(*s));
  sst.Finish();
  w.Record(kEof, {});

  const auto sheetAt = static_cast<std::uint32_t>(w.out.size());
  for (int k = 0; k < 4; ++k) w.out[boundSheetAt + k] = static_cast<std::uint8_t>(sheetAt >> (8 * k));

  w.Record(kBof, Bof(0x0010));
  {
    // The used range covers every cell written: readers size the sheet by it.
    Writer d;
    d.U32(0);
    d.U32(static_cast<std::uint32_t>(rowCount));
    d.U16(0);
    d.U16(static_cast<unsigned>(colCount));
    d.U16(0);
    w.Record(kDimensions, d.out);
  }
  {
    Writer v;
    v.U16(0x06B6);
    v.U16(0);
    v.U16(0);
    v.U32(0x40);
    v.U16(0);
    v.U16(0);
    v.U32(0);
    w.Record(kWindow2, v.out);
  }
  for (std::size_t r = 0; r < rowCount; ++r) {
    const auto& row = sheet.rows[r];
    for (std::size_t c = 0; c < row.size(); ++c) {
      const SheetCell& cell = row[c];
      if (!IsWritten(cell)) continue;
      Writer rec;
      rec.U16(static_cast<unsigned>(r));
      rec.U16(static_cast<unsigned>(c));
      rec.U16(kCellXf);
      if (cell.kind == SheetCell::kNumber) {
        rec.F64(cell.number);
        w.Record(kNumber, rec.out);
      } else {
        rec.U32(index.at(cell.text));
        w.Record(kLabelSst, rec.out);
      }
    }
  }
  w.Record(kEof, {});
  return std::move(w.out);
}

namespace {

void InitGsf() {
  static std::once_flag init;
  std::call_once(init, [] { gsf_init(); });
}

// A compound file holding one stream under `name`.
Bytes CompoundFile(Bytes stream, const char* name) {
  // Streams under 4096 bytes would go into the compound file's mini stream,
  // which some readers of workbooks do not expect; zeros after the last EOF
  // record are never read.
  if (stream.size() < 4096) stream.resize(4096, 0);

  InitGsf();
  GsfOutput* mem = gsf_output_memory_new();
  GsfOutfile* ole = gsf_outfile_msole_new(mem);
  bool ok = ole != nullptr;
  Bytes file;
  if (ok) {
    GsfOutput* child = gsf_outfile_new_child(ole, name, FALSE);
    ok = child != nullptr && gsf_output_write(child, stream.size(), stream.data());
    if (child) {
      ok = gsf_output_close(child) && ok;
      g_object_unref(child);
    }
    ok = gsf_output_close(GSF_OUTPUT(ole)) && ok;
    g_object_unref(ole);
  }
  if (ok) {
    const guint8* bytes = gsf_output_memory_get_bytes(GSF_OUTPUT_MEMORY(mem));
    const gsf_off_t size = gsf_output_size(mem);
    if (bytes && size > 0) file.assign(bytes, bytes + size);
    ok = !file.empty();
  }
  if (!gsf_output_is_closed(mem)) gsf_output_close(mem);
  g_object_unref(mem);
  if (!ok) throw ExchangeError("无法生成Excel 97-2003工作簿。");
  return file;
}

}  // namespace

Bytes BuildXlsFile(const Worksheet& sheet) { return CompoundFile(BuildBiff8Workbook(sheet), "Workbook"); }

namespace {

std::string FreeXlReason(int code) {
  switch (code) {
    case FREEXL_FILE_NOT_FOUND:
      return "文件不存在";
    case FREEXL_INSUFFICIENT_MEMORY:
      return "内存不足";
    case FREEXL_BIFF_PASSWORD:
      return "工作簿有密码保护";
    case FREEXL_CFBF_INVALID_SIGNATURE:
      return "不是Excel 97-2003工作簿";
    default:
      return "文件已损坏或不完整";
  }
}

// FreeXL 1.0.6 mishandles damaged workbooks in ways that read, write and
// free memory it does not own: it converts directory entry names with a
// length taken from the file, beyond their 64-byte field; and it sizes each
// sheet's cell array by the sheet's DIMENSIONS record, so a second one too
// large to allocate, or a missing one in any sheet but the last it reads,
// leaves it using an array of another size. So FreeXL never opens the user's
// file: the workbook stream is taken out of its compound file with libgsf
// (which refuses anything that is not a compound file), checked below, and
// put into a compound file of our own, which FreeXL then reads.

/// Far above any workbook of generals; a larger file is refused unread.
constexpr std::size_t kMaxXlsBytes = 64u << 20;

struct GObjectUnref {
  void operator()(gpointer p) const {
    if (p) g_object_unref(p);
  }
};

struct WorkbookStream {
  const char* name;  ///< "Workbook" (BIFF8) or "Book" (BIFF5)
  Bytes bytes;
};

std::optional<WorkbookStream> ReadWorkbookStream(const Bytes& file) {
  InitGsf();
  const std::unique_ptr<GsfInput, GObjectUnref> input(
      gsf_input_memory_new(file.data(), static_cast<gsf_off_t>(file.size()), FALSE));
  if (!input) return std::nullopt;
  GError* error = nullptr;
  const std::unique_ptr<GsfInfile, GObjectUnref> ole(gsf_infile_msole_new(input.get(), &error));
  if (error) g_error_free(error);
  if (!ole) return std::nullopt;
  for (const char* name : {"Workbook", "Book"}) {
    const std::unique_ptr<GsfInput, GObjectUnref> stream(gsf_infile_child_by_name(ole.get(), name));
    if (!stream) continue;
    const gsf_off_t size = gsf_input_size(stream.get());
    if (size < 0 || static_cast<std::uint64_t>(size) > kMaxXlsBytes) return std::nullopt;
    Bytes bytes(static_cast<std::size_t>(size));
    if (size > 0 && !gsf_input_read(stream.get(), static_cast<std::size_t>(size), bytes.data())) return std::nullopt;
    return WorkbookStream{name, std::move(bytes)};
  }
  return std::nullopt;
}

// FreeXL walks the stream record by record; after the globals, each BOF
// record that starts a sheet the globals list (by its stream offset, in a
// BOUNDSHEET record) makes that sheet the one the records up to the next EOF
// belong to. Every listed sheet must start at its own BOF record and hold at
// most one DIMENSIONS record; only the sheet FreeXL reads last may have none
// (it then sizes the array of the sheet it read last, which is that sheet).
bool SheetDimensionsAreSound(ByteView stream) {
  struct Record {
    std::size_t at;
    std::uint16_t id;
    ByteView data;
  };
  std::vector<Record> records;
  for (std::size_t at = 0; at + 4 <= stream.size();) {
    const std::size_t len = stream[at + 2] | stream[at + 3] << 8;
    if (at + 4 + len > stream.size()) break;  // FreeXL stops at a cut record too
    records.push_back({at, static_cast<std::uint16_t>(stream[at] | stream[at + 1] << 8), stream.subspan(at + 4, len)});
    at += 4 + len;
  }
  std::vector<std::uint32_t> sheets;
  for (const Record& r : records) {
    if (r.id != kBoundSheet) continue;
    if (r.data.size() < 4) return false;
    std::uint32_t offset = 0;
    std::memcpy(&offset, r.data.data(), 4);
    if (std::find(sheets.begin(), sheets.end(), offset) != sheets.end()) return false;
    sheets.push_back(offset);
  }
  for (std::uint32_t offset : sheets) {
    auto r = std::find_if(records.begin(), records.end(), [&](const Record& x) { return x.at == offset; });
    if (offset == 0 || r == records.end() || r->id != kBof) return false;
    const bool last = std::none_of(r + 1, records.end(), [](const Record& x) { return x.id == kBof; });
    int dimensions = 0;
    for (++r; r != records.end() && r->id != kEof; ++r) dimensions += r->id == kDimensions;
    if (dimensions > 1 || (dimensions == 0 && !last)) return false;
  }
  return true;
}

struct FreeXlHandle {
  const void* h = nullptr;
  ~FreeXlHandle() {
    if (h) freexl_close(h);
  }
};

std::string FreeXlCellText(const FreeXL_CellValue& v) {
  switch (v.type) {
    case FREEXL_CELL_INT:
      return std::to_string(v.value.int_value);
    case FREEXL_CELL_DOUBLE:
      return GeneralNumberText(v.value.double_value);
    case FREEXL_CELL_TEXT:
    case FREEXL_CELL_SST_TEXT:
    case FREEXL_CELL_DATE:
    case FREEXL_CELL_DATETIME:
    case FREEXL_CELL_TIME:
      return v.value.text_value ? std::string(v.value.text_value) : std::string();
    default:
      return {};
  }
}

}  // namespace

SheetTexts ReadXlsFile(const std::filesystem::path& file) {
  const std::string name = PathText(file);
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec))
    throw ExchangeError("无法读取Excel文件：" + name + "（文件不存在或不是普通文件）");
  const auto refuse = [&](const std::string& why) {
    return ExchangeError("无法读取Excel文件：" + name + "（" + why + "）");
  };
  Bytes bytes;
  try {
    bytes = ReadFileBytes(file, kMaxXlsBytes + 1);
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法读取Excel文件：") + e.what());
  }
  if (bytes.size() > kMaxXlsBytes) throw refuse("文件太大");
  const std::optional<WorkbookStream> stream = ReadWorkbookStream(bytes);
  if (!stream || !SheetDimensionsAreSound(stream->bytes)) throw refuse("文件已损坏或不完整");
  std::optional<ScratchFolder> scratch;
  try {
    scratch.emplace();
    WriteFileSafely(*scratch / "workbook.xls", CompoundFile(stream->bytes, stream->name));
  } catch (const DataFileError& e) {
    throw refuse(e.what());
  }
  FreeXlHandle x;
  const int rc = freexl_open((*scratch / "workbook.xls").string().c_str(), &x.h);
  if (rc != FREEXL_OK || !x.h) throw refuse(FreeXlReason(rc));
  unsigned int sheets = 0;
  if (freexl_get_info(x.h, FREEXL_BIFF_SHEET_COUNT, &sheets) != FREEXL_OK || sheets == 0)
    throw refuse("没有工作表");
  unsigned int rows = 0;
  unsigned short cols = 0;
  if (freexl_select_active_worksheet(x.h, 0) != FREEXL_OK ||
      freexl_worksheet_dimensions(x.h, &rows, &cols) != FREEXL_OK)
    throw refuse("第一个工作表已损坏");
  SheetTexts t;
  t.Resize(rows, cols);
  for (unsigned r = 0; r < rows; ++r)
    for (unsigned short c = 0; c < cols; ++c) {
      FreeXL_CellValue v{};
      if (freexl_get_cell_value(x.h, r, c, &v) == FREEXL_OK) t.At(c, r) = FreeXlCellText(v);
    }
  return t;
}

}  // namespace corvane
