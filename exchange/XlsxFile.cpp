#include "exchange/XlsxFile.h"

#include <minizip/unzip.h>
#include <pugixml.hpp>
#include <xlsxwriter.h>

#include <optional>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "core/Errors.h"
#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "core/CodePage.h"

namespace corvane {

// ---- writing ----

// The library writes to a file name only; the file is made in a scratch
// folder of our own and its bytes go to the user's file through the one safe
// write.
Bytes BuildXlsxFile(const Worksheet& sheet) {
  if (sheet.rows.size() > LXW_ROW_MAX || sheet.ColumnCount() > LXW_COL_MAX)
    throw ExchangeError("表格超出Excel工作簿的范围。");
  std::optional<ScratchFolder> scratch;
  try {
    scratch.emplace();
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法生成Excel工作簿：") + e.what());
  }
  const std::filesystem::path tmp = *scratch / "workbook.xlsx";
  lxw_workbook* wb = workbook_new(tmp.string().c_str());
  if (!wb) throw ExchangeError("无法生成Excel工作簿。");
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (std::size_t r = 0; r < sheet.rows.size() && err == LXW_NO_ERROR; ++r) {
    const auto& row = sheet.rows[r];
    for (std::size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
      const SheetCell& cell = row[c];
      const auto rr = static_cast<lxw_row_t>(r);
      const auto cc = static_cast<lxw_col_t>(c);
      if (cell.kind == SheetCell::kNumber) {
        err = worksheet_write_number(ws, rr, cc, cell.number, nullptr);
      } else if (cell.kind == SheetCell::kText && !cell.text.empty()) {
        err = worksheet_write_string(ws, rr, cc, cell.text.c_str(), nullptr);
      }
    }
  }
  const lxw_error closeErr = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closeErr;
  if (err != LXW_NO_ERROR) throw ExchangeError(std::string("无法生成Excel工作簿：") + lxw_strerror(err));
  try {
    return ReadFileBytes(tmp, std::size_t{1} << 30);
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法生成Excel工作簿：") + e.what());
  }
}

// ---- reading ----

namespace {

// No part of a workbook that this program reads comes near this size; a zip
// entry that claims more is refused rather than inflated.
constexpr std::uint64_t kMaxPartBytes = 256ull << 20;
constexpr std::size_t kMaxCells = 16u << 20;

// minizip reading from memory.
struct MemStream {
  ByteView data;
  std::uint64_t pos = 0;
};

voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) { return opaque; }
uLong ZCALLBACK MemRead(voidpf, voidpf stream, void* buf, uLong size) {
  auto* s = static_cast<MemStream*>(stream);
  const std::uint64_t left = s->pos < s->data.size() ? s->data.size() - s->pos : 0;
  const uLong n = static_cast<uLong>(std::min<std::uint64_t>(size, left));
  if (n) std::memcpy(buf, s->data.data() + s->pos, n);
  s->pos += n;
  return n;
}
uLong ZCALLBACK MemWrite(voidpf, voidpf, const void*, uLong) { return 0; }
ZPOS64_T ZCALLBACK MemTell(voidpf, voidpf stream) { return static_cast<MemStream*>(stream)->pos; }
long ZCALLBACK MemSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
  auto* s = static_cast<MemStream*>(stream);
  std::uint64_t base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR) base = s->pos;
  if (origin == ZLIB_FILEFUNC_SEEK_END) base = s->data.size();
  if (base + offset > s->data.size()) return -1;
  s->pos = base + offset;
  return 0;
}
int ZCALLBACK MemClose(voidpf, voidpf) { return 0; }
int ZCALLBACK MemError(voidpf, voidpf) { return 0; }

class Zip {
 public:
  explicit Zip(ByteView data) : mem_{data, 0} {
    zlib_filefunc64_def f{MemOpen, MemRead, MemWrite, MemTell, MemSeek, MemClose, MemError, &mem_};
    zip_ = unzOpen2_64("", &f);
  }
  ~Zip() {
    if (zip_) unzClose(zip_);
  }
  [[nodiscard]] bool ok() const { return zip_ != nullptr; }

