#include "exchange/MassEdit.h"

#include <algorithm>
#include <optional>

#include "core/FileKinds.h"
#include "core/PatchFormat.h"
#include "exchange/ExchangeError.h"
#include "exchange/RecordTables.h"

namespace corvane {

namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

// A whole number, with the bracketed form the lists and patches use.
std::optional<std::int64_t> PlainNumber(std::string_view text) {
  const PatchNumber n = ParsePatchNumber(text);
  return n.number;
}

// The columns a condition may name beyond the table's fields.
enum class Computed : std::uint8_t { kNone, kIndex, kFullName, kForce, kAbilitySum };

struct Column {
  const RecordField* field = nullptr;
  Computed computed = Computed::kNone;
  [[nodiscard]] bool numeric() const { return computed != Computed::kFullName && !(field && field->IsText()); }
};

constexpr const char* kAbilities[] = {"统率", "武力", "智力", "政治", "魅力"};

class Editor {
 public:
  // The records are read and written in `image`, the model's image as saved;
  // the model's lists give the shown texts and the names.
  Editor(const DataModel& model, Bytes& image, const MassEdit& edit, const NameSources& names)
      : model_(model),
        image_(image),
        names_(names),
        view_(model, image, names_),
        table_(TableOf(model.SecMode, edit.table)) {}

  std::vector<int> Choose(const std::vector<SetCondition>& where) {
    std::vector<Column> owned(where.size());
    for (std::size_t k = 0; k < where.size(); ++k) {
      owned[k] = ColumnOf(where[k].caption);
      CheckCondition(where[k], owned[k]);
    }
    std::vector<int> chosen;
    for (int r = 0; r < table_.count; ++r) {
      bool all = true;
      for (std::size_t k = 0; k < where.size() && all; ++k) all = Holds(where[k], owned[k], r);
      if (all) chosen.push_back(r);
    }
    return chosen;
  }

  void Assign(const SetAssignment& a, const std::vector<int>& records, MassEditResult& result) {
    const Column c = ColumnOf(a.caption);
    if (!c.field || table_.table == "文件头")
      throw ExchangeError("“" + a.caption + "”不能修改（它由其他字段算出，或属于文件头）。");
    const RecordField& f = *c.field;
    if (f.IsText()) {
      AssignText(a, f, records, result);
      return;
    }
    std::int64_t value = 0;
    if (a.op == SetAssignment::Op::kAssign) {
      const auto v = ResolveFieldNumber(f, ParsePatchNumber(a.value), view_);
      if (!v) throw ExchangeError("“" + a.value + "”不是数值，也不是" + f.caption + "的唯一名称。");
      value = *v;
    } else {
      const auto v = PlainNumber(a.value);
      if (!v || !ParsePatchNumber(a.value).name.empty())
        throw ExchangeError(f.caption + (a.op == SetAssignment::Op::kAdd ? "+=" : "-=") + "后应为整数：" + a.value);
      value = a.op == SetAssignment::Op::kAdd ? *v : -*v;
    }
    for (int r : records) {
      std::uint8_t* rec = Record(r);
      const std::int64_t current = RawOf(f, rec).number;
      std::int64_t target = a.op == SetAssignment::Op::kAssign ? value : current + value;
      const std::int64_t clamped = std::clamp(target, f.Minimum(), f.Maximum());
      if (clamped != target)
        result.warnings.push_back(Where(r, f) + "：" + std::to_string(target) + " 超出范围（" +
                                  std::to_string(f.Minimum()) + "～" + std::to_string(f.Maximum()) + "），改为 " +
                                  std::to_string(clamped));
      if (clamped == current) continue;
      const Bytes before(rec + f.offset, rec + f.offset + f.width);
      StoreFieldNumber(f, rec, clamped);
      if (!std::equal(before.begin(), before.end(), rec + f.offset)) ++result.changedFields;
    }
  }

  [[nodiscard]] int Number(int r) const { return table_.firstNumber + r; }

 private:
  static const RecordTable& TableOf(int mode, const std::string& name) {
    std::string known;
    for (const RecordTable& t : RecordTablesOf(mode)) {
      if (t.table == name) return t;
      known += (known.empty() ? "" : "、") + t.table;
    }
    throw ExchangeError(std::string(ModeKindWord(mode)) + "中没有“" + name + "”（有：" + known + "）。");
  }

  Column ColumnOf(const std::string& caption) const {
    if (const RecordField* f = table_.Field(caption)) return {f, Computed::kNone};
    if (caption == "编号") return {nullptr, Computed::kIndex};
    if (table_.table == "武将信息") {
      if (caption == "姓名") return {nullptr, Computed::kFullName};
      if (caption == "势力") return {nullptr, Computed::kForce};
      if (caption == "五围合") return {nullptr, Computed::kAbilitySum};
    }
    throw ExchangeError(table_.table + "没有字段“" + caption + "”。");
  }

