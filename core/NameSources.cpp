/*
 * Builds the name lists that turn coded values into text, first from compiled tables and then from
 * files that override them. DefaultNameSources fills a NameSources object; LoadCity replaces its
 * city list from a scenario file, and LoadMorv overwrites grade names and skills from an XML file.
 * In both lists the position is the id, so the order of entries and the filler entries matter as
 * much as the texts. LoadCity builds a new list aside and swaps it in at the end, while LoadMorv
 * writes into the object as it reads.
 */
#include "core/NameSources.h"

#include <pugixml.hpp>

#include <algorithm>
#include <string_view>
#include <system_error>

#include "core/CodePage.h"
#include "core/DataFile.h"
#include "core/Errors.h"
#include "core/FileIo.h"

namespace corvane {
namespace {

// Position is the base number: cities take 0..41, passes 42..51 and ports 52..86 once
// DefaultCityNames joins the three arrays. An array given fewer names than its size would hold
// null pointers, which std::string cannot be built from.
constexpr std::array<const char*, 42> kCityNames{
    "襄平", "北平", "蓟",   "南皮", "平原", "晋阳", "邺",   "北海", "下邳", "小沛", "寿春", "濮阳", "陈留", "许昌",
    "汝南", "洛阳", "宛",   "长安", "上庸", "安定", "天水", "武威", "建业", "吴",   "会稽", "庐江", "柴桑", "江夏",
    "新野", "襄阳", "江陵", "长沙", "武陵", "桂阳", "零陵", "永安", "汉中", "梓潼", "江州", "成都", "建宁", "云南"};

constexpr std::array<const char*, 10> kPassNames{"壶关", "虎牢关", "潼关",   "函谷关", "武关",
                                                 "阳平关", "剑阁", "葭萌关", "涪水关", "绵竹关"};

constexpr std::array<const char*, 35> kPortNames{
    "安平港", "高唐港", "西河港", "白马港", "昌阳港", "临济港", "海陵港", "江都港", "濡须港", "顿丘港", "官渡港", "孟津港",
    "解县港", "新丰港", "夏阳港", "房陵港", "芜湖港", "虎林港", "曲阿港", "句章港", "皖口港", "九江港", "陆口港", "鄱阳港",
    "卢陵港", "夏口港", "湖阳港", "中庐港", "乌林港", "汉津港", "江津港", "罗县港", "洞庭港", "公安港", "巫县港"};

// Special skills 0..99; 100..114 are reserved; 115..149 follow below.
constexpr std::array<const char*, 100> kSkillNamesLow{
    "飞将", "遁走", "强行", "长驱", "推进", "操舵", "踏破", "搬运", "解毒", "扫荡", "威风", "昂扬", "连击", "突袭", "强袭",
    "乱战", "待伏", "攻城", "掎角", "捕缚", "精妙", "掠夺", "攻心", "驱逐", "射程", "白马", "辅佐", "不屈", "金刚", "铁壁",
    "怒发", "藤甲", "强运", "血路", "枪将", "戟将", "弓将", "骑将", "水将", "勇将", "神将", "鬥神", "枪神", "戟神", "弓神",
    "骑神", "工神", "水神", "霸王", "疾驰", "射手", "猛者", "护卫", "火攻", "言毒", "機智", "诡计", "虚实", "妙计", "秘计",
    "看破", "洞察", "火神", "神算", "百出", "鬼谋", "连环", "深谋", "反计", "倾国", "妖术", "鬼门", "规律", "沉著", "明镜",
    "奏乐", "诗想", "築城", "屯田", "名声", "能吏", "繁殖", "发明", "造船", "指导", "眼力", "论客", "富豪", "米道", "徵税",
    "徵收", "亲乌", "亲羌", "亲越", "亲蛮", "威压", "仁政", "风水", "祈願", "内助"};

constexpr std::size_t kFirstReservedSkill = 100;
constexpr std::size_t kFirstHighSkill = 115;
constexpr std::size_t kCompiledSkillCount = 150;
constexpr char kReservedSkill[] = "保留";

// Entry 0 belongs to id 115, so id 148 is found at 148 - 115 = 33, 军魂.
constexpr std::array<const char*, kCompiledSkillCount - kFirstHighSkill> kSkillNamesHigh{
    "清野", "拱戍", "布阵", "要击", "商才", "兵圣", "兵神", "兵仙", "战神", "战将", "巧变", "游侠",
    "百战", "狙击", "神臂", "治军", "坚城", "料敌", "陷阵", "恫吓", "破竹", "安民", "循史", "贤哲",
    "变法", "法治", "后勤", "亲和", "圣人", "运筹", "激励", "伯乐", "清谈", "军魂", "武干"};

struct SkillText {
  std::size_t id;
  const char* text;
};
// The descriptions the program carries; every other compiled skill has none.
constexpr std::array<SkillText, 3> kSkillTexts{{
    {1, "於陆上时不考虑ＺＯＣ"},
    {97, "所属都市不容易出现蝗灾、瘟疫"},
    {148, "统率光环带来的各种加成效果翻倍"},
}};

constexpr std::array<const char*, kArmLvCount> kArmLvNames{
    "Ｃ",     "Ｂ",     "Ａ",     "Ｓ",     "Ｓ+10%", "Ｓ+20%",  "Ｓ+30%", "Ｓ+40%",
    "Ｓ+50%", "Ｓ+60%", "Ｓ+70%", "Ｓ+80%", "Ｓ+90%", "Ｓ+100%", "神",     "圣"};

constexpr std::size_t kMorvSkillCount = 250;
constexpr int kFirstPropOfEffect = 4;
constexpr int kLastPropOfEffect = 11;
// A MORV configuration is a few hundred kilobytes; anything far larger is not one.
constexpr std::size_t kMaxMorvBytes = 32u << 20;

// The id must be below kCompiledSkillCount; there is no bounds check, and 150 would index one past
// the high table.
const char* CompiledSkillName(std::size_t id) {
  if (id < kFirstReservedSkill) return kSkillNamesLow[id];
  if (id < kFirstHighSkill) return kReservedSkill;
  return kSkillNamesHigh[id - kFirstHighSkill];
}

// Reserved ids show the same word as name and description. An id without an entry in kSkillTexts
// gives an empty string.
std::string CompiledSkillText(std::size_t id) {
  if (id >= kFirstReservedSkill && id < kFirstHighSkill) return kReservedSkill;
  for (const SkillText& t : kSkillTexts)
    if (t.id == id) return t.text;
  return {};
}

// Empty text counts as blank. The cast keeps UTF-8 bytes from 0x80 up from comparing as negative
// where char is signed, which would make Chinese names look blank.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

// A base name as the game stores it: up to the first NUL of its 16 bytes; a
// blank name shows the entry's index within its own table.
template <std::size_t N>
void AddBaseName(std::vector<std::string>& list, const std::uint8_t (&name)[N], std::size_t index,
                 const CodePages& cp) {
  // N - 1 leaves the last byte of the field out of the decoding. If the third pass is blank it
  // shows "2", its index among the passes, not its base number 44.
  std::string text = DecodeGameField(name, N - 1, cp);
  list.push_back(IsBlank(text) ? std::to_string(index) : std::move(text));
}

[[noreturn]] void ThrowMorvError(const std::filesystem::path& file, const std::string& what) {
  throw DataFileError("MORV配置文件" + PathText(file) + "：" + what);
}

// The attribute's value when the element has it with a non-empty value.
const char* AttributeValue(const pugi::xml_node& node, const std::string& name) {
  // The returned pointer belongs to the XML document, so it must be copied before the document
  // goes away. An absent and an empty attribute both give null.
  const pugi::xml_attribute attr = node.attribute(name.c_str());
  return attr && *attr.value() ? attr.value() : nullptr;
}

pugi::xml_node RequiredChild(const pugi::xml_node& parent, const char* name, const std::filesystem::path& file) {
  const pugi::xml_node child = parent.child(name);
  if (!child) ThrowMorvError(file, std::string("缺少元素 ") + name);
  return child;
}

// Looks up lv0name to lv15name; a grade whose attribute is absent or empty keeps the name it had.
void ReadLevelNames(NameSources& names, const pugi::xml_node& levels) {
  for (std::size_t i = 0; i < kArmLvCount; ++i)
    if (const char* value = AttributeValue(levels, "lv" + std::to_string(i) + "name")) names.ArmLvNames[i] = value;
}

// Without a prop0 value the whole entry stays as it was, whatever its other attributes hold. With
// one, the name and the combined text are replaced.
void ReadSkill(TSEffectData& skill, const pugi::xml_node& node) {
  const char* name = AttributeValue(node, "prop0");
  if (!name) return;
  skill.Name = name;
  // Unlike the name, a prop1 that is present but empty clears the description; only an absent
  // prop1 keeps it.
  if (const pugi::xml_attribute text = node.attribute("prop1")) skill.Text = text.value();
  std::string effect;
  // Joins the non-empty properties with '+' and skips gaps: prop4 "a" and prop6 "b" give "a+b".
  // With none set the result is empty, and it still replaces the old combined text.
  for (int p = kFirstPropOfEffect; p <= kLastPropOfEffect; ++p) {
    const char* value = AttributeValue(node, "prop" + std::to_string(p));
    if (!value) continue;
    if (!effect.empty()) effect += '+';
    effect += value;
  }
  skill.SEffectZH = std::move(effect);
}

// The Chinese code page an XML declaration names, or 0 for UTF-8, UTF-16 and
// the other encodings the XML reader handles itself.
int DeclaredCodePage(const pugi::xml_document& doc) {
  // The declaration is a node only because ParseMorv passes parse_declaration; without that option
  // this would find the root element and return 0.
  const pugi::xml_node decl = doc.first_child();
  if (decl.type() != pugi::node_declaration) return 0;
  std::string encoding = decl.attribute("encoding").value();
  // Upper-casing ASCII letters by hand makes the comparison case-insensitive and independent of
  // the locale.
  std::transform(encoding.begin(), encoding.end(), encoding.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
  if (encoding == "GB2312" || encoding == "GBK" || encoding == "GB18030" || encoding == "CP936") return 936;
  if (encoding == "BIG5" || encoding == "BIG-5" || encoding == "CP950") return 950;
  return 0;
}

pugi::xml_document ParseMorv(const std::filesystem::path& file) {
  // Asking for one byte beyond the limit lets the next line tell an oversized file from one of
  // exactly the maximum size.
  const Bytes bytes = ReadFileBytes(file, kMaxMorvBytes + 1);
  if (bytes.size() > kMaxMorvBytes) ThrowMorvError(file, "文件过大");
  pugi::xml_document doc;
  constexpr unsigned kOptions = pugi::parse_default | pugi::parse_declaration;
  // This first pass also serves to read the declaration. It works on code page 936 and 950 bytes
  // because their trail bytes start at 0x40, above '<', '>', '&' and the quotes, so the markup is
  // still recognised.
  pugi::xml_parse_result parsed = doc.load_buffer(bytes.data(), bytes.size(), kOptions);
  // A file saved in a Chinese ANSI code page is read as that page says.
  if (parsed) {
    if (const int cp = DeclaredCodePage(doc)) {
      const std::string utf8 = CodePageToUtf8(cp, bytes);
      // The declaration in the converted text still names the old code page, so the encoding is
      // forced to UTF-8. load_buffer copies its input, which lets utf8 end with this block while
      // the document lives on.
      parsed = doc.load_buffer(utf8.data(), utf8.size(), kOptions, pugi::encoding_utf8);
    }
  }
  if (!parsed) {
    ThrowMorvError(file, std::string("无法解析（") + parsed.description() + "，位置 " +
                             std::to_string(parsed.offset) + "）");
  }
  return doc;
}

}  // namespace

// Joins 42 cities, 10 passes and 35 ports into 87 names, then pads with "87" to "92" so that each
// id below 93 has an entry.
std::vector<std::string> DefaultCityNames() {
  std::vector<std::string> list;
  list.reserve(kCityNameCount);
  list.insert(list.end(), kCityNames.begin(), kCityNames.end());
  list.insert(list.end(), kPassNames.begin(), kPassNames.end());
  list.insert(list.end(), kPortNames.begin(), kPortNames.end());
  while (list.size() < kCityNameCount) list.push_back(std::to_string(list.size()));
  return list;
}

// Ids 0..149 get compiled texts, for example id 1 has the name 遁走 and the combined text "1-遁走".
// Later ids get a numbered name such as 特技150 and leave the description and combined text empty.
std::vector<TSEffectData> DefaultSpecialSkills() {
  std::vector<TSEffectData> skills(kSpecialSkillCount);
  for (std::size_t id = 0; id < skills.size(); ++id) {
    TSEffectData& s = skills[id];
    s.ID = static_cast<std::uint16_t>(id);
    if (id < kCompiledSkillCount) {
      s.Name = CompiledSkillName(id);
      s.Text = CompiledSkillText(id);
      s.SEffectZH = std::to_string(id) + "-" + s.Name;
    } else {
      s.Name = "特技" + std::to_string(id);
    }
  }
  return skills;
}

std::array<std::string, kArmLvCount> DefaultArmLvNames() {
  std::array<std::string, kArmLvCount> names;
  std::copy(kArmLvNames.begin(), kArmLvNames.end(), names.begin());
  return names;
}

NameSources DefaultNameSources(const CodePages& cp) {
  NameSources names;
  names.cp = cp;
  names.CityNames = DefaultCityNames();
  names.SEffects = DefaultSpecialSkills();
  names.ArmLvNames = DefaultArmLvNames();
  return names;
}

int LoadCity(NameSources& names, const std::filesystem::path& file) {
  std::error_code ec;
  // The error_code overload turns a failed file query into false, so an unreachable path ends as
  // -1 instead of an exception.
  if (!std::filesystem::is_regular_file(file, ec)) return -1;
  ScenarioNameBuffers tables;
  if (!ReadScenarioNames(file, tables)) {
    // Another kind of file keeps the names in use. Only positions the list
    // lacks take the built-in names: an empty list (at start-up) gets all 93,
    // and no entry past the base numbers ever shows as a base.
    const std::vector<std::string> defaults = DefaultCityNames();
    for (std::size_t id = names.CityNames.size(); id < defaults.size(); ++id) names.CityNames.push_back(defaults[id]);
    return -1;
  }
  // Filled aside so that an exception while decoding leaves the names in use untouched.
  std::vector<std::string> list;
  list.reserve(kCityNameCount);
  // Cities, passes and ports must be added in this order, the same as in DefaultCityNames, because
  // positions in the joined list are base numbers.
  for (std::size_t i = 0; i < tables.cities.size(); ++i) AddBaseName(list, tables.cities[i].Name, i, names.cp);
  for (std::size_t i = 0; i < tables.passes.size(); ++i) AddBaseName(list, tables.passes[i].Name, i, names.cp);
  for (std::size_t i = 0; i < tables.ports.size(); ++i) AddBaseName(list, tables.ports[i].Name, i, names.cp);
  while (list.size() < kCityNameCount) list.push_back(std::to_string(list.size()));
  names.CityNames = std::move(list);
  return 0;
}

void LoadMorv(NameSources& names, const std::filesystem::path& file) {
  // Nodes are only handles into this document, so it has to stay alive until the last skill has
  // been read.
  const pugi::xml_document doc = ParseMorv(file);
  const pugi::xml_node root = doc.document_element();
  ReadLevelNames(names, RequiredChild(root, "LevelName", file));

  const pugi::xml_node skills = RequiredChild(root, "UseNewSkill", file);
  // Makes sure entries 0..249 exist before they are indexed below; a longer table keeps its
  // entries from 250 on. The new element is already counted when its ID is taken, hence the - 1.
  while (names.SEffects.size() < kMorvSkillCount) {
    names.SEffects.emplace_back();
    names.SEffects.back().ID = static_cast<std::uint16_t>(names.SEffects.size() - 1);
  }
  for (std::size_t i = 0; i < kMorvSkillCount; ++i) {
    const std::string element = "Skill" + std::to_string(i);
    // Every element from Skill0 to Skill249 must be present, even where it has no prop0. If
    // Skill10 is missing, skills 0..9 have already been updated when the exception leaves.
    ReadSkill(names.SEffects[i], RequiredChild(skills, element.c_str(), file));
  }
}

// An entry's position equals its city id, and position 42 is 无. If the name list is too short, the
// id stands in for the name, so the number of entries stays 43.
std::vector<std::string> CityChooserEntries(const NameSources& names) {
  constexpr std::size_t kChooserCities = 42;
  std::vector<std::string> entries;
  entries.reserve(kChooserCities + 1);
  for (std::size_t id = 0; id < kChooserCities; ++id) {
    const std::string name = id < names.CityNames.size() ? names.CityNames[id] : std::to_string(id);
    entries.push_back(std::to_string(id) + "：" + name);
  }
  entries.push_back("无");
  return entries;
}

}  // namespace corvane