  /// The entry's bytes, or nullopt when there is no such entry.
  std::optional<std::string> Read(const std::string& name) {
    if (unzLocateFile(zip_, name.c_str(), 2) != UNZ_OK) return std::nullopt;
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK ||
        info.uncompressed_size > kMaxPartBytes || unzOpenCurrentFile(zip_) != UNZ_OK)
      throw ExchangeError("工作簿中的 " + name + " 已损坏。");
    std::string out;
    out.reserve(static_cast<std::size_t>(info.uncompressed_size));
    char buf[65536];
    int n = 0;
    while ((n = unzReadCurrentFile(zip_, buf, sizeof buf)) > 0) {
      out.append(buf, static_cast<std::size_t>(n));
      if (out.size() > kMaxPartBytes) break;
    }
    const int closeRc = unzCloseCurrentFile(zip_);
    if (n < 0 || out.size() > kMaxPartBytes || closeRc != UNZ_OK)
      throw ExchangeError("工作簿中的 " + name + " 已损坏。");
    return out;
  }

 private:
  MemStream mem_;
  unzFile zip_ = nullptr;
};

pugi::xml_document Parse(const std::string& xml, const std::string& part) {
  pugi::xml_document doc;
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default | pugi::parse_ws_pcdata))
    throw ExchangeError("工作簿中的 " + part + " 不是有效的XML。");
  return doc;
}

// The element's local name, whatever namespace prefix the writer chose.
std::string_view Local(const pugi::xml_node& n) {
  std::string_view s = n.name();
  const auto colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

pugi::xml_node Child(const pugi::xml_node& n, std::string_view local) {
  for (pugi::xml_node c : n.children())
    if (Local(c) == local) return c;
  return {};
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Texts that XML cannot hold (control characters) are written as _xHHHH_.
std::string Unescape(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  std::u16string u;
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    if (i + 7 <= s.size() && s[i] == '_' && s[i + 1] == 'x' && s[i + 6] == '_') {
      int v = 0;
      bool ok = true;
      for (int k = 2; k < 6; ++k) {
        const int d = HexDigit(s[i + k]);
        ok = ok && d >= 0;
        v = v * 16 + (d < 0 ? 0 : d);
      }
      if (ok) {
        u.push_back(static_cast<char16_t>(v));
        i += 7;
        continue;
      }
    }
    if (!u.empty()) {
      out += Utf16ToUtf8(u);
      u.clear();
    }
    out.push_back(s[i++]);
  }
  if (!u.empty()) out += Utf16ToUtf8(u);
  return out;
}

// A string item: its own <t>, or the <t> of every rich-text run joined;
// phonetic runs are not part of the text.
std::string StringItem(const pugi::xml_node& si) {
  std::string text;
  for (pugi::xml_node c : si.children()) {
    if (Local(c) == "t") {
      text += c.text().get();
    } else if (Local(c) == "r") {
      if (pugi::xml_node t = Child(c, "t")) text += t.text().get();
    }
  }
  return Unescape(text);
}

// A whole number as the General format shows it is its own digits; only
// other values need converting.
bool IsPlainInteger(std::string_view v) {
  std::size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
  if (v.size() <= i || v.size() > 15 || (v[i] == '0' && v.size() > i + 1)) return false;
  for (; i < v.size(); ++i)
    if (v[i] < '0' || v[i] > '9') return false;
  return v != "-0";
}

std::string NumberText(const char* v) {
  if (IsPlainInteger(v)) return v;
  char* end = nullptr;
  const double d = std::strtod(v, &end);
  if (end == v) return v;
  return GeneralNumberText(d);
}

// "AB12" -> column 27, row 11 (zero-based); false for anything else.
bool ParseRef(std::string_view ref, std::size_t& col, std::size_t& row) {
  std::size_t i = 0;
  col = 0;
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && i < 3) col = col * 26 + (ref[i++] - 'A' + 1);
  if (i == 0 || col == 0) return false;
  std::size_t r = 0;
  const std::size_t digits = i;
  while (i < ref.size() && ref[i] >= '0' && ref[i] <= '9' && i - digits < 8) r = r * 10 + (ref[i++] - '0');
  if (i != ref.size() || i == digits || r == 0) return false;
  --col;
  row = r - 1;
  return true;
}

