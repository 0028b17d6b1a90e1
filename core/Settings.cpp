#include "core/Settings.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <map>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/ErrorText.h"
#include "core/FileIo.h"

// The file is read and written line by line here rather than through an INI
// library: a write must leave every byte it does not own as it was (duplicate
// keys, stray lines, text after a NUL byte, the file's code page and line
// breaks), and the line a write changes must be the one a read took the value
// from.

namespace corvane {
namespace {

constexpr char kSection[] = "Config";
constexpr char kKeyMorvFile[] = "MorvFile";
constexpr char kKeyScenarioFile[] = "ScenarioFile";
constexpr char kKeySecFile[] = "SecFile";
constexpr char kKeyExeFile[] = "ExeFile";
constexpr char kKeyShowRepGen[] = "ShowRepGen";
constexpr char kKeyHeight[] = "Height";
constexpr char kKeyWidth[] = "Width";
constexpr char kKeyCodePage[] = "CodePage";
constexpr char kSettingsName[] = "Corvane.ini";
constexpr char kFolderName[] = "Corvane";
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
constexpr int kUtf8CodePage = 65001;
// A settings file is a few hundred bytes; anything this large is not one.
constexpr std::size_t kMaxSettingsBytes = 1u << 20;
#ifdef _WIN32
constexpr std::string_view kNewLineBreak = "\r\n";
#else
constexpr std::string_view kNewLineBreak = "\n";
#endif

using KeyValues = ProfileValues;

std::string_view AsText(ByteView bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }

std::string Decode(int codePage, ByteView bytes) {
  if (codePage == kUtf8CodePage && IsValidUtf8(AsText(bytes))) return std::string(AsText(bytes));
  return CodePageToUtf8(codePage, bytes);
}

Bytes Encode(int codePage, std::string_view text) {
  if (codePage == kUtf8CodePage) return Bytes(text.begin(), text.end());
  return Utf8ToCodePage(codePage, text);
}

std::string_view Trim(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\r";
  const std::size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

std::string Lowered(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [&](char x, char y) { return lower(x) == lower(y); });
}

bool IsQuote(char c) { return c == '"' || c == '\''; }

// GetPrivateProfileString drops one pair of matching quotes around a value.
std::string_view Unquote(std::string_view value) {
  if (value.size() >= 2 && IsQuote(value.front()) && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

enum class LineKind { Blank, Comment, Section, Key, Stray };

struct IniLine {
  std::size_t begin = 0;  ///< first byte in the file
  std::size_t end = 0;    ///< one past its text, before the line break
  std::size_t next = 0;   ///< where the next line starts; equals `end` when the line has no break
  LineKind kind = LineKind::Blank;
  std::string name;   ///< of a section or key
  std::string value;  ///< of a key, unquoted
};

// The file as read: all its bytes, the part that is text (after a UTF-8 BOM,
// before the first NUL byte), the code page of that text and its lines.
struct IniText {
  Bytes bytes;
  std::size_t textBegin = 0;
  std::size_t textEnd = 0;
  int codePage = kUtf8CodePage;
  std::vector<IniLine> lines;
};

void Classify(IniLine& line, std::string_view text) {
  text = Trim(text);
  if (text.empty()) return;
  if (text.front() == ';' || text.front() == '#') {
    line.kind = LineKind::Comment;
    return;
  }
  line.kind = LineKind::Stray;
  // A header without its closing bracket is not one; like Windows, it is then
  // read as an entry of the section above.
  if (const std::size_t close = text.rfind(']'); text.front() == '[' && close != std::string_view::npos) {
    line.kind = LineKind::Section;
    line.name = Trim(text.substr(1, close - 1));
    return;
  }
  const std::size_t equals = text.find('=');
  if (equals == std::string_view::npos) return;
  line.kind = LineKind::Key;
  line.name = Trim(text.substr(0, equals));
  line.value = Unquote(Trim(text.substr(equals + 1)));
}

// Lines end at LF; a CR before it belongs to the break. The code pages the
// game's players use never have LF inside a character.
std::vector<IniLine> SplitLines(const Bytes& bytes, std::size_t begin, std::size_t end, int codePage) {
  std::vector<IniLine> lines;
  std::size_t pos = begin;
  while (pos < end) {
    IniLine line;
    line.begin = pos;
    std::size_t stop = std::find(bytes.begin() + pos, bytes.begin() + end, '\n') - bytes.begin();
    line.next = stop < end ? stop + 1 : end;
    if (stop < end && stop > pos && bytes[stop - 1] == '\r') --stop;
    line.end = stop;
    Classify(line, Decode(codePage, ByteView(bytes).subspan(pos, stop - pos)));
    pos = line.next;
    lines.push_back(std::move(line));
  }
  return lines;
}

struct SectionLines {
  std::size_t header;  ///< index of the section's header line
  std::size_t end;     ///< one past its last line
};

// The first section of that name: the one the Windows profile functions use.
std::optional<SectionLines> FindSection(const std::vector<IniLine>& lines, std::string_view name) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].kind != LineKind::Section || !EqualsIgnoringCase(lines[i].name, name)) continue;
    std::size_t end = i + 1;
    while (end < lines.size() && lines[end].kind != LineKind::Section) ++end;
    return SectionLines{i, end};
  }
  return std::nullopt;
}

