/*
 * Turns a Worksheet into .xlsx bytes through libxlsxwriter, and turns .xlsx bytes back into the
 * SheetTexts of the first sheet through minizip and a small streaming XML reader. On reading, Zip
 * inflates an entry piece by piece into XmlStream, which calls Start, Text and End on the handler
 * for that part. The order of parts matters: the workbook and its relationships give the sheet's
 * path, and styles and shared strings must be complete before the sheet, because each cell is
 * resolved as soon as its end tag arrives. Failures leave both directions as ExchangeError.
 */
#include "exchange/XlsxFile.h"

#include <minizip/unzip.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <optional>
#include <unordered_map>
#include <vector>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <system_error>

#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "exchange/ExchangeError.h"
#include "exchange/NarrowFileName.h"
#include "exchange/Workbook.h"

namespace corvane {

// ---- writing ----

// The library writes to a file name only; the file is made in a scratch
// folder of our own and its bytes go to the user's file through the one safe
// write.
Bytes BuildXlsxFile(const Worksheet& sheet) {
  // Checked before anything is created, because the loop below casts the indexes to the library's
  // narrower row and column types, where a larger value would wrap to a wrong cell.
  if (sheet.rows.size() > LXW_ROW_MAX || sheet.ColumnCount() > LXW_COL_MAX)
    throw ExchangeError("表格超出Excel工作簿的范围。");
  // Held in an optional so that construction can sit inside the try while the folder itself lives
  // until the function returns, after the finished file has been read back.
  std::optional<ScratchFolder> scratch;
  try {
    scratch.emplace();
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法生成Excel工作簿：") + e.what());
  }
  const std::filesystem::path tmp = *scratch / "workbook.xlsx";
  lxw_workbook* wb = workbook_new(NarrowFileName(scratch->path(), "workbook.xlsx").c_str());
  if (!wb) throw ExchangeError("无法生成Excel工作簿。");
  lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
  // A missing worksheet is recorded as an error instead of thrown, so that control still reaches
  // workbook_close, which frees the workbook.
  lxw_error err = ws ? LXW_NO_ERROR : LXW_ERROR_MEMORY_MALLOC_FAILED;
  for (std::size_t r = 0; r < sheet.rows.size() && err == LXW_NO_ERROR; ++r) {
    const auto& row = sheet.rows[r];
    for (std::size_t c = 0; c < row.size() && err == LXW_NO_ERROR; ++c) {
      const SheetCell& cell = row[c];
      const auto rr = static_cast<lxw_row_t>(r);
      const auto cc = static_cast<lxw_col_t>(c);
      // Blank cells and empty texts write nothing. The null last argument means no cell format, so
      // numbers go out as General.
      if (cell.kind == SheetCell::kNumber) {
        err = worksheet_write_number(ws, rr, cc, cell.number, nullptr);
      } else if (cell.kind == SheetCell::kText && !cell.text.empty()) {
        err = worksheet_write_string(ws, rr, cc, cell.text.c_str(), nullptr);
      }
    }
  }
  // Closing writes the file and releases the workbook, so it runs after a failed cell as well. The
  // earlier error is the one reported; the result of closing counts only when all cells went in.
  const lxw_error closeErr = workbook_close(wb);
  if (err == LXW_NO_ERROR) err = closeErr;
  if (err != LXW_NO_ERROR) throw ExchangeError(std::string("无法生成Excel工作簿：") + lxw_strerror(err));
  try {
    // Reads back at most 1 GiB (1 << 30 bytes). This must happen before the scratch folder goes
    // out of scope.
    return ReadFileBytes(tmp, std::size_t{1} << 30);
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法生成Excel工作簿：") + e.what());
  }
}

// ---- reading ----
//
// Every part is read as it inflates, through a small XML reader that hands
// on tags and texts as they come: memory follows the cells kept, not the
// size of the part (a sheet part of a million rows inflates to gigabytes as
// a document tree).

namespace {

// No part of a workbook that this program reads comes near this size; a part
// that inflates to more is refused.
constexpr std::uint64_t kMaxPartBytes = 256ull << 20;
// A tag (name and attributes) longer than this is no workbook's.
constexpr std::size_t kMaxTagBytes = 1u << 20;

// minizip reading from memory.
struct MemStream {
  // A view, not a copy: the caller's bytes must outlive the archive that reads them.
  ByteView data;
  std::uint64_t pos = 0;
};

// The opaque pointer is the MemStream itself and serves as the stream handle, so opening allocates
// nothing and MemClose has nothing to release.
voidpf ZCALLBACK MemOpen(voidpf opaque, const void*, int) { return opaque; }
// Copies what is left when less than the requested size remains, and minizip sees the short count.
// With 10 bytes of data, pos 8 and a request for 4, it copies 2 and moves pos to 10.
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
// An origin that is neither current nor end leaves base at 0, which is a seek from the start.
// Landing exactly on the end is allowed; a sum beyond the size returns -1 and leaves pos as it
// was.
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

ExchangeError PartDamaged(const std::string& part) { return ExchangeError("工作簿中的 " + part + " 已损坏。"); }

// The element's local name, whatever namespace prefix the writer chose.
std::string_view Local(std::string_view s) {
  // "x:row" gives "row", and a name without a colon comes back whole.
  const auto colon = s.find(':');
  return colon == std::string_view::npos ? s : s.substr(colon + 1);
}

struct Attr {
  std::string_view name;  ///< as written, prefix included
  std::string value;      ///< entities decoded
};

// Receives the events of one XML part. Names and texts are views into the reader's buffer and the
// attribute list is reused for the next tag, so a handler must copy what it wants to keep. The
// text of one element may arrive in several Text calls, even split inside a UTF-8 character, so it
// has to be gathered until End.
class XmlHandler {
 public:
  virtual ~XmlHandler() = default;
  virtual void Start(std::string_view local, const std::vector<Attr>& attrs) = 0;
  virtual void End(std::string_view local) = 0;
  virtual void Text(std::string_view text) = 0;
};

// An XML reader fed in pieces. Entities are decoded; comments, processing
// instructions and the declaration are skipped; CDATA is text; a document
// type declaration (which could declare entities) is refused.
class XmlStream {
 public:
  XmlStream(XmlHandler& h, std::string part) : h_(h), part_(std::move(part)) {}