std::string FirstSheetPath(Zip& zip) {
  const std::string fallback = "xl/worksheets/sheet1.xml";
  const auto wbXml = zip.Read("xl/workbook.xml");
  const auto relsXml = zip.Read("xl/_rels/workbook.xml.rels");
  if (!wbXml || !relsXml) return fallback;
  const pugi::xml_document wb = Parse(*wbXml, "xl/workbook.xml");
  pugi::xml_node sheets = Child(wb.document_element(), "sheets");
  pugi::xml_node first = Child(sheets, "sheet");
  std::string rid;
  for (pugi::xml_attribute a : first.attributes()) {
    const std::string_view n = a.name();
    if (n.size() >= 3 && n.substr(n.size() - 3) == ":id") rid = a.value();
  }
  if (rid.empty()) throw ExchangeError("工作簿中没有工作表。");
  const pugi::xml_document rels = Parse(*relsXml, "xl/_rels/workbook.xml.rels");
  for (pugi::xml_node r : rels.document_element().children()) {
    if (Local(r) != "Relationship" || rid != r.attribute("Id").value()) continue;
    std::string target = r.attribute("Target").value();
    if (!target.empty() && target[0] == '/') return target.substr(1);
    return "xl/" + target;
  }
  return fallback;
}

std::vector<std::string> SharedStrings(Zip& zip) {
  std::vector<std::string> out;
  const auto xml = zip.Read("xl/sharedStrings.xml");
  if (!xml) return out;
  const pugi::xml_document doc = Parse(*xml, "xl/sharedStrings.xml");
  for (pugi::xml_node si : doc.document_element().children())
    if (Local(si) == "si") out.push_back(StringItem(si));
  return out;
}

struct RawCell {
  std::size_t col, row;
  std::string text;
};

std::string CellValueText(const pugi::xml_node& c, const std::vector<std::string>& sst) {
  const std::string_view type = c.attribute("t").value();
  if (type == "inlineStr") {
    pugi::xml_node is = Child(c, "is");
    return is ? StringItem(is) : std::string();
  }
  pugi::xml_node v = Child(c, "v");
  if (!v) return {};
  const char* value = v.text().get();
  if (type == "s") {
    char* end = nullptr;
    const unsigned long i = std::strtoul(value, &end, 10);
    return end != value && i < sst.size() ? sst[i] : std::string();
  }
  if (type == "str" || type == "e" || type == "d") return Unescape(value);
  if (type == "b") return std::string_view(value) == "1" ? "TRUE" : "FALSE";
  return NumberText(value);
}

}  // namespace

SheetTexts ReadXlsxBytes(ByteView data) {
  Zip zip(data);
  if (!zip.ok()) throw ExchangeError("不是Excel工作簿（.xlsx）：文件不是zip压缩包或已损坏。");
  const std::string sheetPath = FirstSheetPath(zip);
  const std::vector<std::string> sst = SharedStrings(zip);
  const auto xml = zip.Read(sheetPath);
  if (!xml) throw ExchangeError("工作簿中缺少第一个工作表（" + sheetPath + "）。");
  const pugi::xml_document doc = Parse(*xml, sheetPath);
  pugi::xml_node sheetData = Child(doc.document_element(), "sheetData");

  std::vector<RawCell> cells;
  std::size_t rows = 0, cols = 0;
  std::size_t nextRow = 0;
  for (pugi::xml_node row : sheetData.children()) {
    if (Local(row) != "row") continue;
    std::size_t r = nextRow;
    if (const pugi::xml_attribute ra = row.attribute("r")) {
      const unsigned long v = std::strtoul(ra.value(), nullptr, 10);
      if (v >= 1 && v <= 1048576) r = v - 1;
    }
    std::size_t nextCol = 0;
    for (pugi::xml_node c : row.children()) {
      if (Local(c) != "c") continue;
      std::size_t col = nextCol, rr = r;
      if (const pugi::xml_attribute ref = c.attribute("r"); ref && !ParseRef(ref.value(), col, rr)) {
        col = nextCol;
        rr = r;
      }
      nextCol = col + 1;
      std::string text = CellValueText(c, sst);
      if (text.empty()) continue;
      if (col >= 16384 || rr >= 1048576) continue;
      rows = std::max(rows, rr + 1);
      cols = std::max(cols, col + 1);
      cells.push_back({col, rr, std::move(text)});
    }
    nextRow = r + 1;
  }
  if (rows * cols > kMaxCells) throw ExchangeError("工作表太大，无法读取。");
  SheetTexts t;
  t.Resize(rows, cols);
  for (RawCell& c : cells) t.At(c.col, c.row) = std::move(c.text);
  return t;
}

SheetTexts ReadXlsxFile(const std::filesystem::path& file) {
  Bytes data;
  try {
    data = ReadFileBytes(file, static_cast<std::size_t>(kMaxPartBytes));
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法读取Excel文件：") + e.what());
  }
  return ReadXlsxBytes(data);
}

}  // namespace corvane