// The first line of the key in the first [Config] section.
const IniLine* FindKey(const std::vector<IniLine>& lines, std::string_view key) {
  const auto section = FindSection(lines, kSection);
  if (!section) return nullptr;
  for (std::size_t i = section->header + 1; i < section->end; ++i)
    if (lines[i].kind == LineKind::Key && EqualsIgnoringCase(lines[i].name, key)) return &lines[i];
  return nullptr;
}

// An integer key; nullopt when it is absent or, with a note in `warning`,
// when its value is not a number of that type.
template <typename Int>
std::optional<Int> ReadInt(const std::vector<IniLine>& lines, const char* key, std::string* warning) {
  const IniLine* line = FindKey(lines, key);
  if (!line) return std::nullopt;
  const std::string& text = line->value;
  Int value{};
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec == std::errc() && end == text.data() + text.size()) return value;
  if (warning) {
    if (!warning->empty()) *warning += '\n';
    // Appended piece by piece: GCC 12 misreads a chain of string temporaries
    // here as a read past the end (-Warray-bounds).
    warning->append("设置 ").append(key).append(" 的值“").append(text).append("”无效，已使用默认值。");
  }
  return std::nullopt;
}

// A file that is not UTF-8 was written by the Windows profile functions in
// the system code page: the run's chosen page, else the one its CodePage key
// names (the key and its number are ASCII, the same in every such page), else
// the platform's.
int TextCodePage(const Bytes& bytes, std::size_t begin, std::size_t end, bool bom, std::optional<int> chosen,
                 bool utf8OnlyWithBom) {
  if (bom || (!utf8OnlyWithBom && IsValidUtf8(AsText(ByteView(bytes).subspan(begin, end - begin)))))
    return kUtf8CodePage;
  if (chosen) return *chosen;
  const int platform = DefaultSystemCodePage();
  const auto key = ReadInt<int>(SplitLines(bytes, begin, end, platform), kKeyCodePage, nullptr);
  return key && IsKnownCodePage(*key) ? *key : platform;
}

