#pragma once
// The fixed name tables of coded general and item fields, value 0 first, and
// the rule by which a coded value is shown: a value inside its table shows the
// entry, the empty values 255 and 65535 show nothing, anything else its number.

#include <array>
#include <iterator>
#include <span>
#include <string>

namespace corvane {

inline constexpr std::array<const char*, 2> kSexNames{"男", "女"};

inline constexpr std::array<const char*, 2> kDeathCauseNames{"自然死", "不自然死"};

inline constexpr std::array<const char*, 9> kStatusNames{"君主", "都督", "太守",   "一般", "在野",
                                                         "俘虏", "未登场", "未发现", "死亡"};

inline constexpr std::array<const char*, 9> kGrowthTypeNames{"超持续型",   "持续型", "早熟型",   "早熟持续型", "普通型",
                                                             "普通持续型", "晚成型", "超晚成型", "类型8"};

inline constexpr std::array<const char*, 12> kStateNames{"幽州", "冀州", "青徐", "兖予", "司隶", "京兆",
                                                         "凉州", "扬州", "荆北", "荆南", "益州", "南中"};

inline constexpr std::array<const char*, 3> kDebateTopicNames{"故事", "道理", "时节"};

inline constexpr std::array<const char*, 5> kRighteousnessNames{"容易背叛", "无情义", "普通", "情理坚定", "不会背叛"};

inline constexpr std::array<const char*, 5> kAmbitionNames{"低", "较低", "普通", "较高", "高"};

inline constexpr std::array<const char*, 5> kAppointmentNames{"能力", "实绩", "名声", "义理", "任意"};

inline constexpr std::array<const char*, 4> kCharacterNames{"小心", "冷静", "刚胆", "猪突"};

inline constexpr std::array<const char*, 8> kVoiceNames{"小心",  "冷静",     "刚胆",  "莽撞",
                                                        "冷静2", "刚胆莽撞", "声音6", "声音7"};

inline constexpr std::array<const char*, 16> kToneNames{"蛮族", "男装", "丁宁", "令孃", "普通",  "口调5", "蛮族2", "口调7",
                                                        "豪放", "威严", "尊大", "乱暴", "谦逊", "殷勤",  "丁宁2", "普通2"};

inline constexpr std::array<const char*, 3> kHanAttitudeNames{"无视", "普通", "重视"};

inline constexpr std::array<const char*, 3> kLocalAttachmentNames{"重视", "临机应变", "漫不经心"};

inline constexpr std::array<const char*, 6> kRightWeaponNames{"普通枪", "蛇矛", "青龙偃月刀",
                                                              "方天画戟", "箭",   "扇"};

inline constexpr std::array<const char*, 6> kHorseNames{"普通马", "赤兔马", "的卢", "绝影", "爪黄飞电", "大宛马"};

/// Offices; the last entry 无 stands for no office.
inline constexpr std::array<const char*, 81> kOfficeNames{
    "丞相",     "司空",     "太尉",     "司徒",     "大都督",   "卫将军",   "骠骑将军", "车骑将军", "光禄勋",
    "大司农",   "廷尉",     "卫尉",     "征东将军", "征南将军", "征西将军", "征北将军", "尚书令",   "太僕",
    "太常",     "大鸿胪",   "镇东将军", "镇南将军", "镇西将军", "镇北将军", "中书令",   "御史中丞", "执金吾",
    "少府",     "安东将军", "安南将军", "安西将军", "安北将军", "秘书令",   "侍中",     "留府长史", "太学博士",
    "左将军",   "右将军",   "前将军",   "後将军",   "谒者僕射", "都尉",     "黄门侍郎", "太史令",   "军师将军",
    "安国将军", "破虏将军", "讨逆将军", "郎中",     "从事中郎", "长史",     "司马",     "平东将军", "平南将军",
    "平西将军", "平北将军", "太乐令",   "大仓令",   "武库令",   "卫士令",   "牙门将军", "护军",     "偏将军",
    "裨将军",   "主簿",     "谏议大夫", "侍郎",     "中郎",     "忠义校尉", "昭信校尉", "儒林校尉", "建议校尉",
    "左僕射",   "右僕射",   "典农校尉", "议郎",     "奋威校尉", "长水校尉", "破贼校尉", "武卫校尉", "无"};

inline constexpr std::array<const char*, 8> kItemTypeNames{"名马", "剑", "长柄", "暗器", "弓", "书籍", "玉玺", "铜雀"};

inline constexpr std::array<const char*, 3> kItemStateNames{"未登场", "登场", "破坏"};

/// The text a coded value shows: its table entry when the value is inside the
/// table, "" for the empty values 255 and 65535, otherwise the value as decimal.
/// Any table of texts serves: the fixed tables here or a list of names such as
/// the aptitude grade names.
template <class Table>
[[nodiscard]] std::string TableName(unsigned value, const Table& table) {
  if (value < std::size(table)) return std::string(table[value]);
  if (value == 255 || value == 65535) return {};
  return std::to_string(value);
}

}  // namespace corvane