  // Parse takes every complete construct out of the buffer, so what remains is an unfinished tag,
  // entity or mark. The limit therefore bounds memory when a tag never closes; the 16 bytes are
  // slack above the tag limit.
  void Feed(const char* data, std::size_t n) {
    buf_.append(data, n);
    Parse();
    if (buf_.size() > kMaxTagBytes + 16) throw PartDamaged(part_);
  }
  // Anything but white space still in the buffer here is a construct that the part ended in the
  // middle of, such as a tag without its '>'.
  void Finish() {
    Parse();
    if (!buf_.empty() && buf_.find_first_not_of(" \t\r\n") != std::string::npos) throw PartDamaged(part_);
  }

 private:
  void Parse() {
    // Position of the first byte not yet consumed. Each branch below either moves it past a whole
    // construct and continues, or breaks and leaves the rest for the next Feed. The buffer is
    // shortened only once, after the loop, which keeps the views given to handlers valid during
    // their calls.
    std::size_t at = 0;
    for (;;) {
      if (at >= buf_.size()) break;
      if (skipUntil_) {
        const std::size_t end = buf_.find(skipUntil_, at);
        if (end == std::string::npos) {
          // The longest end mark has three characters, so two kept bytes are enough to recognise
          // one that is split: "--" now and ">" in the next piece.
          at = buf_.size() - std::min<std::size_t>(buf_.size() - at, 2);  // the end mark may be split
          break;
        }
        // CDATA is passed on undecoded, since '&' is an ordinary character there.
        if (cdata_) Text(std::string_view(buf_).substr(at, end - at), false);
        at = end + std::strlen(skipUntil_);
        skipUntil_ = nullptr;
        cdata_ = false;
        continue;
      }
      if (buf_[at] != '<') {
        std::size_t end = buf_.find('<', at);
        if (end == std::string::npos) {
          // Keep an entity that may go on in the next piece.
          end = buf_.size();
          // Only the last '&' can be unfinished. For "a&am" the text "a" goes out now and "&am"
          // waits for "p;". If the waiting entity is all there is, the break below ends the loop,
          // which would otherwise never advance.
          const std::size_t amp = buf_.rfind('&');
          if (amp != std::string::npos && amp >= at && buf_.find(';', amp) == std::string::npos) end = amp;
          if (end == at) break;
        }
        Text(std::string_view(buf_).substr(at, end - at), true);
        at = end;
        continue;
      }
      const std::string_view rest = std::string_view(buf_).substr(at);
      // A piece that ends in "<!" may still turn out to be a comment or CDATA. Without these two
      // checks it would fall through to the declaration test below and a valid part would be
      // refused.
      if (rest.size() < 9 && std::string_view("<![CDATA[").substr(0, rest.size()) == rest) break;  // too little to tell
      if (rest.size() < 4 && std::string_view("<!--").substr(0, rest.size()) == rest) break;
      if (rest.substr(0, 4) == "<!--") {
        skipUntil_ = "-->";
        at += 4;
        continue;
      }
      if (rest.substr(0, 9) == "<![CDATA[") {
        skipUntil_ = "]]>";
        cdata_ = true;
        at += 9;
        continue;
      }
      if (rest.size() >= 2 && rest[1] == '!') throw ExchangeError("工作簿中的 " + part_ + " 含有不支持的XML声明。");
      if (rest.size() >= 2 && rest[1] == '?') {
        skipUntil_ = "?>";
        at += 2;
        continue;
      }
      // A tag: up to the '>' outside quoted values.
      std::size_t i = 1;
      // Remembers which quote is open, because '>' may stand unescaped in an attribute value, as
      // in a format code such as [>100]0. An unfinished tag is scanned again from its start when
      // more data comes.
      char quote = 0;
      for (; i < rest.size(); ++i) {
        const char c = rest[i];
        if (quote) {
          if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
          quote = c;
        } else if (c == '>') {
          break;
        }
      }
      if (i >= rest.size()) break;  // the tag goes on in the next piece
      // Passes on what lies between '<' and '>', with a closing or self-closing slash still in it.
      Tag(rest.substr(1, i - 1));
      at += i + 1;
    }
    buf_.erase(0, at);
  }