// Reads an existing file; throws DataFileError when it cannot be used at all.
IniText LoadIni(const std::filesystem::path& file, std::optional<int> codePage,
                std::size_t maxBytes = kMaxSettingsBytes, bool utf8OnlyWithBom = false) {
  std::error_code ec;
  if (!std::filesystem::is_regular_file(file, ec)) throw DataFileError("设置文件不是普通文件：" + PathText(file));
  IniText text;
  text.bytes = ReadFileBytes(file, maxBytes + 1);
  const Bytes& b = text.bytes;
  if (b.size() > maxBytes) throw DataFileError("设置文件过大：" + PathText(file));
  if (b.size() >= 2 && ((b[0] == 0xFF && b[1] == 0xFE) || (b[0] == 0xFE && b[1] == 0xFF)))
    throw DataFileError("设置文件是 UTF-16 文本，无法使用：" + PathText(file));
  text.textEnd = std::find(b.begin(), b.end(), 0) - b.begin();
  const bool bom = AsText(ByteView(b).first(text.textEnd)).starts_with(kUtf8Bom);
  text.textBegin = bom ? kUtf8Bom.size() : 0;
  text.codePage = TextCodePage(b, text.textBegin, text.textEnd, bom, codePage, utf8OnlyWithBom);
  text.lines = SplitLines(b, text.textBegin, text.textEnd, text.codePage);
  return text;
}

void ReadKeys(const std::vector<IniLine>& lines, SettingsRead& out) {
  TSecIni& s = out.ini;
  const auto text = [&lines](const char* key) {
    const IniLine* line = FindKey(lines, key);
    return line ? line->value : std::string();
  };
  s.MorvFile = text(kKeyMorvFile);
  s.ScenarioFile = text(kKeyScenarioFile);
  s.SecFile = text(kKeySecFile);
  s.ExeFile = text(kKeyExeFile);
  s.bShowRepGen = ReadInt<long>(lines, kKeyShowRepGen, &out.warning).value_or(0) != 0;
  s.Height = ReadInt<std::int32_t>(lines, kKeyHeight, &out.warning).value_or(s.Height);
  s.Width = ReadInt<std::int32_t>(lines, kKeyWidth, &out.warning).value_or(s.Width);
  s.CodePage = ReadInt<int>(lines, kKeyCodePage, &out.warning);
}

// The value as it is stored: quoted when blanks at its ends or quotes around
// it would otherwise be dropped on reading.
Bytes EncodeValue(const IniText& text, const std::string& key, const std::string& value,
                  const std::filesystem::path& file, bool replaceUnmappable) {
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos)
    throw DataFileError("设置 " + key + " 的值含有换行或 NUL 字符，无法写入设置文件：" + PathText(file));
  const bool quote = !value.empty() && (Trim(value) != value || Unquote(value) != value);
  const std::string stored = quote ? '"' + value + '"' : value;
  Bytes bytes = Encode(text.codePage, stored);
  if (!replaceUnmappable && Decode(text.codePage, bytes) != stored) {
    throw DataFileError("设置 " + key + " 的值“" + value + "”含有设置文件所用代码页 " + std::to_string(text.codePage) +
                        " 没有的字符，无法写入：" + PathText(file) + "\n可将该文件改存为 UTF-8 编码后再试。");
  }
  return bytes;
}

std::string LineBreak(const IniText& text) {
  const auto lf = std::find(text.bytes.begin(), text.bytes.end(), '\n');
  if (lf == text.bytes.end()) return std::string(kNewLineBreak);
  return lf != text.bytes.begin() && lf[-1] == '\r' ? "\r\n" : "\n";
}

struct Edit {
  std::size_t at;
  std::size_t erase;
  Bytes insert;
};

// Where keys missing from the section go: after its last entry, so that
// comments and blank lines before the next section stay with that section.
std::size_t EndOfEntries(const std::vector<IniLine>& lines, const SectionLines& section) {
  std::size_t last = section.header;
  for (std::size_t i = section.header + 1; i < section.end; ++i)
    if (lines[i].kind == LineKind::Key || lines[i].kind == LineKind::Stray) last = i;
  return last;
}

// A section or key name that would be read back as another line, or as
// another name, cannot be written.
void CheckName(std::string_view name, std::string_view notFirst, const std::filesystem::path& file) {
  constexpr std::string_view kNever("=]\r\n\0", 5);
  if (name.empty() || Trim(name) != name || name.find_first_of(kNever) != std::string_view::npos ||
      notFirst.find(name.front()) != std::string_view::npos)
    throw DataFileError("名称“" + std::string(name) + "”无法写入配置文件：" + PathText(file));
}

