/*
 * Reads the header and face table of a face picture file, lets the table's BJFace values be
 * changed in memory, and writes header and table back in place. The same table, joined with the
 * generals of a loaded scenario or save, becomes a list with one row per face. The names in that
 * list can be reduced to a short table, and face names can be written into the face editor's
 * configuration. A FaceFile carries the path and stamp from its reading to its writing, so it has
 * to come from ReadFaceFile before WriteFaceHeader is called.
 */
#include "exchange/FacePic.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "core/CodePage.h"
#include "core/Errors.h"
#include "core/FileIo.h"
#include "core/GeneralFunctions.h"
#include "core/ListLookups.h"
#include "core/NameTables.h"
#include "core/Settings.h"

namespace corvane {
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFaceTag = "FACE@";
// The face editor's configuration holds its own texts and one name per face,
// a few hundred kilobytes; a file far larger is not one.
constexpr std::size_t kMaxFaceIniBytes = std::size_t{16} << 20;

// Compares the tag without regard to case, to spaces around it or to what follows a NUL: a space,
// "face@" and two NULs fill the eight bytes and are accepted.
bool IsFaceTag(const std::uint8_t (&tag)[8]) {
  std::string t(reinterpret_cast<const char*>(tag), 8);
  t = t.substr(0, t.find('\0'));
  const auto first = t.find_first_not_of(' ');
  t = first == std::string::npos ? std::string() : t.substr(first, t.find_last_not_of(' ') - first + 1);
  // Goes through unsigned char because toupper is undefined for negative values, which bytes above
  // 127 become where char is signed.
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t == kFaceTag;
}

// Counts in 64 bits, so that a huge count from the file cannot wrap round to a small table end.
std::uint64_t TableEnd(std::uint32_t faceSum) { return sizeof(TLq7Pic) + std::uint64_t{sizeof(TFacePic)} * faceSum; }

// The header and table as they stand at the start of the file.
Bytes HeaderBytes(const FaceFile& face) {
  // The count is taken from the vector and not from the header that was read, so the two cannot
  // disagree in what is written.
  Bytes out(sizeof(TLq7Pic) + face.faces.size() * sizeof(TFacePic));
  TLq7Pic head = face.head;
  head.FaceSum = static_cast<std::uint32_t>(face.faces.size());
  std::memcpy(out.data(), &head, sizeof(head));
  if (!face.faces.empty()) std::memcpy(out.data() + sizeof(head), face.faces.data(), face.faces.size() * 4);
  return out;
}

std::string Trimmed(const std::string& s) {
  const auto first = s.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

}  // namespace

// Returns false for a file that is no face file (too short for a tag, or another tag) and throws
// for one that has the tag but is damaged. `out` is filled only at the end, so in both cases it
// keeps what it held.
bool ReadFaceFile(const fs::path& file, FaceFile& out) {
  // Only the header and the longest table the game can use are read, through
  // the reader that takes regular files only; the pictures are never read.
  FileStamp stamp;
  const Bytes bytes = ReadFileBytes(file, static_cast<std::size_t>(TableEnd(kMaxFaceSum)), &stamp);
  TLq7Pic head{};
  std::memcpy(&head, bytes.data(), std::min(bytes.size(), sizeof(head)));
  if (bytes.size() < sizeof(head.HeadTag) || !IsFaceTag(head.HeadTag)) return false;
  if (bytes.size() < sizeof(head))
    throw DataFileError("头像文件已损坏：文件头不完整（" + std::to_string(bytes.size()) + " 字节）：" + PathText(file));
  // Refused before the table is made: the count comes from the file.
  if (head.FaceSum > kMaxFaceSum)
    throw DataFileError("头像文件已损坏：头像表声明了 " + std::to_string(head.FaceSum) + " 项，超过游戏能用的 " +
                        std::to_string(kMaxFaceSum) + " 项：" + PathText(file));
  // The read stops at the longest allowed table, so `bytes` may be less than the file. Because the
  // count was capped first, a table end beyond `bytes` really means that the file is too short.
  if (TableEnd(head.FaceSum) > bytes.size())
    throw DataFileError("头像文件已损坏：头像表（" + std::to_string(head.FaceSum) + " 项）超出文件末尾：" +
                        PathText(file));
  std::vector<TFacePic> faces(head.FaceSum);
  if (!faces.empty()) std::memcpy(faces.data(), bytes.data() + sizeof(head), faces.size() * sizeof(TFacePic));
  out.head = head;
  out.faces = std::move(faces);
  out.path = file;
  out.stamp = std::move(stamp);
  return true;
}

fs::path FaceBackupPath(const fs::path& file) { return BackupPath(file); }

// Writes header and table over the start of the file and leaves the pictures after them alone.
// Returns whether a backup was made.
bool WriteFaceHeader(FaceFile& face, const PatchOptions& options) {
  const fs::path& file = face.path;
  {
    // The file under this name must still be a face file that holds the table.
    FaceFile now;
    // With another number of faces the block would end at the wrong place, running into the
    // pictures or leaving old entries behind.
    if (!ReadFaceFile(file, now) || now.faces.size() != face.faces.size())
      throw DataFileError("头像文件在读取后已被替换或改动，请重新读取：" + PathText(file));
  }
  const Bytes bytes = HeaderBytes(face);
  const FileBlock block{0, bytes};
  // The stamp handed over is the one kept since `face` was last read or written, not that of the
  // check above. Taking the new stamp afterwards lets the same FaceFile be written again.
  const PatchResult r = PatchFileInPlace(file, std::span(&block, 1), face.stamp, options);
  face.stamp = r.stamp;
  return r.backupMade;
}

// Empty text gives 255. At most three digits are accepted, so stoi cannot overflow: "007" gives 7,
// while "256", "-1" and "0255" give nullopt.
std::optional<std::uint8_t> ParseBJFace(std::string_view text) {
  if (text.empty()) return std::uint8_t{255};
  if (text.size() > 3 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const int v = std::stoi(std::string(text));
  if (v > 255) return std::nullopt;
  return static_cast<std::uint8_t>(v);
}

// Changes memory only; WriteFaceHeader stores it. Face numbers outside the table are passed over
// silently.
void SetBJFace(FaceFile& face, std::span<const int> faces, std::uint8_t value) {
  for (int f : faces)
    if (f >= 0 && static_cast<std::size_t>(f) < face.faces.size()) face.faces[static_cast<std::size_t>(f)].BJFace = value;
}

// The order is shared with JoinGenerals, which fills its cells by position: the first column is
// the row's caption and the other 23 are its subItems. A column added or moved here must be added
// or moved there too.
std::vector<ListColumn> FacePicColumns() {
  const char* numbers[] = {"头像编号", "暴击图编号", "武将编号", "统率", "武力", "智力", "政治",
                           "魅力",     "五围合",     "头像",     "相性"};
  std::vector<ListColumn> cols;
  for (const char* c : {"头像编号", "暴击图编号", "武将编号", "姓名", "势力", "军团", "所属", "所在",
                        "身份",     "统率",       "武力",     "智力", "政治", "魅力", "五围合", "枪兵",
                        "戟兵",     "弩兵",       "骑兵",     "兵器", "水军", "头像", "性别", "相性"}) {
    // strcmp compares the characters; comparing the pointers would depend on whether equal
    // literals share storage.
    const bool number = std::any_of(std::begin(numbers), std::end(numbers), [&](const char* n) { return std::strcmp(n, c) == 0; });
    cols.push_back({c, number ? kColNumber : kColText});
  }
  return cols;
}

namespace {

// Fills the rows of the faces that generals of `gens` use; the higher id
// comes later and stays.
template <class G, class CorpsAt, class RulerOf>
void JoinGenerals(std::span<const G> gens, CorpsAt corpsAt, RulerOf rulerOf, ListTable& t, const NameSources& names) {
  static const std::vector<std::string> status(kStatusNames.begin(), kStatusNames.end());
  static const std::vector<std::string> sexes(kSexNames.begin(), kSexNames.end());
  const std::vector<std::string> grades(names.ArmLvNames.begin(), names.ArmLvNames.end());
  // Wraps round when there are no generals, but then the loop never runs and the value is not
  // used.
  const std::size_t last = gens.size() - 1;
  auto fullName = [&](std::size_t id) { return GeneralFullName(gens, last, id, names.cp); };
  for (std::size_t id = 0; id < gens.size(); ++id) {
    const G& g = gens[id];
    // A general whose CG is 65535 or lies beyond the table has no row to fill.
    if (g.CG == 65535 || g.CG >= t.rows.size()) continue;
    std::vector<std::string>& c = t.rows[g.CG].subItems;
    std::string corps, force;
    // A corps is shown by its leader's name and a force by its ruler's. A CorpsID of 47 or more
    // leaves both cells empty, a PowID of 47 or more only the force.
    if (g.CorpsID < 47) {
      const TLq7Corps& k = corpsAt(g.CorpsID);
      corps = fullName(k.Leader);
      if (k.PowID < 47) force = fullName(rulerOf(k.PowID));
    }
    const int sum = g.GovernV + g.ForceV + g.IntellectV + g.PoliticV + g.CharmV;
    // Keeps the BJFace value that FacePicToLst put in the first cell. The new list copies c[0]
    // before the old cells are replaced.
    c = {c[0],
         std::to_string(id),
         GeneralFullName(g, names.cp),
         force,
         corps,
         GetListName(names.CityNames, {}, g.TheCity),
         GetListName(names.CityNames, {}, g.LocalCity),
         GetListName(status, {}, g.b1),
         std::to_string(g.GovernV),
         std::to_string(g.ForceV),
         std::to_string(g.IntellectV),
         std::to_string(g.PoliticV),
         std::to_string(g.CharmV),
         std::to_string(sum),
         GetListName(grades, {}, g.Suitable1),
         GetListName(grades, {}, g.Suitable2),
         GetListName(grades, {}, g.Suitable3),
         GetListName(grades, {}, g.Suitable4),
         GetListName(grades, {}, g.Suitable5),
         GetListName(grades, {}, g.Suitable6),
         std::to_string(g.CG),
         GetListName(sexes, {}, g.Sex),
         std::to_string(g.Personality)};
  }
}

}  // namespace

ListTable FacePicToLst(const FaceFile& face, const DataModel& m, const NameSources& names) {
  ListTable t{FacePicColumns(), {}};
  // One less than the columns, because the face number is the row's caption and not a subItem.
  const std::size_t width = t.columns.size() - 1;
  t.rows.reserve(face.faces.size());
  for (std::size_t f = 0; f < face.faces.size(); ++f) {
    ListRow r{std::to_string(f), std::vector<std::string>(width)};
    r.subItems[0] = std::to_string(face.faces[f].BJFace);
    t.rows.push_back(std::move(r));
  }
  // The general type is named outright, since a span parameter cannot be deduced from a vector. In
  // other modes the rows keep only the face number and BJFace.
  if (m.SecMode == kModeScenario)
    JoinGenerals<TLq7General>(
        m.Lq7General, [&](std::size_t i) -> const TLq7Corps& { return m.Lq7Corps[i]; },
        [&](std::size_t p) { return m.Lq7Power[p].Ruler; }, t, names);
  else if (m.SecMode == kModeSave)
    JoinGenerals<TLq7GeneralSave>(
        m.Lq7GeneralSave, [&](std::size_t i) -> const TLq7Corps& { return m.Lq7CorpsSave[i].Corps; },
        [&](std::size_t p) { return m.Lq7PowerSave[p].Power.Ruler; }, t, names);
  return t;
}

// Lists the faces that have a name, numbered from 0 without gaps: if the second of three rows has
// no name, the others get 0 and 1. The name is trimmed only for the test and is passed on as it
// stands.
ListTable FaceNameTable(std::span<const ListRow> faceRowsInListOrder) {
  ListTable t{{{"序", kColNumber}, {"头像", kColNumber}, {"武将名称", kColText}}, {}};
  for (const ListRow& r : faceRowsInListOrder) {
    if (r.subItems.size() <= kFaceNameColumn || Trimmed(r.subItems[kFaceNameColumn]).empty()) continue;
    t.rows.push_back({std::to_string(t.rows.size()), {r.caption, r.subItems[kFaceNameColumn]}});
  }
  return t;
}

void WriteFaceNames(const fs::path& ini, std::span<const std::pair<int, std::string>> names, int systemCodePage) {
  std::error_code ec;
  // A missing file is refused, so a wrong path does not create a new configuration. The error code
  // keeps the check from throwing an exception of its own.
  if (!fs::is_regular_file(ini, ec)) throw DataFileError("头像修改器配置文件不存在：" + PathText(ini));
  ProfileValues values;
  values.reserve(names.size());
  for (const auto& [face, name] : names) values.emplace_back(std::to_string(face), name);
  // The face editor reads its file in the system code page unless it starts
  // with a UTF-8 byte-order mark, and stores names the page lacks with its
  // default character, as the profile functions do.
  ProfileFormat format;
  format.codePage = systemCodePage;
  format.utf8OnlyWithBom = true;
  format.replaceUnmappable = true;
  format.maxBytes = kMaxFaceIniBytes;
  WriteProfileKeys(ini, "Name", values, format);
}

}  // namespace corvane
