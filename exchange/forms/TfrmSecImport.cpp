/*
 * Lets the user pick a source file, a destination file, number ranges and fields for generals and
 * items, and runs the import with them. FieldGroup builds both halves of the dialog from the
 * import field lists, and Ticks turns the list's check marks back into flags in the order of those
 * same lists. btnImportClick gathers everything into ScenarioImportOptions and calls
 * RunScenarioImport. changed_ records whether any run put data into the open model, and it stays
 * set until the dialog is destroyed.
 */
#include "exchange/forms/TfrmSecImport.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "exchange/ScenarioImport.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

namespace {

// The first entry's S*.lq7 covers Scen*.lq7 and Save*.lq7 together, so both kinds show without
// switching the filter.
const QString kFilter = QStringLiteral(
    "岚川纪7剧本文件与存档文件|S*.lq7|岚川纪7剧本文件（Scen*.lq7）|Scen*.lq7|岚川纪7存档（Save*.lq7）|Save*.lq7");
const QString kTitle = QStringLiteral("选择岚川纪7剧本文件或存档文件");

// Restores the cursor when the scope ends, also when the import throws.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

std::filesystem::path PathOf(const QLineEdit* e) {
  return ToPath(e->text().trimmed());
}

// Keeps the order of the field list. These captions become the row captions that Ticks compares
// with later.
std::vector<std::string> CaptionsOf(std::span<const ImportField> list) {
  std::vector<std::string> out;
  for (const auto& f : list) out.emplace_back(f.caption);
  return out;
}

// The ticks of a field list by entry: rows are found by caption, so a sorted
// list still ticks the right fields.
std::vector<bool> Ticks(const ListView* list, std::span<const ImportField> fields) {
  // Starts with every field off, so a field without a matching row counts as not ticked. If
  // sorting has moved field 2 to row 0, a tick in row 0 sets out[2]. Captions must differ within a
  // list, as equal ones would share the tick of the last matching row.
  std::vector<bool> out(fields.size(), false);
  const ListModel& m = *list->listModel();
  for (int r = 0; r < m.rowCount(); ++r)
    for (std::size_t k = 0; k < fields.size(); ++k)
      if (m.row(r).caption == fields[k].caption) out[k] = m.isChecked(r);
  return out;
}

}  // namespace

TfrmSecImport::TfrmSecImport(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model),
      app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("TfrmSecImport"));
  setWindowTitle(QStringLiteral("导入剧本数据"));
  resize(720, 560);

  auto* files = new QGridLayout;
  edtSrc_ = FileRow("源文件：", "edtSrc", &TfrmSecImport::btnSrcClick, files, 0);
  edtDest_ = FileRow("目标文件：", "edtDest", &TfrmSecImport::btnDestClick, files, 1);
  // The open file is the destination to begin with; the source stays blank until the user fills it
  // in.
  edtDest_->setText(FromPath(model_.CurFileName));

  // The number limits follow the kind of the open file and are fixed here; another path entered
  // later does not move them.
  const bool scenario = model_.SecMode == kModeScenario;
  grpGen_ = new QGroupBox(QStringLiteral("武将信息"), this);
  grpGen_->setObjectName(QStringLiteral("grpGen"));
  // The limits are the highest numbers and count from 0: 849 allows 850 generals in a scenario,
  // 999 allows 1000 otherwise. FieldGroup also sets genFrom_ and genTo_, which are passed by
  // reference.
  lvGenField_ = FieldGroup(grpGen_, "Gen", scenario ? 849 : 999, scenario ? 849 : 999, genFrom_, genTo_,
                           "lvGenField", "chkGenAll", CaptionsOf(GeneralImportList()));
  grpItems_ = new QGroupBox(QStringLiteral("宝物信息"), this);
  grpItems_->setObjectName(QStringLiteral("grpItems"));
  // Items follow the same pattern, 0 to 49 in a scenario and 0 to 98 otherwise.
  lvItemField_ = FieldGroup(grpItems_, "Item", scenario ? 49 : 98, scenario ? 49 : 98, itemFrom_, itemTo_,
                            "lvItemField", "chkItemAll", CaptionsOf(ItemImportList()));
  auto* groups = new QHBoxLayout;
  groups->addWidget(grpGen_, 3);
  groups->addWidget(grpItems_, 2);

  const DialogButtons row = MakeDialogButtons(this, QStringLiteral("导入"), QStringLiteral("关闭"), "btnImport", "btnClose");
  QPushButton* import = row.accept;
  QPushButton* close = row.reject;
  connect(import, &QPushButton::clicked, this, &TfrmSecImport::btnImportClick);
  // Closing is an accept whether or not an import ran; Changed() is what tells the two apart.
  connect(close, &QPushButton::clicked, this, &QDialog::accept);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(row.box);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(files);
  layout->addLayout(groups, 1);
  layout->addLayout(buttons);
}