  // Hands text to the handler only inside the root element. The byte order mark is tested byte by
  // byte, so it is accepted even when split between two pieces.
  void Text(std::string_view raw, bool decode) {
    if (depth_ == 0) {
      // Only white space (and a byte order mark) stands outside the root.
      if (raw.find_first_not_of(" \t\r\n\xEF\xBB\xBF") != std::string_view::npos) throw PartDamaged(part_);
      return;
    }
    if (!decode || raw.find('&') == std::string_view::npos) return h_.Text(raw);
    h_.Text(Decode(raw));
  }

  std::string Decode(std::string_view raw) const {
    std::string out;
    out.reserve(raw.size());
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] != '&') {
        out.push_back(raw[i]);
        continue;
      }
      const std::size_t semi = raw.find(';', i);
      // Parse has already held back a trailing entity that might go on, so a missing ';' here is
      // damage. The length limit leaves ample room: "&#x10FFFF;" has its ';' 9 places after the
      // '&'.
      if (semi == std::string_view::npos || semi - i > 12) throw PartDamaged(part_);
      const std::string_view e = raw.substr(i + 1, semi - i - 1);
      i = semi;
      if (e == "lt") out += '<';
      else if (e == "gt") out += '>';
      else if (e == "amp") out += '&';
      else if (e == "quot") out += '"';
      else if (e == "apos") out += '\'';
      else if (e.size() >= 2 && e[0] == '#') {
        // "&#65;" and "&#x41;" both give "A". Zero, surrogates and values above 0x10FFFF are
        // refused, so AppendUtf8 only sees code points that UTF-8 can encode.
        const bool hex = e[1] == 'x';
        const std::string digits(e.substr(hex ? 2 : 1));
        char* end = nullptr;
        const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
        if (digits.empty() || *end != 0 || cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
          throw PartDamaged(part_);
        AppendUtf8(out, static_cast<char32_t>(cp));
      } else {
        throw PartDamaged(part_);
      }
    }
    return out;
  }

