#include "exchange/XlsFile.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "exchange/CompoundFile.h"
#include "exchange/ExchangeError.h"
#include "exchange/Workbook.h"

namespace corvane {

namespace {

// BIFF8 record ids.
constexpr std::uint16_t kBof = 0x0809, kEof = 0x000A, kCodePage = 0x0042, kWindow1 = 0x003D, kFont = 0x0031,
                        kXf = 0x00E0, kStyle = 0x0293, kBoundSheet = 0x0085, kSst = 0x00FC, kContinue = 0x003C,
                        kDimensions = 0x0200, kWindow2 = 0x023E, kNumber = 0x0203, kLabelSst = 0x00FD;
// A record holds at most this many bytes of data; longer data go on in CONTINUE records.
constexpr std::size_t kMaxRecordData = 8224;
constexpr std::size_t kMaxRows = 65536, kMaxCols = 256;
// The longest text a BIFF8 string holds.
constexpr std::size_t kMaxCellChars = 32767;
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
    // A string that fits a record of its own starts one rather than split.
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

// An empty text is left out: it shows as a blank cell anyway.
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

Bytes BuildXlsFile(const Worksheet& sheet) { return BuildCompoundFile(u"Workbook", BuildBiff8Workbook(sheet)); }

namespace {

// ---- reading ----

/// Far above any workbook of generals; a larger file is refused unread.
constexpr std::size_t kMaxXlsBytes = 64u << 20;

constexpr std::uint16_t kFilePass = 0x002F, kDateMode = 0x0022, kFormat = 0x041E, kLabel = 0x0204, kRk = 0x027E,
                        kMulRk = 0x00BD, kFormula = 0x0006, kString = 0x0207, kBoolErr = 0x0205, kRString = 0x00D6;

/// A workbook stream that breaks the format: reported as damaged.
struct Damaged {};

std::uint16_t Le16(ByteView d, std::size_t at) { return static_cast<std::uint16_t>(d[at] | d[at + 1] << 8); }
std::uint32_t Le32(ByteView d, std::size_t at) { return Le16(d, at) | static_cast<std::uint32_t>(Le16(d, at + 2)) << 16; }
double F64At(ByteView d, std::size_t at) {
  double v = 0;
  std::memcpy(&v, d.data() + at, 8);
  return v;
}

struct BiffRecord {
  std::uint16_t id = 0;
  ByteView data;
};

// The records of the stream from `at` on; a record that runs past the
// stream's end is damage.
class Records {
 public:
  Records(ByteView stream, std::size_t at) : s_(stream), at_(at) {}
  [[nodiscard]] bool Next(BiffRecord& r) {
    if (at_ >= s_.size()) return false;
    if (s_.size() - at_ < 4) throw Damaged{};
    const std::size_t len = Le16(s_, at_ + 2);
    if (s_.size() - at_ - 4 < len) throw Damaged{};
    r.id = Le16(s_, at_);
    r.data = s_.subspan(at_ + 4, len);
    at_ += 4 + len;
    return true;
  }
  /// The next record's id without taking it; 0 at the end.
  [[nodiscard]] std::uint16_t PeekId() const { return s_.size() - at_ >= 4 ? Le16(s_, at_) : 0; }

 private:
  ByteView s_;
  std::size_t at_;
};

// Characters of a BIFF8 string kept up to the cell limit; a longer string is
// cut and marked. Compressed characters are the low bytes of UTF-16 units.
class CharSink {
 public:
  void Add(char16_t c) {
    if (u_.size() < SheetTexts::kMaxCellChars) {
      u_.push_back(c);
    } else {
      cut_ = true;
    }
  }
  std::string Text() {
    if (cut_ && !u_.empty() && u_.back() >= 0xD800 && u_.back() <= 0xDBFF) u_.pop_back();
    std::string t = Utf16ToUtf8(u_);
    return cut_ ? t + SheetTexts::kCutMark : t;
  }

