/*
 * Edits one or several generals of the open scenario, save or new-general file in a single dialog.
 * The constructor builds the controls, and WithGenerals picks the record array of the mode; Open
 * shows the current record and keeps a copy read back from the controls. ApplyEdits takes the same
 * route to Apply, which reads the controls into a buffer and hands buffer, opened copy and marked
 * fields to ApplyToSelection. Bindings lists the plain fields once for the three record types,
 * while corps and b5 are converted by hand in Open, Read and Apply. The corps box must be filled
 * before Open looks a corps up in it.
 */
#include "ui/TfrmGeneral.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <cstdlib>
#include <type_traits>

#include "core/GeneralFunctions.h"
#include "core/NameTables.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/EditorItems.h"
#include "ui/Prompt.h"

namespace corvane {

namespace {

constexpr int kCorpsItems = kCorpsCount;  // corps 0..46
// Item count of the cbbPersonalityGen box, which gets its items in a new-general file and stays
// empty in the other modes.
constexpr int kPersonalityGenItems = 1100;

// The 26 uninterpreted bytes lp1C..lp35 of which the dialog edits lp1C..lp32 and lp34.
constexpr const char* kLpNames[24] = {"lp1C", "lp1D", "lp1E", "lp1F", "lp20", "lp21", "lp22", "lp23",
                                      "lp24", "lp25", "lp26", "lp27", "lp28", "lp29", "lp2A", "lp2B",
                                      "lp2C", "lp2D", "lp2E", "lp2F", "lp30", "lp31", "lp32", "lp34"};

// What is known of each of these bytes: its place in the record and that the
// game's meaning is not interpreted; every byte is kept exactly as stored.
QString LpToolTip(const char* name) {
  // The two characters after "lp" are read as a hex number and counted from lp1C, which lies at
  // offset 27. For "lp20" that is 27 + 32 - 28 = 31, shown as 0x1F.
  const int offset = 27 + static_cast<int>(std::strtol(name + 2, nullptr, 16)) - 0x1C;
  return QStringLiteral("%1：武将记录偏移 %2（0x%3）处的一个字节，含义未解释，原样保存；数值 0～255。")
      .arg(QString::fromLatin1(name))
      .arg(offset)
      .arg(QString::number(offset, 16).toUpper().rightJustified(2, QLatin1Char('0')));
}

// The order here must be that of kLpNames: edit k gets its label and tooltip from the name table
// and its value from accessor k. Both skip lp33, so index 23 is lp34 in each.
template <class G>
std::array<FieldAccess<G>, 24> LpFields() {
  return {MemberField<&G::lp1C>(), MemberField<&G::lp1D>(), MemberField<&G::lp1E>(), MemberField<&G::lp1F>(),
          MemberField<&G::lp20>(), MemberField<&G::lp21>(), MemberField<&G::lp22>(), MemberField<&G::lp23>(),
          MemberField<&G::lp24>(), MemberField<&G::lp25>(), MemberField<&G::lp26>(), MemberField<&G::lp27>(),
          MemberField<&G::lp28>(), MemberField<&G::lp29>(), MemberField<&G::lp2A>(), MemberField<&G::lp2B>(),
          MemberField<&G::lp2C>(), MemberField<&G::lp2D>(), MemberField<&G::lp2E>(), MemberField<&G::lp2F>(),
          MemberField<&G::lp30>(), MemberField<&G::lp31>(), MemberField<&G::lp32>(), MemberField<&G::lp34>()};
}

// The special-skill id is one value to the dialog; writing it keeps the other
// bits of b2 (the debate topic) of the record written.
template <class G>
constexpr FieldAccess<G> SpecialSkillField() {
  // A getter and setter pair makes the packed id look like a plain member, so Bindings can hand it
  // to Combo like the other fields.
  return {[](const G& g) -> std::int64_t { return SpecialSkillOf(g); },
          [](G& g, std::int64_t id) { SetSpecialSkill(g, static_cast<unsigned>(id)); }};
}

// Keeps the table's order, so an item's index is the table's index. Open and Read rely on that
// when they use the index as the strategy or AI strength itself.
QStringList Texts(std::span<const char* const> texts) {
  QStringList items;
  for (const char* t : texts) items << QString::fromUtf8(t);
  return items;
}

// Puts several controls into one grid cell. Adding them to the layout makes them children of the
// row, which then owns and deletes them.
QWidget* Row(QWidget* parent, std::initializer_list<QWidget*> widgets) {
  auto* row = new QWidget(parent);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  for (QWidget* w : widgets) layout->addWidget(w);
  return row;
}

}  // namespace

// Covers the same three modes as WithGenerals, so a new kind of file with generals has to be added
// in both places.
int TfrmGeneral::RecordCount(int mode) {
  switch (mode) {
    case kModeScenario:
      return kScenarioGenerals;
    case kModeSave:
      return kSaveGenerals;
    case kModeNewGeneral:
      return kNewGenerals;
    default:
      return 0;
  }
}

// The mode is copied from the model once, so opening and applying work on the same record array
// for the dialog's whole life.
TfrmGeneral::TfrmGeneral(DataModel& model, AppContext& app, Prompt& prompt, EditorContext context, QWidget* parent)
    : RecordEditorBase("frmGeneral", QStringLiteral("武将信息"), parent, &prompt),
      model_(model),
      app_(app),
      prompt_(prompt),
      context_(std::move(context)),
      mode_(model.SecMode) {
  // This has to come first, since the later steps dereference the controls it creates. FillCorps
  // must likewise run before Open, which searches corpsOfItem_ for the record's corps.
  BuildControls();
  SetEnterForOk(true);
  FillCorps();
  const bool newGenerals = mode_ == kModeNewGeneral;
  // In the other modes the box stays empty and hidden, and Bindings leaves it out as well.
  if (newGenerals) cbbPersonalityGen_->addItems(NumberedItems(kPersonalityGenItems));
  lblPersonalityGen_->setVisible(newGenerals);
  cbbPersonalityGen_->setVisible(newGenerals);

  // The text block, its hint and its label are separate widgets, so each is hidden on its own. The
  // label is found by the object name that BuildControls gives it.
  genInfo_.widget()->setVisible(newGenerals);
  genInfo_.hint->setVisible(newGenerals);
  if (auto* label = findChild<QLabel*>(QStringLiteral("lblGenInfo"))) label->setVisible(newGenerals);

  // The generic lambda is compiled once for each of the three record types; the if constexpr tests
  // inside keep GenInfo and the opened buffers to the type that has them.
  WithGenerals([this](auto generals) {
    const auto& shown = generals[static_cast<std::size_t>(context_.CurRecIndex)];
    using G = std::remove_cvref_t<decltype(shown)>;
    const CodePages& cp = app_.names.cp;
    ShowText(surName_, shown.SurName, cp);
    ShowText(name_, shown.Name, cp);
    ShowText(wordName_, shown.WordName, cp);
    if constexpr (std::is_same_v<G, TLq7E_General>) ShowText(genInfo_, shown.GenInfo, cp);
    // What is kept is the record as Read gets it back from the freshly filled controls, so Apply
    // later has the state before any edit in the same form as its own buffer.
    const G opened = Open(shown);
    // One of the three buffers is filled and the other two stay zeroed. ApplyEdits chooses with
    // the same type tests, so it passes on the one filled here.
    if constexpr (std::is_same_v<G, TLq7General>) Lq7Data = opened;
    if constexpr (std::is_same_v<G, TLq7GeneralSave>) Lq7DataSave = opened;
    if constexpr (std::is_same_v<G, TLq7E_General>) Lq7DataEdit = opened;
  });
  // One name for several generals would only make them namesakes.
  if (!NamesEditable())
    for (GameTextField* f : TextFields()) Lock(*f);
  FinishOpening(&context_);
}

// Includes genInfo_ in every mode: it exists even where it is hidden, so it can be locked with the
// names.
std::vector<GameTextField*> TfrmGeneral::TextFields() { return {&surName_, &name_, &wordName_, &genInfo_}; }

// Creates all controls whatever the mode is; the constructor hides the ones a mode does not use.
// Code elsewhere in the class can therefore use the pointers without null tests.
void TfrmGeneral::BuildControls() {
  const QStringList cities = CityNameItems(app_.names);
  const QStringList skills = SpecialSkillItems(app_.names);

  const CodePages& cp = app_.names.cp;
  // The name lengths come from TLq7General but also limit what is typed for saves and new
  // generals, so the name fields of the three record types have to agree in size.
  surName_ = TextField("edtSurName", sizeof(TLq7General::SurName), false, cp);
  name_ = TextField("edtName", sizeof(TLq7General::Name), false, cp);
  wordName_ = TextField("edtWordName", sizeof(TLq7General::WordName), false, cp);
  genInfo_ = TextField("edtGenInfo", sizeof(TLq7E_General::GenInfo), true, cp);
  auto* names = new QGridLayout;
  const std::pair<const char*, GameTextField*> nameRows[] = {{"姓：", &surName_}, {"名：", &name_}, {"字：", &wordName_}};
  for (int k = 0; k < 3; ++k) {
    AddField(names, 0, k, QString::fromUtf8(nameRows[k].first), nameRows[k].second->widget());
    // A field takes two grid columns, label and control, so the hint goes below the control in
    // column 2k + 1. For the third name that is column 5.
    names->addWidget(nameRows[k].second->hint, 1, 2 * k + 1);
  }

  // Left empty here, because the items depend on the commanders in the loaded data; FillCorps adds
  // them.
  cbbCorps_ = ComboBox("cbbCorps", {}, true);
  cbbb1_ = ComboBox("cbbb1", ItemsWithNone(std::span<const char* const>(kStatusNames)), true);
  cbbTheCity_ = ComboBox("cbbTheCity", cities, true);
  cbbLocalCity_ = ComboBox("cbbLocalCity", cities, true);
  edtDebut_ = NumberEdit("edtDebut", true, true);
  edtBirth_ = NumberEdit("edtBirth", true, true);
  edtDie_ = NumberEdit("edtDie", true, true);
  edtLoyal_ = NumberEdit("edtLoyal", true, true);
  edtMerit_ = NumberEdit("edtMerit", true, true);
  edtPersonality_ = NumberEdit("edtPersonality", true, true);
  cbbPersonalityGen_ = ComboBox("cbbPersonalityGen", {}, true);

  auto* basics = new QGridLayout;
  const std::pair<const char*, QWidget*> basicRows[] = {
      {"军团：", cbbCorps_},   {"身份：", cbbb1_},         {"所属：", cbbTheCity_}, {"所在：", cbbLocalCity_},
      {"登场年：", edtDebut_}, {"出生年：", edtBirth_},    {"死亡年：", edtDie_},   {"忠诚：", edtLoyal_},
      {"功绩：", edtMerit_},   {"相性：", edtPersonality_}};
  // Lives on after the loop: ten rows are added, so it ends at 10 and the personality label and
  // box go on the next free row.
  int row = 0;
  for (const auto& [label, control] : basicRows) AddField(basics, row++, 0, QString::fromUtf8(label), control);
  // Built by hand and kept in a member because the constructor shows or hides it together with its
  // box.
  lblPersonalityGen_ = new QLabel(QStringLiteral("相性合武将："), this);
  lblPersonalityGen_->setObjectName(QStringLiteral("lblPersonalityGen"));
  lblPersonalityGen_->setBuddy(cbbPersonalityGen_);
  basics->addWidget(lblPersonalityGen_, row, 0);
  basics->addWidget(cbbPersonalityGen_, row, 1);

  auto* abilities = new QGridLayout;
  const char* abilityNames[5] = {"edtGovernV", "edtForceV", "edtIntellectV", "edtPoliticV", "edtCharmV"};
  const char* abilityLabels[5] = {"统率：", "武力：", "智力：", "政治：", "魅力："};
  for (int k = 0; k < 5; ++k) {
    abilities_[k] = NumberEdit(abilityNames[k], true, true);
    AddField(abilities, k, 0, QString::fromUtf8(abilityLabels[k]), abilities_[k]);
  }
  const char* suitableLabels[6] = {"枪兵适性：", "戟兵适性：", "弩兵适性：", "骑兵适性：", "兵器适性：", "水军适性："};
  QStringList grades;
  for (const std::string& name : app_.names.ArmLvNames) grades << QString::fromStdString(name);
  // The aptitudes follow the five abilities in the same grid, in rows 5 to 10. Object names count
  // from 1, so index 0 is cbbSuitable1.
  for (int k = 0; k < 6; ++k) {
    const QByteArray name = "cbbSuitable" + QByteArray::number(k + 1);
    suitable_[k] = ComboBox(name.constData(), grades, true);
    AddField(abilities, 5 + k, 0, QString::fromUtf8(suitableLabels[k]), suitable_[k]);
  }

  auto* skillsGrid = new QGridLayout;
  cbbSEffect_ = ComboBox("cbbSEffect", skills, true);
  cbbb5AI_ = ComboBox("cbbb5AI", Texts(kAiStrengthNames), true);
  cbbb5_ = ComboBox("cbbb5", Texts(kStrategyNames), true);
  AddField(skillsGrid, 0, 0, QStringLiteral("特技："), cbbSEffect_);
  AddField(skillsGrid, 1, 0, QStringLiteral("君主AI强度："), Row(this, {cbbb5AI_, cbbb5_}));
  // The six rank boxes share the item list of the special-skill box, with 无 as the last item, and
  // btnClearClick depends on that place.
  for (int k = 0; k < 6; ++k) {
    const QByteArray name = "cbblpGJ" + QByteArray::number(k + 1);
    ranks_[k] = ComboBox(name.constData(), skills, true);
    AddField(skillsGrid, 2 + k, 0, QStringLiteral("功阶%1：").arg(k + 1), ranks_[k]);
  }
  QPushButton* btnClear = Button("btnClear", QStringLiteral("清空功阶"));
  // The ranks fill rows 2 to 7, so the button takes row 8, in the column of the controls.
  skillsGrid->addWidget(btnClear, 8, 1, Qt::AlignLeft);
  connect(btnClear, &QPushButton::clicked, this, &TfrmGeneral::btnClearClick);

  auto* lpGrid = new QGridLayout;
  // Six fields to a row: k = 23 gives row 3 and field column 5, the last place of a full four-row
  // block.
  for (int k = 0; k < 24; ++k) {
    const QByteArray name = QByteArray("edt") + kLpNames[k];
    lpEdits_[k] = NumberEdit(name.constData(), false, true);
    lpEdits_[k]->setToolTip(LpToolTip(kLpNames[k]));
    AddField(lpGrid, k / 6, k % 6, QString::fromLatin1(kLpNames[k]) + QStringLiteral("："), lpEdits_[k]);
  }

  auto* top = new QHBoxLayout;
  top->addLayout(basics);
  top->addLayout(abilities);
  top->addLayout(skillsGrid);
  body()->addLayout(names);
  body()->addLayout(top);
  body()->addLayout(lpGrid);
  auto* biography = new QGridLayout;
  AddField(biography, 0, 0, QStringLiteral("列传："), genInfo_.widget());
  // AddField creates the label itself, so it is fetched back from its grid cell to be named.
  // Without the name the constructor could not find it to hide it.
  if (auto* label = qobject_cast<QLabel*>(biography->itemAtPosition(0, 0)->widget()))
    label->setObjectName(QStringLiteral("lblGenInfo"));
  biography->addWidget(genInfo_.hint, 1, 1);
  genInfo_.block->setMaximumHeight(90);
  body()->addLayout(biography);
}

// The corps a general can be put in: in a scenario or a save every corps with
// a commander, named after the commander; in a new-general file every number.
void TfrmGeneral::FillCorps() {
  const DataModel& m = model_;
  QStringList items;
  for (int n = 0; n < kCorpsItems; ++n) {
    const auto i = static_cast<std::size_t>(n);
    // Stays empty in a new-general file, where an item is then just the number and a colon, such
    // as "5:".
    std::string leaderName;
    if (mode_ == kModeScenario || mode_ == kModeSave) {
      const std::uint16_t leader = mode_ == kModeScenario ? m.Lq7Corps[i].Leader : m.Lq7CorpsSave[i].Corps.Leader;
      if (leader == kNoGeneral) continue;
      leaderName = mode_ == kModeScenario
                       ? GeneralFullName<TLq7General>(m.Lq7General, kScenarioGenerals - 1, leader, app_.names.cp)
                       : GeneralFullName<TLq7GeneralSave>(m.Lq7GeneralSave, kSaveGenerals - 1, leader, app_.names.cp);
    }
    // Skipped corps make item index and corps number drift apart, and this list leads back. With
    // commanders in corps 0 and 2 alone it holds {0, 2}, so item 1 means corps 2.
    corpsOfItem_.push_back(n);
    items << QString::number(n) + QLatin1Char(':') + QString::fromStdString(leaderName);
  }
  // The 无 item has no entry in corpsOfItem_, so the box holds one item more than the list. Open
  // and Read recognise it by being last.
  items << QStringLiteral("无");
  cbbCorps_->addItems(items);
  // Qt selects the first item when items are added to an empty box; this takes that selection back
  // until Open sets the real one.
  cbbCorps_->setCurrentIndex(-1);
}

// Hands fn a typed view of the model's own array, not a copy, so writes through it change the
// model. fn must compile for all three record types, and in a mode without generals it is not
// called at all.
template <class Fn>
void TfrmGeneral::WithGenerals(Fn&& fn) {
  DataModel& m = model_;
  switch (mode_) {
    case kModeScenario:
      fn(std::span<TLq7General>(m.Lq7General));
      break;
    case kModeSave:
      fn(std::span<TLq7GeneralSave>(m.Lq7GeneralSave));
      break;
    case kModeNewGeneral:
      fn(std::span<TLq7E_General>(m.Lq7E_GeneralArr));
      break;
    default:
      break;
  }
}

// Built anew at each call, by Open and by Apply, so showing and reading use the same fields and
// limits. CorpsID and b5 are left out because their boxes need conversions that a plain member
// binding does not do.
template <class G>
RecordBindings<G> TfrmGeneral::Bindings() const {
  RecordBindings<G> b;
  // The third argument of Combo is the value stored for 无. It differs by field: kNoIndex for the
  // status, kNoBase for the cities, kNoSpecialSkill for the skills.
  b.Combo(cbbb1_, MemberField<&G::b1>(), kNoIndex);
  b.Combo(cbbTheCity_, MemberField<&G::TheCity>(), kNoBase);
  b.Combo(cbbLocalCity_, MemberField<&G::LocalCity>(), kNoBase);
  b.Number(edtDebut_, MemberField<&G::Debut>(), -32768, 32767);
  b.Number(edtBirth_, MemberField<&G::Birth>(), -32768, 32767);
  b.Number(edtDie_, MemberField<&G::Die>(), -32768, 32767);
  b.Number(edtLoyal_, MemberField<&G::Loyal>(), 0, 255);
  b.Number(edtMerit_, MemberField<&G::Merit>(), 0, 60000);
  b.Number(edtPersonality_, MemberField<&G::Personality>(), 0, 255);
  if constexpr (std::is_same_v<G, TLq7E_General>)
    b.Combo(cbbPersonalityGen_, MemberField<&G::PersonalityGen>(), kNoGeneral);
  b.Number(abilities_[0], MemberField<&G::GovernV>(), 0, 255);
  b.Number(abilities_[1], MemberField<&G::ForceV>(), 0, 255);
  b.Number(abilities_[2], MemberField<&G::IntellectV>(), 0, 255);
  b.Number(abilities_[3], MemberField<&G::PoliticV>(), 0, 255);
  b.Number(abilities_[4], MemberField<&G::CharmV>(), 0, 255);
  // Aptitudes are bound with Choice, which takes no value for 无: the grade list has no such item.
  b.Choice(suitable_[0], MemberField<&G::Suitable1>());
  b.Choice(suitable_[1], MemberField<&G::Suitable2>());
  b.Choice(suitable_[2], MemberField<&G::Suitable3>());
  b.Choice(suitable_[3], MemberField<&G::Suitable4>());
  b.Choice(suitable_[4], MemberField<&G::Suitable5>());
  b.Choice(suitable_[5], MemberField<&G::Suitable6>());
  b.Combo(cbbSEffect_, SpecialSkillField<G>(), kNoSpecialSkill);
  b.Combo(ranks_[0], MemberField<&G::lpGJ1>(), kNoSpecialSkill);
  b.Combo(ranks_[1], MemberField<&G::lpGJ2>(), kNoSpecialSkill);
  b.Combo(ranks_[2], MemberField<&G::lpGJ3>(), kNoSpecialSkill);
  b.Combo(ranks_[3], MemberField<&G::lpGJ4>(), kNoSpecialSkill);
  b.Combo(ranks_[4], MemberField<&G::lpGJ5>(), kNoSpecialSkill);
  b.Combo(ranks_[5], MemberField<&G::lpGJ6>(), kNoSpecialSkill);
  const auto lp = LpFields<G>();
  for (std::size_t k = 0; k < lp.size(); ++k) b.Number(lpEdits_[k], lp[k], 0, 255);
  return b;
}

// Fills the controls from the record, then reads them straight back and returns the result. Corps
// and b5 are set after bindings.Show and before the read, or the copy would hold whatever those
// boxes showed earlier.
template <class G>
G TfrmGeneral::Open(const G& shown) {
  const RecordBindings<G> bindings = Bindings<G>();
  bindings.Show(shown);
  if (shown.CorpsID == kNoIndex) {
    cbbCorps_->setCurrentIndex(cbbCorps_->count() - 1);
  } else {
    // A corps the box does not offer (no commander) shows no item.
    const auto it = std::find(corpsOfItem_.begin(), corpsOfItem_.end(), shown.CorpsID);
    cbbCorps_->setCurrentIndex(it == corpsOfItem_.end() ? -1 : static_cast<int>(it - corpsOfItem_.begin()));
  }
  // Values above 47 are not unpacked. A stored 60 opens both boxes on item 0, and Read keeps the
  // 60 as long as neither box is changed or marked.
  const StrategyByte b5 = shown.b5 <= 47 ? UnpackB5(shown.b5) : StrategyByte{0, 0};
  cbbb5_->setCurrentIndex(b5.strategy);
  cbbb5AI_->setCurrentIndex(b5.aiStrength);
  // Starts from the full record, so fields without a control are carried over into the copy.
  G opened = shown;
  Read(bindings, shown, opened);
  return opened;
}

// Serves both the opening and the applying. A box with nothing selected leaves the value already
// in buffer, so callers fill buffer from the record first.
template <class G>
void TfrmGeneral::Read(const RecordBindings<G>& bindings, const G& old, G& buffer) {
  bindings.Read(*this, old, buffer);
  const int corps = cbbCorps_->currentIndex();
  // The last item is tested first because corpsOfItem_ has no entry for it: with three items the
  // list has two entries. An index of -1 passes both tests and keeps the stored corps.
  if (corps == cbbCorps_->count() - 1)
    buffer.CorpsID = kNoIndex;
  else if (corps >= 0)
    buffer.CorpsID = static_cast<std::uint8_t>(corpsOfItem_[static_cast<std::size_t>(corps)]);
  const int strategy = cbbb5_->currentIndex();
  const int ai = cbbb5AI_->currentIndex();
  // The two boxes cannot show a b5 above 47; they open on their first items
  // and, unless the user picks others, the value is kept.
  const bool untouchedHighB5 = old.b5 > 47 && strategy == 0 && ai == 0 && !Mark(cbbb5_) && !Mark(cbbb5AI_);
  // A mark counts as a choice even on the first items: with an old b5 of 60 and the AI box marked,
  // PackB5(0, 0) replaces the 60.
  if (!untouchedHighB5 && strategy >= 0 && ai >= 0) buffer.b5 = PackB5(strategy, ai);
}

template <class G>
void TfrmGeneral::Apply(std::span<G> generals, const G& opened) {
  const RecordBindings<G> bindings = Bindings<G>();
  const G& shown = generals[static_cast<std::size_t>(context_.CurRecIndex)];
  // A copy of the current record, so what the controls do not cover keeps its value.
  G buffer = shown;
  Read(bindings, shown, buffer);
  // The bindings know nothing of the corps and b5 boxes, so their marks are appended by hand;
  // without that a mark on them would not reach ApplyToSelection.
  std::vector<MarkedField<G>> fields = bindings.Marked(*this);
  fields.push_back({MemberField<&G::CorpsID>(), Mark(cbbCorps_)});
  fields.push_back({MemberField<&G::b5>(), Mark(cbbb5AI_)});  // b5 follows the AI box
  // The accessor returns references into the model's array. The span is captured by value, but it
  // still points at the same records.
  ApplyToSelection<G>(
      context_, static_cast<int>(generals.size()),
      [generals](int i) -> G& { return generals[static_cast<std::size_t>(i)]; }, buffer, opened, fields);
  // With several generals selected the text fields were locked at opening, and here they are not
  // written either.
  if (!NamesEditable()) return;
  G& general = generals[static_cast<std::size_t>(context_.CurRecIndex)];
  const CodePages& cp = app_.names.cp;
  StoreText(surName_, general.SurName, cp);
  StoreText(name_, general.Name, cp);
  StoreText(wordName_, general.WordName, cp);
  if constexpr (std::is_same_v<G, TLq7E_General>) StoreText(genInfo_, general.GenInfo, cp);
}

void TfrmGeneral::ApplyEdits() {
  // The element type of the span picks the opened buffer of the same record kind, so Apply gets
  // matching types in each compiled branch.
  WithGenerals([this](auto generals) {
    using G = typename decltype(generals)::element_type;
    if constexpr (std::is_same_v<G, TLq7General>) Apply(generals, Lq7Data);
    if constexpr (std::is_same_v<G, TLq7GeneralSave>) Apply(generals, Lq7DataSave);
    if constexpr (std::is_same_v<G, TLq7E_General>) Apply(generals, Lq7DataEdit);
  });
}

void TfrmGeneral::btnClearClick() {
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否清空所有功阶？"), Prompt::Icon::Information))
    return;
  // Changes the boxes alone; the records follow when the edits are applied.
  for (QComboBox* box : ranks_) box->setCurrentIndex(box->count() - 1);
}

}  // namespace corvane