  // The first byte carries the length and the top bits, each later byte six more bits. U+4E2D
  // takes the three-byte branch: 0xE0 | 4, 0x80 | 0x38, 0x80 | 0x2D, which is E4 B8 AD.
  static void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }

  // Handles one tag without its angle brackets. depth_ counts the open elements: it goes up before
  // Start and down before End, and an end tag with nothing open is damage.
  void Tag(std::string_view t) {
    if (!t.empty() && t[0] == '/') {
      if (depth_ == 0) throw PartDamaged(part_);
      --depth_;
      std::size_t e = 1;
      while (e < t.size() && t[e] != ' ' && t[e] != '\t' && t[e] != '\r' && t[e] != '\n') ++e;
      return h_.End(Local(t.substr(1, e - 1)));
    }
    // The slash is removed before the attributes are read, where it would look like a name without
    // '='. Further down, End follows Start at once, so handlers need no special case for <v/>.
    const bool empty = !t.empty() && t.back() == '/';
    if (empty) t.remove_suffix(1);
    std::size_t i = 0;
    while (i < t.size() && !IsSpace(t[i])) ++i;
    const std::string_view name = t.substr(0, i);
    if (name.empty()) throw PartDamaged(part_);
    attrs_.clear();
    for (;;) {
      while (i < t.size() && IsSpace(t[i])) ++i;
      if (i >= t.size()) break;
      // Reads name, '=', quoted value, with white space allowed around the '='. The value runs to
      // the next quote of the kind that opened it, so the other kind may appear inside.
      const std::size_t eq = t.find('=', i);
      if (eq == std::string_view::npos) throw PartDamaged(part_);
      std::string_view an = t.substr(i, eq - i);
      while (!an.empty() && IsSpace(an.back())) an.remove_suffix(1);
      i = eq + 1;
      while (i < t.size() && IsSpace(t[i])) ++i;
      if (i >= t.size() || (t[i] != '"' && t[i] != '\'')) throw PartDamaged(part_);
      const std::size_t close = t.find(t[i], i + 1);
      if (close == std::string_view::npos) throw PartDamaged(part_);
      const std::string_view raw = t.substr(i + 1, close - i - 1);
      attrs_.push_back({an, raw.find('&') == std::string_view::npos ? std::string(raw) : Decode(raw)});
      i = close + 1;
    }
    // A second element at depth 0 would be a second root, which XML does not allow.
    if (depth_ == 0 && seenRoot_) throw PartDamaged(part_);
    seenRoot_ = true;
    ++depth_;
    h_.Start(Local(name), attrs_);
    if (empty) {
      --depth_;
      h_.End(Local(name));
    }
  }

  static bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

  XmlHandler& h_;
  std::string part_;
  // Input not yet consumed; between calls it holds just the unfinished tail.
  std::string buf_;
  std::vector<Attr> attrs_;
  // The end mark being waited for, null when nothing is being skipped. As a member it carries a
  // comment, instruction or CDATA section over from one piece to the next.
  const char* skipUntil_ = nullptr;
  bool cdata_ = false;
  std::size_t depth_ = 0;
  bool seenRoot_ = false;
};

// Returns the first attribute whose local name matches, or null. The pointer goes into the
// attribute list and is good only until the next tag.
const std::string* FindAttr(const std::vector<Attr>& attrs, std::string_view local) {
  for (const Attr& a : attrs)
    if (Local(a.name) == local) return &a.value;
  return nullptr;
}

// Read access to an archive held in memory. minizip keeps the address of mem_, which is why the
// object cannot be copied. Check ok() before calling Read.
class Zip {
 public:
  explicit Zip(ByteView data) : mem_{data, 0} {
    // The table may be a local because minizip copies it. MemOpen ignores the file name and
    // returns &mem_ as the stream.
    zlib_filefunc64_def f{MemOpen, MemRead, MemWrite, MemTell, MemSeek, MemClose, MemError, &mem_};
    zip_ = unzOpen2_64("", &f);
  }
  ~Zip() {
    if (zip_) unzClose(zip_);
  }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;
  [[nodiscard]] bool ok() const { return zip_ != nullptr; }

  /// Streams the entry through the handler; false when there is no such entry.
  bool Read(const std::string& name, XmlHandler& handler) {
    // The 2 asks minizip for a comparison without regard to case, since writers differ in how they
    // spell part names.
    if (unzLocateFile(zip_, name.c_str(), 2) != UNZ_OK) return false;
    if (unzOpenCurrentFile(zip_) != UNZ_OK) throw PartDamaged(name);
    XmlStream xml(handler, name);
    std::vector<char> buf(65536);
    std::uint64_t total = 0;
    int n = 0;
    try {
      while ((n = unzReadCurrentFile(zip_, buf.data(), static_cast<unsigned>(buf.size()))) > 0) {
        total += static_cast<unsigned>(n);
        // Counts the bytes that really come out of the inflater, not the size the archive states,
        // and stops before the excess piece is parsed.
        if (total > kMaxPartBytes) throw PartDamaged(name);
        xml.Feed(buf.data(), static_cast<std::size_t>(n));
      }
      if (n < 0) throw PartDamaged(name);
      xml.Finish();
    } catch (...) {
      // The result of this close is ignored so that the exception already under way is the one
      // that reaches the caller.
      unzCloseCurrentFile(zip_);
      throw;
    }
    // minizip can compare the checksum only once the entry has been read to its end, which the
    // loop above does. The handler has received everything by then, so its contents count only if
    // this passes.
    if (unzCloseCurrentFile(zip_) != UNZ_OK) throw PartDamaged(name);  // a wrong checksum
    return true;
  }