 private:
  std::u16string u_;
  bool cut_ = false;
};

// A run of bytes made of a record and the CONTINUE records after it. Plain
// reads go on over a record boundary; the characters of a string that go on
// in the next record start with an option byte of their own that says whether
// they are compressed.
class Pieces {
 public:
  explicit Pieces(std::vector<ByteView> pieces) : p_(std::move(pieces)) {}
  [[nodiscard]] bool AtEnd() {
    while (i_ < p_.size() && at_ >= p_[i_].size()) Step();
    return i_ >= p_.size();
  }
  std::uint8_t U8() {
    if (AtEnd()) throw Damaged{};
    return p_[i_][at_++];
  }
  std::uint16_t U16() {
    const unsigned lo = U8();
    return static_cast<std::uint16_t>(lo | U8() << 8);
  }
  std::uint32_t U32() {
    const std::uint32_t lo = U16();
    return lo | static_cast<std::uint32_t>(U16()) << 16;
  }
  void Skip(std::uint64_t n) {
    while (n > 0) {
      if (AtEnd()) throw Damaged{};
      const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(n, p_[i_].size() - at_));
      at_ += take;
      n -= take;
    }
  }
  void Chars(std::size_t count, bool wide, CharSink& sink) {
    while (count > 0) {
      if (i_ >= p_.size()) throw Damaged{};
      if (at_ >= p_[i_].size()) {
        // The characters go on in the next record, after an option byte.
        Step();
        if (i_ >= p_.size() || p_[i_].empty()) throw Damaged{};
        wide = (p_[i_][at_++] & 0x01) != 0;
        continue;
      }
      const ByteView p = p_[i_];
      if (wide) {
        if (p.size() - at_ < 2) throw Damaged{};  // a character split between records
        sink.Add(static_cast<char16_t>(Le16(p, at_)));
        at_ += 2;
      } else {
        sink.Add(static_cast<char16_t>(p[at_++]));
      }
      --count;
    }
  }

 private:
  void Step() {
    ++i_;
    at_ = 0;
  }
  std::vector<ByteView> p_;
  std::size_t i_ = 0;
  std::size_t at_ = 0;
};

// An XLUnicodeRichExtendedString: count, option byte, run count when rich,
// phonetic size when extended, the characters, then the runs and the
// phonetic block, which are not part of the text.
std::string UnicodeString(Pieces& in, bool shortCount = false) {
  const std::size_t count = shortCount ? in.U8() : in.U16();
  const std::uint8_t options = in.U8();
  const std::uint16_t runs = (options & 0x08) ? in.U16() : 0;
  const std::uint32_t phonetic = (options & 0x04) ? in.U32() : 0;
  CharSink sink;
  in.Chars(count, (options & 0x01) != 0, sink);
  in.Skip(std::uint64_t{runs} * 4 + phonetic);
  return sink.Text();
}

std::string RecordString(ByteView data, std::size_t at) {
  if (at > data.size()) throw Damaged{};
  Pieces in({data.subspan(at)});
  return UnicodeString(in);
}

double RkValue(std::uint32_t rk) {
  double v = 0;
  if (rk & 0x02) {
    v = static_cast<double>(static_cast<std::int32_t>(rk) >> 2);
  } else {
    const std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    std::memcpy(&v, &bits, 8);
  }
  return (rk & 0x01) ? v / 100 : v;
}

class Biff8Reader {
 public:
  explicit Biff8Reader(ByteView stream) : s_(stream) {}

  SheetTexts Read() {
    const std::size_t sheetAt = Globals();
    Sheet(sheetAt);
    t_.Finish();
    return std::move(t_);
  }

 private:
  static void ExpectBof(const BiffRecord& r, std::uint16_t kind) {
    if (r.id != kBof || r.data.size() < 4) throw Damaged{};
    if (Le16(r.data, 0) != 0x0600) throw ExchangeError("只能读取Excel 97-2003（BIFF8）格式的.xls工作簿");
    if (Le16(r.data, 2) != kind) throw Damaged{};
  }