  void CheckCondition(const SetCondition& c, const Column& col) {
    using Op = SetCondition::Op;
    if (c.op == Op::kContains || c.op == Op::kEqual || c.op == Op::kNotEqual || c.op == Op::kIn) return;
    if (!col.numeric()) throw ExchangeError("“" + c.caption + "”是文本，不能比较大小。");
    if (!OrderOperand(c, col))
      throw ExchangeError("“" + c.values.front() + "”不是数值，也不是" + c.caption + "的唯一名称。");
  }

  std::optional<std::int64_t> OrderOperand(const SetCondition& c, const Column& col) {
    const PatchNumber n = ParsePatchNumber(c.values.front());
    if (col.field) return ResolveFieldNumber(*col.field, n, view_);
    return n.number;
  }

  std::uint8_t* Record(int r) { return image_.data() + table_.RecordPos(r); }

  std::string Where(int r, const RecordField& f) const {
    return table_.table + " " + std::to_string(Number(r)) + " " + f.caption;
  }

  std::int64_t NumberOf(const Column& c, int r) {
    const std::uint8_t* rec = Record(r);
    switch (c.computed) {
      case Computed::kNone:
        return RawOf(*c.field, rec).number;
      case Computed::kIndex:
        return Number(r);
      case Computed::kForce:
        return ForceOf(rec);
      case Computed::kAbilitySum: {
        std::int64_t sum = 0;
        for (const char* a : kAbilities) sum += RawOf(*table_.Field(a), rec).number;
        return sum;
      }
      case Computed::kFullName:
        break;
    }
    return 0;
  }

  // The force of the general's corps, as the general list finds it; 255 none.
  std::int64_t ForceOf(const std::uint8_t* rec) {
    if (model_.SecMode != kModeScenario && model_.SecMode != kModeSave) return 255;
    const std::int64_t corps = RawOf(*table_.Field("军团"), rec).number;
    if (corps >= kCorpsCount) return 255;
    for (const RecordTable& t : RecordTablesOf(model_.SecMode)) {
      if (t.table != "军团") continue;
      const std::int64_t force = image_[t.RecordPos(static_cast<int>(corps))];
      return force < kForceCount ? force : 255;
    }
    return 255;
  }

  std::string TextOf(const Column& c, int r) {
    switch (c.computed) {
      case Computed::kNone:
        return view_.Shown(table_, *c.field, r, RawOf(*c.field, Record(r)));
      case Computed::kFullName:
        return view_.GeneralName(static_cast<std::uint64_t>(r));
      case Computed::kForce:
        return view_.ListCell("generals", r, 3);
      default:
        return std::to_string(NumberOf(c, r));
    }
  }

  bool Equal(const Column& c, int r, const std::string& value) {
    if (c.numeric()) {
      const PatchNumber n = ParsePatchNumber(value);
      if (n.number) return NumberOf(c, r) == *n.number;
    }
    return TextOf(c, r) == value;
  }

  bool Holds(const SetCondition& cond, const Column& c, int r) {
    using Op = SetCondition::Op;
    switch (cond.op) {
      case Op::kEqual:
        return Equal(c, r, cond.values.front());
      case Op::kNotEqual:
        return !Equal(c, r, cond.values.front());
      case Op::kIn:
        return std::any_of(cond.values.begin(), cond.values.end(),
                           [&](const std::string& v) { return Equal(c, r, v); });
      case Op::kContains:
        return TextOf(c, r).find(cond.values.front()) != std::string::npos;
      default:
        break;
    }
    const std::int64_t have = NumberOf(c, r);
    const std::int64_t want = *OrderOperand(cond, c);
    switch (cond.op) {
      case Op::kLess:
        return have < want;
      case Op::kLessEqual:
        return have <= want;
      case Op::kGreater:
        return have > want;
      case Op::kGreaterEqual:
        return have >= want;
      default:
        return false;
    }
  }

  void AssignText(const SetAssignment& a, const RecordField& f, const std::vector<int>& records,
                  MassEditResult& result) {
    if (a.op != SetAssignment::Op::kAssign) throw ExchangeError("“" + f.caption + "”是文本，只能用 = 修改。");
    if (!EncodesWhole(a.value, names_.cp)) throw ExchangeError("“" + a.value + "”中有游戏文字无法保存的字符。");
    for (int r : records) {
      std::uint8_t* rec = Record(r);
      // A name shown unchanged keeps its bytes, as in the editors.
      if (FieldTextOf(f, {rec + f.offset, f.width}, names_.cp) == a.value) continue;
      const EncodedText e = EncodeFieldText(f, rec, a.value, names_.cp);
      if (!e.fits())
        result.warnings.push_back(Where(r, f) + "：“" + a.value + "”需要 " + std::to_string(e.needed) + " 字节，超出 " +
                                  std::to_string(e.room) + " 字节，截为“" + FieldTextOf(f, e.bytes, names_.cp) + "”");
      const Bytes before(rec + f.offset, rec + f.offset + f.width);
      StoreFieldText(f, rec, e.bytes);
      if (!std::equal(before.begin(), before.end(), rec + f.offset)) ++result.changedFields;
    }
  }