// The file's bytes with the keys set: changed values replaced in place,
// missing keys added at the end of the section, a missing section added at the
// end of the text. Nothing else moves.
Bytes WithValues(const IniText& text, const KeyValues& values, const std::filesystem::path& file,
                 std::string_view sectionName = kSection, bool replaceUnmappable = false) {
  std::vector<Edit> edits;
  std::string added;
  const std::string lineBreak = LineBreak(text);
  CheckName(sectionName, "[]", file);
  const auto section = FindSection(text.lines, sectionName);
  // The first line of each key in the section, found once for all values.
  std::map<std::string, const IniLine*> firstLines;
  if (section)
    for (std::size_t i = section->end; i-- > section->header + 1;)
      if (text.lines[i].kind == LineKind::Key) firstLines[Lowered(text.lines[i].name)] = &text.lines[i];
  for (const auto& [key, value] : values) {
    CheckName(key, "[;#", file);
    const auto found = firstLines.find(Lowered(key));
    const IniLine* line = found == firstLines.end() ? nullptr : found->second;
    if (line && line->value == value) continue;
    Bytes stored = EncodeValue(text, key, value, file, replaceUnmappable);
    if (!line) {
      added += std::string(AsText(Encode(text.codePage, key))) + "=" + std::string(AsText(stored)) + lineBreak;
      continue;
    }
    const auto first = text.bytes.begin() + static_cast<std::ptrdiff_t>(line->begin);
    const std::size_t valueAt = std::find(first, text.bytes.begin() + line->end, '=') - text.bytes.begin() + 1;
    edits.push_back({valueAt, line->end - valueAt, std::move(stored)});
  }
  if (!added.empty()) {
    const IniLine* after = nullptr;
    if (section) {
      after = &text.lines[EndOfEntries(text.lines, *section)];
    } else {
      added = "[" + std::string(AsText(Encode(text.codePage, sectionName))) + "]" + lineBreak + added;
      if (!text.lines.empty()) after = &text.lines.back();
    }
    if (after && after->next == after->end) added = lineBreak + added;
    const std::size_t at = after ? after->next : text.textEnd;
    // Inserted before a replacement at the same place, so that it ends up after it.
    edits.insert(edits.begin(), {at, 0, Bytes(added.begin(), added.end())});
  }
  std::stable_sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.at > b.at; });
  Bytes out = text.bytes;
  for (const Edit& e : edits) {
    const auto at = out.begin() + static_cast<std::ptrdiff_t>(e.at);
    out.insert(out.erase(at, at + static_cast<std::ptrdiff_t>(e.erase)), e.insert.begin(), e.insert.end());
  }
  return out;
}

void WriteNew(const std::filesystem::path& file, const KeyValues& values) {
  WriteFileSafely(file, WithValues(IniText{}, values, file));
}

void AddLine(std::string& text, const std::string& line) {
  if (!text.empty()) text += '\n';
  text += line;
}

std::optional<std::filesystem::path> EnvPath(const char* name) {
#ifdef _WIN32
  const std::wstring wide(name, name + std::char_traits<char>::length(name));
  const wchar_t* value = _wgetenv(wide.c_str());
  if (!value || !*value) return std::nullopt;
  return std::filesystem::path(value);
#else
  const char* value = std::getenv(name);
  if (!value || !*value) return std::nullopt;
  return PathFromUtf8(value);
#endif
}

// Tries to create and delete a file, the only test that holds on every
// platform and file system (permissions, read-only media, Windows folder ACLs).
bool IsWritableFolder(const std::filesystem::path& dir) {
  try {
    CheckWritable(dir / ".corvane-probe");
    return true;
  } catch (const DataFileError&) {
    return false;
  }
}