  // The workbook globals: the first worksheet's position, the shared
  // strings, the cell formats and the date system.
  std::size_t Globals() {
    Records in(s_, 0);
    BiffRecord r;
    if (!in.Next(r)) throw Damaged{};
    ExpectBof(r, 0x0005);
    std::optional<std::size_t> sheetAt;
    for (;;) {
      if (!in.Next(r)) throw Damaged{};
      if (r.id == kEof) break;
      switch (r.id) {
        case kFilePass:
          throw ExchangeError("工作簿有密码保护");
        case kDateMode:
          if (r.data.size() < 2) throw Damaged{};
          date1904_ = Le16(r.data, 0) != 0;
          break;
        case kBoundSheet:
          if (r.data.size() < 6) throw Damaged{};
          if (!sheetAt && r.data[5] == 0) sheetAt = Le32(r.data, 0);
          break;
        case kFormat:
          if (r.data.size() < 2) throw Damaged{};
          formats_[Le16(r.data, 0)] = RecordString(r.data, 2);
          break;
        case kXf:
          if (r.data.size() < 4) throw Damaged{};
          xfFormats_.push_back(Le16(r.data, 2));
          break;
        case kSst:
          SharedStrings(WithContinues(in, r.data));
          break;
        default:
          break;
      }
    }
    if (!sheetAt) throw ExchangeError("没有工作表");
    return *sheetAt;
  }

  // A record's data and the CONTINUE records that follow it.
  static Pieces WithContinues(Records& in, ByteView first) {
    std::vector<ByteView> pieces{first};
    BiffRecord r;
    while (in.PeekId() == kContinue && in.Next(r)) pieces.push_back(r.data);
    return Pieces(std::move(pieces));
  }

  void SharedStrings(Pieces in) {
    in.Skip(4);  // the number of cells that refer to the table
    const std::uint32_t unique = in.U32();
    // The declared count only bounds the loop: a string is stored when read.
    for (std::uint32_t k = 0; k < unique && !in.AtEnd(); ++k) sst_.push_back(t_.AddText(UnicodeString(in)));
  }

  // A number as its cell format shows it: a date, a literal text, or General
  // (an XF past the table counts as General).
  void Number(std::uint16_t row, std::uint16_t col, std::uint16_t xf, double v) {
    const std::uint16_t format = xf < xfFormats_.size() ? xfFormats_[xf] : 0;
    const auto code = formats_.find(format);
    if (code == formats_.end() ? IsBuiltInDateFormat(format) : IsDateFormatCode(code->second))
      return t_.SetText(col, row, DateText(v, date1904_));
    if (code != formats_.end())
      if (std::optional<std::string> literal = LiteralFormatText(code->second, v))
        return t_.SetText(col, row, std::move(*literal));
    t_.SetText(col, row, GeneralNumberText(v));
  }