// Fills one grid row with label, edit and "..." button and returns the edit. The button's object
// name is the edit's with "Button" added, as in "edtSrcButton".
QLineEdit* TfrmSecImport::FileRow(const char* caption, const char* name, void (TfrmSecImport::*click)(),
                                  QGridLayout* grid, int row) {
  auto* edit = new QLineEdit(this);
  edit->setObjectName(QString::fromLatin1(name));
  auto* button = new QPushButton(QStringLiteral("..."), this);
  button->setObjectName(QString::fromLatin1(name) + QStringLiteral("Button"));
  connect(button, &QPushButton::clicked, this, click);
  grid->addWidget(new QLabel(QString::fromUtf8(caption), this), row, 0);
  grid->addWidget(edit, row, 1);
  grid->addWidget(button, row, 2);
  return edit;
}

// Builds one half of the dialog inside `group` and returns its field list. `from` and `to` are
// references to the caller's pointers, so the new spin boxes end up in the members that
// btnImportClick reads.
ListView* TfrmSecImport::FieldGroup(QGroupBox* group, const char* prefix, int limit, int upper, QSpinBox*& from,
                                    QSpinBox*& to, const char* listName, const char* allName,
                                    const std::vector<std::string>& captions) {
  // The group's own check box enables or disables everything in it.
  group->setCheckable(true);
  // Both halves start switched off, so the user has to turn on generals or items before that part
  // is imported.
  group->setChecked(false);
  from = new QSpinBox(group);
  from->setObjectName(QStringLiteral("edt%1From").arg(QString::fromLatin1(prefix)));
  from->setRange(0, limit);
  from->setValue(0);
  to = new QSpinBox(group);
  to->setObjectName(QStringLiteral("edt%1To").arg(QString::fromLatin1(prefix)));
  to->setRange(0, limit);
  // QSpinBox clamps a value to its range, so the range has to be set first. Both calls pass the
  // same number for `limit` and `upper`, which makes the starting choice the full span.
  to->setValue(upper);
  auto* range = new QHBoxLayout;
  range->addWidget(new QLabel(QStringLiteral("从："), group));
  range->addWidget(from);
  range->addWidget(new QLabel(QStringLiteral("到："), group));
  range->addWidget(to);
  range->addStretch(1);

  auto* list = new ListView(prompt_, app_.searchRule, group);
  list->setObjectName(QString::fromLatin1(listName));
  // Gives the rows their check boxes; Ticks reads the marks back from this same model.
  list->listModel()->setCheckable(true);
  ListTable table{{{"字段", kColText}}, {}};
  for (const std::string& c : captions) table.rows.push_back({c, {}});
  list->setTable(std::move(table));

  auto* all = new QCheckBox(QStringLiteral("全选"), group);
  all->setObjectName(QString::fromLatin1(allName));
  // `toggled` also fires when the state is changed by code. Naming `list` as the context object
  // ends the connection when the list is destroyed, so the captured pointer is not used after
  // that.
  connect(all, &QCheckBox::toggled, list, [list](bool on) { list->listModel()->setAllChecked(on); });

  auto* box = new QVBoxLayout(group);
  box->addLayout(range);
  box->addWidget(list, 1);
  box->addWidget(all);
  return list;
}

void TfrmSecImport::btnSrcClick() {
  if (auto file = prompt_.OpenFile(kTitle, kFilter, {})) edtSrc_->setText(*file);
}

void TfrmSecImport::btnDestClick() {
  if (auto file = prompt_.OpenFile(kTitle, kFilter, {})) edtDest_->setText(*file);
}

void TfrmSecImport::btnImportClick() {
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否要导入剧本数据？"))) return;
  ScenarioImportOptions o;
  o.source = PathOf(edtSrc_);
  o.dest = PathOf(edtDest_);
  // A half that is switched off still hands over its range and ticks; o.generals and o.items say
  // whether it takes part.
  o.generals = grpGen_->isChecked();
  o.genFrom = genFrom_->value();
  o.genTo = genTo_->value();
  // Must be the list whose captions filled lvGenField_, since the flags are matched to the fields
  // by position.
  o.genFields = Ticks(lvGenField_, GeneralImportList());
  o.items = grpItems_->isChecked();
  o.itemFrom = itemFrom_->value();
  o.itemTo = itemTo_->value();
  o.itemFields = Ticks(lvItemField_, ItemImportList());

  ScenarioImportResult r;
  try {
    WaitCursor wait;
    r = RunScenarioImport(model_, o);
  } catch (const std::exception& e) {
    prompt_.Message(QStringLiteral("错误"), QString::fromStdString(e.what()), Prompt::Icon::Error);
    return;
  }
  // Importing into some other file leaves changed_ as it is, so a later run of that kind does not
  // hide an earlier change to the open data.
  if (r.intoModel) changed_ = true;
  prompt_.Message(QStringLiteral("提示"), QString::fromStdString(ScenarioImportMessage(r)),
                  Prompt::Icon::Information);
}

}  // namespace corvane