std::optional<std::filesystem::path> UserConfigFolder() {
#ifdef _WIN32
  return EnvPath("APPDATA");
#else
  if (auto xdg = EnvPath("XDG_CONFIG_HOME"); xdg && xdg->is_absolute()) return xdg;
  if (auto home = EnvPath("HOME")) return *home / ".config";
  return std::nullopt;
#endif
}

}  // namespace

SettingsRead ReadSettings(const std::filesystem::path& file, std::optional<int> codePage) {
  SettingsRead out;
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  if (!exists && !ec) {
    out.ini.bShowRepGen = true;
    try {
      WriteNew(file, {{kKeyMorvFile, ""}, {kKeyScenarioFile, ""}, {kKeySecFile, ""}, {kKeyShowRepGen, "1"}});
    } catch (const std::exception& e) {
      out.warning = std::string("无法创建设置文件：") + e.what();
    }
    return out;
  }
  try {
    if (ec) throw DataFileError("无法访问设置文件：" + PathText(file) + "（" + ErrorCodeText(ec) + "）");
    const IniText text = LoadIni(file, codePage);
    ReadKeys(text.lines, out);
    if (text.textEnd < text.bytes.size())
      AddLine(out.warning, "设置文件中有 NUL 字节，其后的内容没有读取：" + PathText(file));
  } catch (const std::exception& e) {
    out.ini = TSecIni{};
    out.ini.FileUnread = true;
    out.warning = std::string(e.what()) + "\n已使用默认设置；为免覆盖其中的设置，本次运行不会写入该文件。";
  }
  return out;
}

namespace {

void WriteSettingKeys(const std::filesystem::path& file, const TSecIni& ini, const KeyValues& values,
                      std::optional<int> codePage) {
  if (ini.FileUnread) {
    throw DataFileError("设置文件在程序启动时未能读取，为免其中的设置被默认值覆盖，没有写入：" + PathText(file) +
                        "\n请修复或删除该文件后重新启动程序。");
  }
  std::error_code ec;
  const bool exists = std::filesystem::exists(file, ec);
  if (ec) throw DataFileError("无法访问设置文件：" + PathText(file) + "（" + ErrorCodeText(ec) + "）");
  if (!exists) return WriteNew(file, values);
  WriteProfileKeys(file, kSection, values, ProfileFormat{codePage});
}

}  // namespace

void WriteSettings(const std::filesystem::path& file, const TSecIni& ini, std::optional<int> codePage) {
  WriteSettingKeys(file, ini,
                   {{kKeyMorvFile, ini.MorvFile}, {kKeyScenarioFile, ini.ScenarioFile}, {kKeySecFile, ini.SecFile}},
                   codePage);
}

void WriteExeFileSetting(const std::filesystem::path& file, const TSecIni& ini, std::optional<int> codePage) {
  WriteSettingKeys(file, ini, {{kKeyExeFile, ini.ExeFile}}, codePage);
}

void WriteProfileKeys(const std::filesystem::path& file, std::string_view section, const ProfileValues& values,
                      const ProfileFormat& format) {
  // Set one after another, as the profile functions would: a key given twice
  // gets its last value.
  ProfileValues unique;
  std::map<std::string, std::size_t> seen;
  for (const auto& [key, value] : values) {
    const auto [at, added] = seen.emplace(Lowered(key), unique.size());
    if (added)
      unique.emplace_back(key, value);
    else
      unique[at->second].second = value;
  }
  const IniText text = LoadIni(file, format.codePage, format.maxBytes, format.utf8OnlyWithBom);
  const Bytes out = WithValues(text, unique, file, section, format.replaceUnmappable);
  if (out != text.bytes) WriteFileSafely(file, out);
}

std::filesystem::path SettingsPath(const std::filesystem::path& programDir) {
  if (auto fromEnv = EnvPath("CORVANE_INI")) return *fromEnv;
  if (IsWritableFolder(programDir)) return programDir / kSettingsName;
  if (const auto base = UserConfigFolder()) {
    const std::filesystem::path folder = *base / kFolderName;
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);
    return folder / kSettingsName;
  }
  return programDir / kSettingsName;
}

}  // namespace corvane
