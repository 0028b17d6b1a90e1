/*
 * Edits a city's name, state and six neighbours for the selected records. The constructor builds
 * the controls, binds the combo boxes to record fields and shows the first selected record,
 * keeping what was opened for comparison. On OK the bindings write the combo boxes, and the name,
 * which is encoded game text, takes its own path after them.
 */
#include "ui/TfrmCityInfo.h"

#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "ui/EditorItems.h"

namespace corvane {

TfrmCityInfo::TfrmCityInfo(TLq7_ScenarioInfo& scenario, const CodePages& cp, Prompt& prompt, EditorContext context,
                           QWidget* parent)
    : RecordEditorBase("frmCityInfo", QStringLiteral("城市信息"), parent, &prompt),
      scenario_(scenario),
      cp_(cp),
      context_(std::move(context)),
      cityName_(TextField("edtCityName", sizeof(TLq7S_CityInfo::Name), false, cp)) {
  QComboBox* cbbStateC = ComboBox("cbbStateC", StateItems(scenario, cp), true);
  const QStringList cities = CityItems(scenario, cp);
  QComboBox* neighbours[6];
  auto* grid = new QGridLayout;
  AddField(grid, 0, 0, QStringLiteral("城市名："), cityName_.widget());
  grid->addWidget(cityName_.hint, 1, 1);
  AddField(grid, 2, 0, QStringLiteral("州："), cbbStateC);
  for (int k = 0; k < 6; ++k) {
    const QByteArray name = "cbbLCity" + QByteArray::number(k + 1);
    // Without a change handler these boxes never carry a mark, unlike cbbStateC. Rows 0 to 2 are
    // taken, so k = 0 puts cbbLCity1 in row 3 and k = 5 ends in row 8.
    neighbours[k] = ComboBox(name.constData(), cities, false);
    AddField(grid, k + 3, 0, QStringLiteral("邻近城市%1：").arg(k + 1), neighbours[k]);
  }
  body()->addLayout(grid);
  SetEnterForOk(true);

  bindings_.Combo(cbbStateC, MemberField<&TLq7S_CityInfo::StateC>(), 255);
  bindings_.Combo(neighbours[0], MemberField<&TLq7S_CityInfo::LCity1>(), 255);
  bindings_.Combo(neighbours[1], MemberField<&TLq7S_CityInfo::LCity2>(), 255);
  bindings_.Combo(neighbours[2], MemberField<&TLq7S_CityInfo::LCity3>(), 255);
  bindings_.Combo(neighbours[3], MemberField<&TLq7S_CityInfo::LCity4>(), 255);
  bindings_.Combo(neighbours[4], MemberField<&TLq7S_CityInfo::LCity5>(), 255);
  bindings_.Combo(neighbours[5], MemberField<&TLq7S_CityInfo::LCity6>(), 255);

  const TLq7S_CityInfo& shown = scenario_.Lq7S_CityInfo.at(static_cast<std::size_t>(context_.CurRecIndex));
  ShowText(cityName_, shown.Name, cp_);
  opened_ = bindings_.Open(*this, shown);
  // Must stay last: from here on changes set marks, and filling the controls later would make
  // opening values look like user edits.
  FinishOpening(&context_);
}

void TfrmCityInfo::ApplyEdits() {
  auto& cities = scenario_.Lq7S_CityInfo;
  bindings_.Apply(
      *this, context_, static_cast<int>(cities.size()),
      [&cities](int i) -> TLq7S_CityInfo& { return cities[static_cast<std::size_t>(i)]; }, opened_);
  const std::string text = cityName_.text().toStdString();
  const TLq7S_CityInfo& shown = cities.at(static_cast<std::size_t>(context_.CurRecIndex));
  // Encoded once, before the loop, against the shown record's stored bytes, since the loop can
  // overwrite that very Name.
  const Bytes name = EncodeNameField(text, sizeof(TLq7S_CityInfo::Name), cp_, shown.Name);
  for (const int i : ApplyOrder(context_.SelRecList, static_cast<int>(cities.size())))
    ApplyNameField(cities[static_cast<std::size_t>(i)].Name, name, text, cityName_.opened.toStdString(),
                   Mark(cityName_.widget()), i == context_.CurRecIndex);
}

}  // namespace corvane