  // The worksheet's substream: cells up to its EOF, skipping the substreams
  // of charts embedded in it.
  void Sheet(std::size_t at) {
    if (at >= s_.size()) throw Damaged{};
    Records in(s_, at);
    BiffRecord r;
    if (!in.Next(r)) throw Damaged{};
    ExpectBof(r, 0x0010);
    int depth = 0;
    std::optional<std::pair<std::uint16_t, std::uint16_t>> formulaString;
    for (;;) {
      if (!in.Next(r)) throw Damaged{};
      if (r.id == kBof) {
        ++depth;
        continue;
      }
      if (r.id == kEof) {
        if (depth-- == 0) return;
        continue;
      }
      if (depth > 0) continue;
      const ByteView d = r.data;
      const auto need = [&](std::size_t n) {
        if (d.size() < n) throw Damaged{};
      };
      switch (r.id) {
        case kNumber:
          need(14);
          Number(Le16(d, 0), Le16(d, 2), Le16(d, 4), F64At(d, 6));
          break;
        case kRk:
          need(10);
          Number(Le16(d, 0), Le16(d, 2), Le16(d, 4), RkValue(Le32(d, 6)));
          break;
        case kMulRk: {
          need(6);
          if ((d.size() - 6) % 6 != 0) throw Damaged{};
          const std::size_t n = (d.size() - 6) / 6;
          for (std::size_t k = 0; k < n; ++k)
            Number(Le16(d, 0), static_cast<std::uint16_t>(Le16(d, 2) + k), Le16(d, 4 + 6 * k),
                   RkValue(Le32(d, 6 + 6 * k)));
          break;
        }
        case kLabelSst: {
          need(10);
          const std::uint32_t i = Le32(d, 6);
          if (i >= sst_.size()) throw Damaged{};
          t_.Set(Le16(d, 2), Le16(d, 0), sst_[i]);
          break;
        }
        case kLabel:
        case kRString: {
          // The text; RSTRING, a cell whose text carries formatting, has
          // the formatting runs after it.
          need(6);
          Pieces text = WithContinues(in, d.subspan(6));
          t_.SetText(Le16(d, 2), Le16(d, 0), UnicodeString(text));
          break;
        }
        case kBoolErr:
          need(8);
          if (d[7] == 0) t_.SetText(Le16(d, 2), Le16(d, 0), d[6] ? "TRUE" : "FALSE");
          break;
        case kFormula:
          need(20);
          formulaString.reset();
          if (Le16(d, 12) != 0xFFFF) {
            Number(Le16(d, 0), Le16(d, 2), Le16(d, 4), F64At(d, 6));
          } else if (d[6] == 0) {
            formulaString.emplace(Le16(d, 0), Le16(d, 2));  // the text is in the STRING record after it
          } else if (d[6] == 1) {
            t_.SetText(Le16(d, 2), Le16(d, 0), d[8] ? "TRUE" : "FALSE");
          }
          continue;
        case kString:
          if (formulaString) {
            Pieces text = WithContinues(in, d);
            t_.SetText(formulaString->second, formulaString->first, UnicodeString(text));
          }
          formulaString.reset();
          continue;
        default:
          // Shared and array formulas stand between a formula and its text.
          if (r.id == 0x04BC || r.id == 0x0221 || r.id == 0x0236) continue;
          break;
      }
      formulaString.reset();
    }
  }

  ByteView s_;
  SheetTexts t_;
  std::vector<std::uint32_t> sst_;  ///< pool index of each shared string
  std::unordered_map<std::uint16_t, std::string> formats_;  ///< the workbook's own format codes
  std::vector<std::uint16_t> xfFormats_;                     ///< the format of each XF
  bool date1904_ = false;
};

// The workbook stream of a compound file: "Workbook", or "Book" in the files
// of Excel 5 and 95, whose BIFF5 records the BIFF8 reader refuses by their
// BOF.
Bytes WorkbookStream(ByteView file) {
  const CompoundFileReader cfb(file);
  for (const std::u16string_view name : {u"Workbook", u"Book"})
    if (std::optional<Bytes> stream = cfb.ReadStream(name)) return std::move(*stream);
  throw ExchangeError("不是Excel工作簿");
}

}  // namespace

SheetTexts ReadBiff8Workbook(ByteView stream) {
  try {
    return Biff8Reader(stream).Read();
  } catch (const Damaged&) {
    throw ExchangeError("文件已损坏或不完整");
  }
}

SheetTexts ReadXlsFile(const std::filesystem::path& file) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw WorkbookRefusal(file, "文件不存在或不是普通文件");
  Bytes bytes;
  try {
    bytes = ReadFileBytes(file, kMaxXlsBytes + 1);
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法读取Excel文件：") + e.what());
  }
  if (bytes.size() > kMaxXlsBytes) throw WorkbookRefusal(file, "文件太大");
  try {
    Bytes stream = WorkbookStream(bytes);
    bytes = Bytes();  // the file's bytes are not needed beside the stream's
    return ReadBiff8Workbook(stream);
  } catch (const ExchangeError& e) {
    throw WorkbookRefusal(file, e.what());
  }
}

}  // namespace corvane
