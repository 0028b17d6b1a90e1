/*
 * Runs a fixed set of rules over each general of the open file and collects the breaches as
 * findings. CheckScenario picks the table by mode, CheckAll walks it in ID order, and CheckGeneral
 * applies the rules, which do not exclude one another, so one general may yield several findings.
 * CheckFindingsToLst then turns them into numbered rows.
 */
#include "ops/ScenarioCheck.h"

#include <span>

#include "core/GeneralFunctions.h"

namespace corvane {

namespace {

constexpr std::uint8_t kStatusRuler = 0;
constexpr std::uint8_t kStatusDead = 8;
constexpr std::uint8_t kFirstNoPost = 80;

bool Inactive(std::uint8_t status) { return status == 4 || status == 6 || status == 7 || status == 8; }
// Status 5 lies in neither group, so of the rules in CheckGeneral only the last two, on BegGen and
// Wife, can report it.
bool Serving(std::uint8_t status) { return status <= 3; }

template <class G>
void CheckGeneral(std::span<const G> gens, int i, bool save, const CodePages& cp, std::vector<CheckFinding>& out) {
  const G& g = gens[static_cast<std::size_t>(i)];
  const std::string id = std::to_string(i);
  std::string whoText;  // the name is decoded only for a general with findings
  const auto who = [&]() -> const std::string& {
    if (whoText.empty()) whoText = "武将ID[" + id + "：" + GeneralFullName(g, cp) + "]";
    return whoText;
  };
  const auto add = [&](const char* type, std::string description) {
    out.push_back({i, type, std::move(description)});
  };
  const std::uint8_t status = g.b1;
  const bool hasCorps = g.CorpsID != kNoIndex;
  if (Inactive(status)) {
    const std::string inactive = "的身份为在野、未登场、未发现、死亡时，但";
    if (hasCorps) add("武将所属军团错误", who() + inactive + "指定军团不为空");
    // Loyalty passes as either 0 or 0xFF. A general of status 8 with a corps, loyalty 50 and post
    // 10 gives three findings in this block.
    if (g.Loyal != 0xFF && g.Loyal != 0) add("武将忠诚度错误", who() + inactive + "忠诚不为0");
    // Scenario files have always been reported without the name here.
    if (g.OfficialPost < kFirstNoPost)
      add("武将官职错误", (save ? who() : "武将ID[" + id + "]") + inactive + "官职不为空");
  }
  if (Serving(status) && !hasCorps) add("武将所属军团错误", who() + "的身份为君主、都督、太守、一般时，但指定军团为空");
  // Loyalty 0 is reported only for a general with a corps and both city fields set; the ruler,
  // status 0, is exempt.
  if (Serving(status) && status != kStatusRuler && g.Loyal == 0 && hasCorps && g.TheCity != kNoBase &&
      g.LocalCity != kNoBase)
    add("武将忠诚度错误", who() + "的身份为为君主、都督、太守、一般时，但忠诚为0");
  // The size test comes before the lookup, since the stored ID may lie beyond the table.
  if (g.BegGen != kNoGeneral && g.BegGen < gens.size() && gens[g.BegGen].b1 == kStatusDead)
    add("武将登场君主提示", who() + "的指定的登场君主身份为死亡");
  if (g.Wife != kNoGeneral && g.Wife < gens.size() && gens[g.Wife].Wife == kNoGeneral)
    add("武将配偶错误", who() + "的配偶对应武将[" + std::to_string(g.Wife) + "]配偶关系未互相指定");
}

template <class G>
std::vector<CheckFinding> CheckAll(std::span<const G> gens, bool save, const CodePages& cp) {
  std::vector<CheckFinding> out;
  for (int i = 0; i < static_cast<int>(gens.size()); ++i) CheckGeneral(gens, i, save, cp, out);
  return out;
}

}  // namespace

std::vector<CheckFinding> chkSecError(const DataModel& m, const CodePages& cp) {
  // The record type is named because template deduction does not look through the conversion from
  // table to span.
  return CheckAll<TLq7General>(m.Lq7General, false, cp);
}

std::vector<CheckFinding> chkSaveError(const DataModel& m, const CodePages& cp) {
  return CheckAll<TLq7GeneralSave>(m.Lq7GeneralSave, true, cp);
}

std::vector<CheckFinding> CheckScenario(const DataModel& m, const CodePages& cp) {
  if (m.SecMode == kModeScenario) return chkSecError(m, cp);
  if (m.SecMode == kModeSave) return chkSaveError(m, cp);
  return {};
}

std::vector<ListColumn> CheckColumns() {
  return {{"序", kColText}, {"武将ID", kColText, 60}, {"错误", kColText, 150}, {"说明", kColText}};
}

ListTable CheckFindingsToLst(const std::vector<CheckFinding>& findings) {
  ListTable t{CheckColumns(), {}};
  t.rows.reserve(findings.size());
  for (std::size_t r = 0; r < findings.size(); ++r) {
    const CheckFinding& f = findings[r];
    t.rows.push_back({std::to_string(r + 1), {std::to_string(f.generalId), f.type, f.description}});
  }
  return t;
}

}  // namespace corvane
