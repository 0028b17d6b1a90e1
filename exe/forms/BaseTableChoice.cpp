/*
 * Puts one check box per base table, a source label and a package button into a dialog's layout,
 * and reports which boxes are ticked. Build has to run first, because the other methods use the
 * widgets and pointers it sets. A package the user picks is written into the caller's
 * BaseDefaults, and the label is then redrawn from them.
 */
#include "exe/forms/BaseTableChoice.h"

#include <QCheckBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>

#include "ui/Prompt.h"
#include "ui/QtConvert.h"

namespace corvane {

void BaseTableChoice::Build(QWidget& owner, QLayout& layout, BaseDefaults& defaults, Prompt& prompt) {
  defaults_ = &defaults;
  prompt_ = &prompt;
  // Object names by table index, in the order of kBaseTables. The loop runs to checks_.size(), so
  // a further table needs a name here too.
  const char* names[] = {"chkCityNear", "chkCityDistance", "chkCityTechDistance", "chkCityMove", "chkCityAscription"};
  for (std::size_t t = 0; t < checks_.size(); ++t) {
    checks_[t] = new QCheckBox(QString::fromUtf8(kBaseTables[t].caption), &owner);
    checks_[t]->setObjectName(QString::fromUtf8(names[t]));
    checks_[t]->setChecked(true);
    layout.addWidget(checks_[t]);
  }
  lblSource_ = new QLabel(&owner);
  lblSource_->setObjectName(QStringLiteral("lblSource"));
  lblSource_->setWordWrap(true);
  layout.addWidget(lblSource_);
  auto* btnPackage = new QPushButton(QStringLiteral("选择还原数据包…"), &owner);
  btnPackage->setObjectName(QStringLiteral("btnDefaults"));
  layout.addWidget(btnPackage);
  // The handler captures this and uses the stored pointers, so this object, defaults and prompt
  // must live as long as the button can be clicked.
  QObject::connect(btnPackage, &QPushButton::clicked, &owner, [this] {
    const auto file =
        prompt_->OpenFile(QStringLiteral("选择还原数据包"), QStringLiteral("Morv自定义包|*.morvcm"), QString());
    if (file) ChoosePackage(ToPath(*file));
  });
  ShowSource();
}

void BaseTableChoice::ChoosePackage(const std::filesystem::path& package) {
  // An exception from the read comes before the assignment, so the earlier defaults stay in use
  // and the label shows them again.
  try {
    *defaults_ = ReadPackageDefaults(package);
  } catch (const std::exception& e) {
    prompt_->Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
  }
  ShowSource();
}

void BaseTableChoice::ShowSource() {
  lblSource_->setText(defaults_->any()
                          ? QStringLiteral("游戏默认数据来源：") + QString::fromStdString(defaults_->source)
                          : QStringLiteral("没有游戏默认数据：请选择还原数据包。"));
}

BaseChoice BaseTableChoice::Chosen() const {
  BaseChoice c{};
  for (std::size_t t = 0; t < checks_.size(); ++t) c[t] = checks_[t]->isChecked();
  return c;
}

}  // namespace corvane