 private:
  MemStream mem_;
  unzFile zip_ = nullptr;
};

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Texts that XML cannot hold (control characters) are written as _xHHHH_.
std::string Unescape(std::string_view s) {
  if (s.find("_x") == std::string_view::npos) return std::string(s);
  // Collects neighbouring escapes as UTF-16 before converting, because a character outside the
  // basic plane takes two of them: _xD83D__xDE00_ must become one character, not two lone
  // surrogates.
  std::u16string u;
  std::string out;
  std::size_t i = 0;
  while (i < s.size()) {
    // An escape is exactly seven characters with four hex digits; anything else is copied as it
    // stands. Decoded text is not looked at again, so "_x005F_x000D_" becomes the literal text
    // "_x000D_".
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
    // Pending units must go out before the next ordinary byte, or the order of the text would
    // change.
    if (!u.empty()) {
      out += Utf16ToUtf8(u);
      u.clear();
    }
    out.push_back(s[i++]);
  }
  if (!u.empty()) out += Utf16ToUtf8(u);
  return out;
}

// A text gathered from pieces, cut while it is gathered: past the cell limit
// only the fact that it was cut is kept. Bytes are counted, which is at least
// the UTF-16 count; CutCellText cuts the rest exactly.
class TextSink {
 public:
  void Add(std::string_view piece) {
    const std::size_t room = kKeep > text_.size() ? kKeep - text_.size() : 0;
    if (piece.size() > room) over_ = true;
    text_.append(piece.substr(0, std::min(room, piece.size())));
  }
  [[nodiscard]] std::string Take() {
    // Escapes are resolved before the cell limit is applied, since seven gathered bytes may stand
    // for a single character. Taking the text also empties the sink for the next one.
    std::string t = Unescape(text_);
    const bool over = over_;
    Clear();
    if (!over) return CutCellText(std::move(t));
    // Cut while gathered, maybe inside a character: that one goes, and the
    // text is marked as cut whatever its length now.
    std::size_t end = t.size();
    while (end > 0 && (static_cast<unsigned char>(t[end - 1]) & 0xC0) == 0x80) --end;
    // The loop above stepped back over the continuation bytes, so the byte before end is now a
    // lead byte or ASCII. A text ending in E4 B8 loses both bytes; one ending in "a" loses
    // nothing.
    if (end > 0 && static_cast<unsigned char>(t[end - 1]) >= 0xC0) --end;
    t.resize(end);
    std::string cut = CutCellText(t);
    // Equality means that CutCellText found the text short enough, which happens when escapes
    // shrank it. The mark is then added here, because the end of the text is missing all the same.
    if (cut == t) cut += SheetTexts::kCutMark;
    return cut;
  }
  void Clear() {
    text_.clear();
    over_ = false;
  }

 private:
  // Room for kMaxCellChars characters written as _xHHHH_ escapes.
  static constexpr std::size_t kKeep = SheetTexts::kMaxCellChars * 7 + 8;
  std::string text_;
  bool over_ = false;
};

// A whole number as the General format shows it is its own digits; only
// other values need converting.
bool IsPlainInteger(std::string_view v) {
  // Accepts "0" and "-12"; refuses "007", "1.0", "1E3", a lone "-" and anything over 15
  // characters, sign included. Refused values take the slower way through ParseNumber.
  std::size_t i = !v.empty() && v[0] == '-' ? 1 : 0;
  if (v.size() <= i || v.size() > 15 || (v[i] == '0' && v.size() > i + 1)) return false;
  for (; i < v.size(); ++i)
    if (v[i] < '0' || v[i] > '9') return false;
  return v != "-0";
}

// The whole text must be a number apart from spaces around it: "12abc" and an empty text give
// nullopt rather than a partial value.
std::optional<double> ParseNumber(const std::string& v) {
  const char* p = v.c_str();
  while (*p == ' ') ++p;
  char* end = nullptr;
  const double d = std::strtod(p, &end);
  if (end == p) return std::nullopt;
  while (*end == ' ') ++end;
  if (*end != 0) return std::nullopt;
  return d;
}