  const DataModel& model_;
  Bytes& image_;
  NameSources names_;
  FieldView view_;
  const RecordTable& table_;
};

}  // namespace

SetCondition ParseSetCondition(std::string_view text) {
  using Op = SetCondition::Op;
  text = Trim(text);
  SetCondition c;
  const std::size_t opAt = text.find_first_of("!<>=~");
  const std::size_t in = text.find(" in ");
  if (in != std::string_view::npos && (opAt == std::string_view::npos || in < opAt)) {
    c.caption = std::string(Trim(text.substr(0, in)));
    c.op = Op::kIn;
    std::string_view rest = text.substr(in + 4);
    while (true) {
      const std::size_t comma = rest.find(',');
      c.values.emplace_back(Trim(rest.substr(0, comma)));
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  } else {
    if (opAt == std::string_view::npos)
      throw ExchangeError("条件“" + std::string(text) + "”应写作 字段=值（=、!=、<、<=、>、>=、~ 或 in a,b,c）。");
    struct Form {
      std::string_view text;
      Op op;
    };
    static constexpr Form kForms[] = {{"!=", Op::kNotEqual}, {"<=", Op::kLessEqual}, {">=", Op::kGreaterEqual},
                                      {"=", Op::kEqual},     {"<", Op::kLess},       {">", Op::kGreater},
                                      {"~", Op::kContains}};
    const std::string_view rest = text.substr(opAt);
    const Form* form = nullptr;
    for (const Form& f : kForms)
      if (rest.substr(0, f.text.size()) == f.text) {
        form = &f;
        break;
      }
    if (!form) throw ExchangeError("条件“" + std::string(text) + "”的比较符无法识别。");
    c.caption = std::string(Trim(text.substr(0, opAt)));
    c.op = form->op;
    c.values.emplace_back(Trim(rest.substr(form->text.size())));
  }
  if (c.caption.empty()) throw ExchangeError("条件“" + std::string(text) + "”没有字段名。");
  return c;
}

SetAssignment ParseSetAssignment(std::string_view text) {
  text = Trim(text);
  const std::size_t eq = text.find('=');
  if (eq == std::string_view::npos || eq == 0)
    throw ExchangeError("修改“" + std::string(text) + "”应写作 字段=值、字段+=数 或 字段-=数。");
  SetAssignment a;
  std::string_view caption = text.substr(0, eq);
  if (caption.back() == '+' || caption.back() == '-') {
    a.op = caption.back() == '+' ? SetAssignment::Op::kAdd : SetAssignment::Op::kSubtract;
    caption.remove_suffix(1);
  }
  a.caption = std::string(Trim(caption));
  if (a.caption.empty()) throw ExchangeError("修改“" + std::string(text) + "”没有字段名。");
  a.value = std::string(Trim(text.substr(eq + 1)));
  return a;
}

MassEditResult RunMassEdit(DataModel& model, const MassEdit& edit, const NameSources& names) {
  if (model.SecMode != kModeScenario && model.SecMode != kModeSave && model.SecMode != kModeGlobalScenario &&
      model.SecMode != kModeNewGeneral)
    throw ExchangeError("只能批量修改剧本、存档、全局剧本和新武将档。");
  const DataFileKind* kind = FindDataFileKind(model.Lq7FileHead.HeadFile);
  if (!kind || !kind->saved) throw ExchangeError("旧版剧本（种类 2）不能保存，无法批量修改。");
  Bytes image = ImageAsSaved(model);
  Editor editor(model, image, edit, names);
  MassEditResult result;
  // Every assignment is checked before any record is chosen or written.
  for (const SetAssignment& a : edit.assignments) editor.Assign(a, {}, result);
  const std::vector<int> chosen = editor.Choose(edit.where);
  for (int r : chosen) result.records.push_back(editor.Number(r));
  if (chosen.empty()) return result;
  for (const SetAssignment& a : edit.assignments) editor.Assign(a, chosen, result);
  if (result.changedFields == 0) return result;
  if (!TakeChangedImage(model, std::move(image))) throw ExchangeError("修改使文件头失效，未写入。");
  return result;
}

}  // namespace corvane