// "AB12" -> column 27, row 11 (zero-based); false for anything else.
bool ParseRef(std::string_view ref, std::size_t& col, std::size_t& row) {
  // Letters count in base 26 with A as 1, so "AB" is 1 * 26 + 2 = 28 and becomes 27 at the end.
  // Limits of three letters and eight digits keep the sums small, and a longer reference fails the
  // full-length test. On failure col has already been overwritten, so the caller must set it
  // again.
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

// xl/workbook.xml: the first sheet's relationship id, the date system.
struct WorkbookPart : XmlHandler {
  std::string firstSheetRid;
  bool sawSheet = false;
  bool date1904 = false;
  void Start(std::string_view local, const std::vector<Attr>& attrs) override {
    if (local == "workbookPr") {
      const std::string* d = FindAttr(attrs, "date1904");
      date1904 = d && (*d == "1" || *d == "true");
    } else if (local == "sheet" && !sawSheet) {
      sawSheet = true;
      // The id is found by its ":id" ending because the prefix is the writer's choice, and the
      // unprefixed sheetId must not match. The first sheet in document order wins; without such an
      // attribute the id stays empty and FirstSheetPath refuses the workbook.
      for (const Attr& a : attrs)
        if (a.name.size() >= 3 && a.name.substr(a.name.size() - 3) == ":id") firstSheetRid = a.value;
    }
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

// Finds the target of one relationship. The id must be set before the part is read, and the first
// match is kept.
struct RelsPart : XmlHandler {
  std::string id;
  std::optional<std::string> target;
  void Start(std::string_view local, const std::vector<Attr>& attrs) override {
    if (local != "Relationship" || target) return;
    const std::string* i = FindAttr(attrs, "Id");
    const std::string* t = FindAttr(attrs, "Target");
    if (i && t && *i == id) target = *t;
  }
  void End(std::string_view) override {}
  void Text(std::string_view) override {}
};

// How one cell format affects numbers. code points into StylesPart::custom, so the StylesPart must
// outlive every copy of this.
struct XfFormat {
  bool date = false;
  const std::string* code = nullptr;  ///< the workbook's own format code, if any
};

// xl/styles.xml: which cell formats (the sheet's s="n") show dates.
struct StylesPart : XmlHandler {
  std::unordered_map<std::uint32_t, std::string> custom;
  // The number format id of each cell format, in file order; the position is what a cell's s
  // attribute refers to.
  std::vector<std::uint32_t> xfFormats;
  // Above zero inside <cellXfs>. The <xf> elements of <cellStyleXfs> must not be counted, or every
  // style index would shift.
  int inCellXfs = 0;
  void Start(std::string_view local, const std::vector<Attr>& attrs) override {
    if (local == "numFmt") {
      const std::string* id = FindAttr(attrs, "numFmtId");
      const std::string* code = FindAttr(attrs, "formatCode");
      if (id && code) custom[static_cast<std::uint32_t>(std::strtoul(id->c_str(), nullptr, 10))] = CutCellText(*code);
    } else if (local == "cellXfs") {
      ++inCellXfs;
    } else if (local == "xf" && inCellXfs > 0) {
      if (xfFormats.size() >= SheetTexts::kMaxCells) throw PartDamaged("xl/styles.xml");
      const std::string* id = FindAttr(attrs, "numFmtId");
      // An entry without an id is still added, as 0 (General), to keep the positions right.
      xfFormats.push_back(id ? static_cast<std::uint32_t>(std::strtoul(id->c_str(), nullptr, 10)) : 0);
    }
  }
  void End(std::string_view local) override {
    if (local == "cellXfs") --inCellXfs;
  }
  void Text(std::string_view) override {}
  /// Each cell format's: whether it shows dates, and its own format code.
  [[nodiscard]] std::vector<XfFormat> Formats() const {
    std::vector<XfFormat> out;
    out.reserve(xfFormats.size());
    for (std::uint32_t f : xfFormats) {
      // A code defined in the workbook takes precedence over the built-in meaning of the same id.
      const auto it = custom.find(f);
      out.push_back(it != custom.end() ? XfFormat{IsDateFormatCode(it->second), &it->second}
                                       : XfFormat{IsBuiltInDateFormat(f), nullptr});
    }
    return out;
  }
};

// A string item (<si>, or a cell's <is>): its own <t>, or the <t> of every
// rich-text run joined; phonetic runs (<rPh>) are not part of the text.
class StringItem {
 public:
  void Start(std::string_view local) {
    // While a phonetic run is open its <t> is ignored, so the reading aid does not end up in the
    // cell's text.
    if (local == "rPh") ++phonetic_;
    if (local == "t" && phonetic_ == 0) inText_ = true;
  }
  void End(std::string_view local) {
    if (local == "rPh" && phonetic_ > 0) --phonetic_;
    if (local == "t") inText_ = false;
  }
  void Text(std::string_view t) {
    if (inText_) sink_.Add(t);
  }
  std::string Take() {
    // Resets the flags too, so nothing left open in one item can affect the next.
    phonetic_ = 0;
    inText_ = false;
    return sink_.Take();
  }

 private:
  TextSink sink_;
  int phonetic_ = 0;
  bool inText_ = false;
};

// Moves the shared strings into the pool of the SheetTexts. index gets one entry for each <si>,
// empty ones included, because cells refer to strings by position.
struct SharedStringsPart : XmlHandler {
  SheetTexts& sheet;
  std::vector<std::uint32_t> index;  ///< pool index of each shared string
  StringItem item;
  bool inItem = false;
  explicit SharedStringsPart(SheetTexts& s) : sheet(s) {}
  void Start(std::string_view local, const std::vector<Attr>&) override {
    if (local == "si") {
      inItem = true;
      (void)item.Take();
    } else if (inItem) {
      item.Start(local);
    }
  }
  void End(std::string_view local) override {
    if (local == "si" && inItem) {
      inItem = false;
      index.push_back(sheet.AddText(item.Take()));
    } else if (inItem) {
      item.End(local);
    }
  }
  void Text(std::string_view t) override {
    if (inItem) item.Text(t);
  }
};

// Builds the cells as the sheet streams by. Outside a cell it follows rows and positions; from <c>
// to </c> it gathers the value, then Cell stores it. It holds the shared string index by
// reference, so that list must be complete and outlive it.
class SheetPart : public XmlHandler {
 public:
  SheetPart(SheetTexts& sheet, const std::vector<std::uint32_t>& sst, std::vector<XfFormat> formats, bool date1904,
            std::string part)
      : t_(sheet), sst_(sst), formats_(std::move(formats)), date1904_(date1904), part_(std::move(part)) {}

  void Start(std::string_view local, const std::vector<Attr>& attrs) override {
    if (!inCell_) {
      // Rows and cells count only inside <sheetData>.
      if (local == "sheetData") ++inData_;
      if (inData_ == 0) return;
      if (local == "row") {
        row_ = nextRow_;
        if (const std::string* r = FindAttr(attrs, "r")) {
          // A missing or out-of-range row number falls back to the row after the previous one.
          // r="5" gives row_ 4, and a following row without a number becomes 5.
          const unsigned long v = std::strtoul(r->c_str(), nullptr, 10);
          if (v >= 1 && v <= 1048576) row_ = v - 1;
        }
        nextRow_ = row_ + 1;
        nextCol_ = 0;
      } else if (local == "c") {
        inCell_ = true;
        col_ = nextCol_;
        cellRow_ = row_;
        // The reference may name another row than the enclosing <row>; that applies to this cell
        // alone, hence cellRow_ beside row_. A malformed reference leaves col_ overwritten, so
        // both are set back to the running position.
        if (const std::string* ref = FindAttr(attrs, "r"); ref && !ParseRef(*ref, col_, cellRow_)) {
          col_ = nextCol_;
          cellRow_ = row_;
        }
        // A cell without a reference stands right of the one before it: after "C1" the next column
        // is 3, which is D.
        nextCol_ = col_ + 1;
        const std::string* type = FindAttr(attrs, "t");
        type_ = type ? *type : std::string();
        const std::string* style = FindAttr(attrs, "s");
        style_ = style ? std::strtoul(style->c_str(), nullptr, 10) : 0;
        (void)value_.Take();
        (void)inline_.Take();
        hasValue_ = false;
      }
      return;
    }
    if (local == "v") {
      inValue_ = true;
      // Set even for an empty <v>, which tells it apart from a cell that has formatting only.
      hasValue_ = true;
    } else if (local == "is") {
      inInline_ = true;
    } else if (inInline_) {
      inline_.Start(local);
    }
  }

  void End(std::string_view local) override {
    if (!inCell_) {
      if (local == "sheetData" && inData_ > 0) --inData_;
      return;
    }
    if (local == "v") {
      inValue_ = false;
    } else if (local == "is") {
      inInline_ = false;
    } else if (inInline_) {
      inline_.End(local);
    } else if (local == "c") {
      inCell_ = false;
      Cell();
    }
  }

  void Text(std::string_view text) override {
    // A formula's own text in <f> sets neither flag and is dropped, so the sheet gets the stored
    // result from <v>.
    if (inValue_) value_.Add(text);
    if (inInline_) inline_.Text(text);
  }

 private:
  void Cell() {
    // A cell past the limits with nothing in it is only formatting.
    const bool inlineString = type_ == "inlineStr";
    if (!inlineString && !hasValue_) return;
    std::string text;
    if (inlineString) {
      text = inline_.Take();
    } else {
      std::string v = value_.Take();
      if (type_ == "s") {
        char* end = nullptr;
        const unsigned long i = std::strtoul(v.c_str(), &end, 10);
        // The index must be all digits and within the list. A workbook without a shared strings
        // part has an empty list, so any such cell counts as damage.
        if (end == v.c_str() || *end != 0 || i >= sst_.size()) throw PartDamaged(part_);
        return t_.Set(col_, cellRow_, sst_[i]);
      }
      if (type_ == "str") {
        text = std::move(v);
      } else if (type_ == "b") {
        text = v == "1" || v == "true" ? "TRUE" : "FALSE";
      } else if (type_ == "e") {
        return;  // an error value shows as an empty cell
      } else if (type_ == "d") {
        text = IsoDateText(v);
      } else {
        // Reached for "n", for a missing type and for types not named above.
        text = NumberText(v);
      }
    }
    t_.SetText(col_, cellRow_, std::move(text));
  }

  // A number as its cell format shows it: a date, a literal text, or General.
  std::string NumberText(const std::string& v) const {
    // A style number past the end of the list is treated as General.
    const XfFormat f = style_ < formats_.size() ? formats_[style_] : XfFormat{};
    if (!f.date && !f.code && IsPlainInteger(v)) return v;
    const std::optional<double> d = ParseNumber(v);
    // A value that is not a number is shown as written instead of failing the whole sheet.
    if (!d) return v;
    if (f.date) return DateText(*d, date1904_);
    if (f.code)
      if (std::optional<std::string> literal = LiteralFormatText(*f.code, *d)) return std::move(*literal);
    return GeneralNumberText(*d);
  }

  // A date cell written as an ISO 8601 text: shown the way date serials are.
  static std::string IsoDateText(const std::string& v) {
    // The first 10 characters are the date; with a 'T' at position 10 the next 8 are the time, so
    // 19 are needed for both. Midnight is left out, and fractions or a zone after the seconds are
    // dropped.
    if (v.size() < 10) return v;
    std::string text = v.substr(0, 10);
    if (v.size() >= 19 && v[10] == 'T' && v.substr(11, 8) != "00:00:00") text += " " + v.substr(11, 8);
    return text;
  }

  SheetTexts& t_;
  const std::vector<std::uint32_t>& sst_;
  std::vector<XfFormat> formats_;
  bool date1904_;
  std::string part_;
  int inData_ = 0;
  bool inCell_ = false, inValue_ = false, inInline_ = false, hasValue_ = false;
  std::size_t row_ = 0, nextRow_ = 0, col_ = 0, cellRow_ = 0, nextCol_ = 0;
  std::string type_;
  unsigned long style_ = 0;
  TextSink value_;
  StringItem inline_;
};

// Finds the first sheet's path and sets date1904 when there is a workbook part. A missing workbook
// part, relationships part or matching entry falls back to the usual path, and the caller reports
// it if that is absent as well.
std::string FirstSheetPath(Zip& zip, bool& date1904) {
  const std::string fallback = "xl/worksheets/sheet1.xml";
  WorkbookPart wb;
  if (!zip.Read("xl/workbook.xml", wb)) return fallback;
  date1904 = wb.date1904;
  if (wb.firstSheetRid.empty()) throw ExchangeError("工作簿中没有工作表。");
  RelsPart rels;
  rels.id = wb.firstSheetRid;
  if (!zip.Read("xl/_rels/workbook.xml.rels", rels) || !rels.target) return fallback;
  const std::string& target = *rels.target;
  // Entry names in the archive have no leading slash, so an absolute target just loses it. Others
  // are relative to xl/: "worksheets/sheet2.xml" becomes "xl/worksheets/sheet2.xml".
  if (!target.empty() && target[0] == '/') return target.substr(1);
  return "xl/" + target;
}

}  // namespace

SheetTexts ReadXlsxBytes(ByteView data) {
  Zip zip(data);
  if (!zip.ok()) throw ExchangeError("不是Excel工作簿（.xlsx）：文件不是zip压缩包或已损坏。");
  bool date1904 = false;
  const std::string sheetPath = FirstSheetPath(zip, date1904);
  // Declared before the sheet handler because the formats handed to it point into this object.
  // Styles and shared strings are optional parts, so a false from Read is accepted for both.
  StylesPart styles;
  (void)zip.Read("xl/styles.xml", styles);
  SheetTexts t;
  SharedStringsPart sst(t);
  (void)zip.Read("xl/sharedStrings.xml", sst);
  SheetPart sheet(t, sst.index, styles.Formats(), date1904, sheetPath);
  if (!zip.Read(sheetPath, sheet)) throw ExchangeError("工作簿中缺少第一个工作表（" + sheetPath + "）。");
  // Called once all cells are in; the result is not handed out before that.
  t.Finish();
  return t;
}

SheetTexts ReadXlsxFile(const std::filesystem::path& file) {
  Bytes data;
  try {
    // The limit for a single inflated part, 256 MiB, also serves as the limit for the file on
    // disk.
    data = ReadFileBytes(file, static_cast<std::size_t>(kMaxPartBytes));
  } catch (const DataFileError& e) {
    throw ExchangeError(std::string("无法读取Excel文件：") + e.what());
  }
  try {
    return ReadXlsxBytes(data);
  } catch (const ExchangeError& e) {
    // ReadXlsxBytes knows no file name, so its reason is wrapped here in a refusal that is given
    // the path.
    throw WorkbookRefusal(file, e.what());
  }
}

}  // namespace corvane
