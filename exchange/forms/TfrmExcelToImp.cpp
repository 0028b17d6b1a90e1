/*
 * Takes a workbook through to an import in stages: LoadFile turns it into list_ and fills the
 * view, the number buttons write targets into list_, the user ticks rows and options, and
 * btnOKClick hands everything to ImportGenerals. list_ keeps its own row order while the view can
 * be sorted, so a view position has to go through ShownOrder before it may index list_. Targets
 * travel from list_ to the view in PushTargets; ticks travel the other way in PullTicks, and only
 * just before an import.
 */
#include "exchange/forms/TfrmExcelToImp.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "core/FileIo.h"
#include "exchange/Workbook.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListModel.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/LongWork.h"
#include "ui/QtConvert.h"
#include "ui/DialogButtons.h"

namespace corvane {

namespace {


// The hourglass while a workbook is read or rows are imported.
struct WaitCursor {
  // Qt keeps override cursors on a stack, so each push needs exactly one pop. Tying the pair to a
  // scope keeps the balance on early returns and exceptions.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// A null hint leaves the button without a tooltip, as for btnClearID.
QPushButton* Button(const char* name, const char* caption, const char* hint, QWidget* parent) {
  auto* b = new QPushButton(QString::fromUtf8(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  if (hint) b->setToolTip(QString::fromUtf8(hint));
  return b;
}

QSpinBox* IdEdit(const char* name, QWidget* parent) {
  auto* e = new QSpinBox(parent);
  e->setObjectName(QString::fromLatin1(name));
  // The range bounds only the number typed. For a sequence this is its start, and how far the
  // numbers then run is left to FillSequence or FillSelected.
  e->setRange(0, 2164);
  return e;
}

// A row of the list: the target, the sheet's cells, and the row's index in
// the import list as a hidden value past them that follows the row through
// sorts. Only the cells that hold a text are kept, so a sheet with a far
// column on every row costs what its cells hold.
ListRow RowOf(const ImportList& list, std::size_t index) {
  const ImportRow& row = list.rows[index];
  ListRow r{row.target, {}};
  // With 3 captions the width is 4: cell columns 0, 1 and 2 go to 1, 2 and 3, because the target
  // takes column 0, and the index goes to 4, one past the last heading.
  r.sparseWidth = static_cast<std::uint32_t>(list.captions.size() + 1);
  r.sparse.reserve(row.cells.size() + 1);
  // A cell to the right of the last caption has no column to stand in and is left out. It would
  // also collide with the hidden index: with 3 captions, a cell in column 3 would land on 4.
  for (const ImportRow::Cell& c : row.cells)
    if (c.col < list.captions.size()) r.sparse.emplace_back(static_cast<std::uint32_t>(c.col + 1), list.texts[c.text]);
  // This entry has to be appended last, because IndexOf reads back(). It is present even for a row
  // without cells.
  r.sparse.emplace_back(r.sparseWidth, std::to_string(index));
  return r;
}

// The hidden index of a row made by RowOf.
int IndexOf(const ListRow& row) { return std::stoi(row.sparse.back().second); }

}  // namespace

TfrmExcelToImp::TfrmExcelToImp(DataModel& model, AppContext& app, Prompt& prompt, QWidget* parent)
    : QDialog(parent), model_(model),
      app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("TfrmExcelToImp"));
  setWindowTitle(QStringLiteral("导入Excel表格数据"));
  resize(1000, 640);

  auto* fileRow = new QHBoxLayout;
  auto* fileLabel = new QLabel(QStringLiteral("1.选择文件："), this);
  btnFile_ = new QLineEdit(this);
  btnFile_->setObjectName(QStringLiteral("btnFile"));
  btnFile_->setReadOnly(true);
  auto* open = new QPushButton(QStringLiteral("..."), this);
  open->setObjectName(QStringLiteral("btnFileButton"));
  fileRow->addWidget(fileLabel);
  fileRow->addWidget(btnFile_, 1);
  fileRow->addWidget(open);

  auto* grpId = new QGroupBox(QStringLiteral("2.对应剧本武将编号设定"), this);
  grpId->setObjectName(QStringLiteral("grpID"));
  auto* grid = new QGridLayout(grpId);
  // edtGenID_ holds the number for one single row, edtID_ the first number of a run.
  edtGenID_ = IdEdit("edtGenID", grpId);
  edtID_ = IdEdit("edtID", grpId);
  auto* btnSet = Button("btnSet", "设定编号", "设定所选单行对应剧本编号", grpId);
  auto* btnSetID = Button("btnSetID", "填充序列",
                          "从列表第一行开始，按起始序号开始自动填充列表所有行的对应剧本武将编号", grpId);
  auto* btnSelSetID = Button("btnSelSetID", "所选填充", "按起始序号开始自动填充列表所选行的对应剧本武将编号", grpId);
  auto* btnListID = Button("btnListID", "同列表编号", "列表中列【编号】与【对应剧本编号】一致", grpId);
  auto* btnClearID = Button("btnClearID", "清除所有编号", nullptr, grpId);
  grid->addWidget(new QLabel(QStringLiteral("剧本武将编号："), grpId), 0, 0);
  grid->addWidget(edtGenID_, 0, 1);
  grid->addWidget(btnSet, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("按序自动生成编号，起始序号："), grpId), 1, 0);
  grid->addWidget(edtID_, 1, 1);
  grid->addWidget(btnSetID, 1, 2);
  grid->addWidget(btnSelSetID, 1, 3);
  grid->addWidget(btnListID, 0, 3);
  grid->addWidget(btnClearID, 0, 4);

  lvGen_ = new ListView(prompt_, app_.searchRule, this);
  lvGen_->setObjectName(QStringLiteral("lvGen"));
  lvGen_->listModel()->setCheckable(true);
  // Until a file is loaded only the target column exists; LoadFile replaces the whole table,
  // headings included.
  lvGen_->setTable(ListTable{{{kTargetCaption, kColNumber}}, {}});
  chkAll_ = new QCheckBox(QStringLiteral("全选"), this);
  chkAll_->setObjectName(QStringLiteral("chkAll"));

  auto* grpName = new QGroupBox(QStringLiteral("3.导入选项"), this);
  grpName->setObjectName(QStringLiteral("grpName"));
  auto* nameBox = new QVBoxLayout(grpName);
  lvName_ = new ListView(prompt_, app_.searchRule, grpName);
  lvName_->setObjectName(QStringLiteral("lvName"));
  lvName_->listModel()->setCheckable(true);
  ListTable options{{{"导入选项", kColText}}, {}};
  // The caption is also the key: CheckedOptions passes the text of a ticked row to
  // ImportOptions::Tick, so it must stay exactly the field's caption.
  for (const GenField* f : GeneralImportFields()) options.rows.push_back({f->caption, {}});
  lvName_->setTable(std::move(options));
  chkGenIAll_ = new QCheckBox(QStringLiteral("全选"), grpName);
  chkGenIAll_->setObjectName(QStringLiteral("chkGenIAll"));
  nameBox->addWidget(lvName_, 1);
  nameBox->addWidget(chkGenIAll_);

  auto* help = new QLabel(QStringLiteral("操作说明：\n1.选择文件，载入Excel表格；\n2.设定列表行对应的剧本武将编号；\n"
                                         "3.设定所要导入的选项；\n4.勾选所要导入的行。\n最后点击确认按钮导入。\n\n"
                                         "注：新武将编号采用0-149（对应850-999）"),
                          this);
  help->setObjectName(QStringLiteral("lblHelp"));
  const DialogButtons row = MakeDialogButtons(this, QStringLiteral("导入"), QStringLiteral("关闭"));
  QPushButton* btnOK = row.accept;
  QPushButton* btnCancel = row.reject;

  auto* left = new QVBoxLayout;
  left->addLayout(fileRow);
  left->addWidget(grpId);
  left->addWidget(lvGen_, 1);
  left->addWidget(chkAll_);
  auto* right = new QVBoxLayout;
  right->addWidget(grpName, 1);
  right->addWidget(help);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(row.box);
  right->addLayout(buttons);
  auto* main = new QHBoxLayout(this);
  main->addLayout(left, 3);
  main->addLayout(right, 1);

  connect(open, &QPushButton::clicked, this, &TfrmExcelToImp::btnFileClick);
  connect(btnSet, &QPushButton::clicked, this, &TfrmExcelToImp::btnSetClick);
  connect(btnSetID, &QPushButton::clicked, this, &TfrmExcelToImp::btnSetIDClick);
  connect(btnSelSetID, &QPushButton::clicked, this, &TfrmExcelToImp::btnSelSetIDClick);
  connect(btnListID, &QPushButton::clicked, this, &TfrmExcelToImp::btnListIDClick);
  connect(btnClearID, &QPushButton::clicked, this, &TfrmExcelToImp::btnClearIDClick);
  // clicked comes only from the user, not from setChecked, so code can reset a box without ticking
  // or clearing rows.
  connect(chkGenIAll_, &QCheckBox::clicked, this, &TfrmExcelToImp::chkGenIAllClick);
  connect(chkAll_, &QCheckBox::clicked, this, &TfrmExcelToImp::chkAllClick);
  connect(btnOK, &QPushButton::clicked, this, &TfrmExcelToImp::btnOKClick);
  // Closing this way gives Accepted whether or not anything was imported; Imported() is what tells
  // the caller.
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::accept);
}

void TfrmExcelToImp::btnFileClick() {
  const auto file = prompt_.OpenFile(QStringLiteral("打开"), QStringLiteral("Excel文件|*.xls;*.xlsx"), {});
  if (file) LoadFile(*file);
}

void TfrmExcelToImp::LoadFile(const QString& file) {
  btnFile_->setText(file);
  // A path that is no regular file ends here and leaves the rows loaded earlier in place.
  if (!QFileInfo(file).isFile()) return;
  QElapsedTimer timer;
  timer.start();
  WaitCursor wait;
  // list_ and the view are emptied together before the read. If the read fails, no shown row is
  // left with a hidden index into rows that are gone, and btnOKClick returns at once on the empty
  // list.
  list_ = {};
  lvGen_->setTable(ListTable{{{kTargetCaption, kColNumber}}, {}});
  std::optional<ImportList> list;
  try {
    // A sheet of tens of thousands of rows takes a while: the window keeps painting.
    list = RunLongWork(this, QStringLiteral("正在读取表格…"),
                       [&](WorkProgress&) { return SheetToImportList(ReadWorkbook(ToPath(file))); });
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  // No list without an exception means the workbook was read but held no data.
  if (!list) {
    prompt_.Message(QStringLiteral("提示"), QStringLiteral("读取失败，该excel文件没有数据！"), Prompt::Icon::Information);
    return;
  }
  // list_ must be filled before the rows are built: RowOf takes the captions and texts from it,
  // and the hidden indices refer to its rows.
  list_ = std::move(*list);
  ListTable t;
  t.columns.push_back({kTargetCaption, kColNumber});
  for (const std::string& c : list_.captions) t.columns.push_back({c, kColText});
  t.rows.reserve(list_.rows.size());
  for (std::size_t i = 0; i < list_.rows.size(); ++i) t.rows.push_back(RowOf(list_, i));
  lvGen_->setTable(std::move(t));
  chkAll_->setChecked(false);
  // The timer counts milliseconds, so 1530 is shown as 1.53秒.
  setWindowTitle(QStringLiteral("导入Excel表格数据--") + QString::number(timer.elapsed() / 1000.0) +
                 QStringLiteral("秒"));
}

// Reads the hidden index of each shown row from top to bottom. If the view shows rows 2, 0, 1 of
// list_, the result is {2, 0, 1}, and position 0 stands for list_.rows[2].
std::vector<int> TfrmExcelToImp::ShownOrder() const {
  std::vector<int> order;
  const ListModel& model = *lvGen_->listModel();
  order.reserve(static_cast<std::size_t>(model.rowCount()));
  for (int p = 0; p < model.rowCount(); ++p) order.push_back(IndexOf(model.row(p)));
  return order;
}

void TfrmExcelToImp::PullTicks() {
  const ListModel& model = *lvGen_->listModel();
  const std::vector<int> order = ShownOrder();
  for (std::size_t p = 0; p < order.size(); ++p)
    list_.rows[static_cast<std::size_t>(order[p])].ticked = model.isChecked(static_cast<int>(p));
}

// Rebuilds only the rows whose shown target differs from list_, so setting one number in a long
// sheet replaces one row. RowOf puts the hidden index back in, which the next ShownOrder depends
// on.
void TfrmExcelToImp::PushTargets() {
  const std::vector<int> order = ShownOrder();
  for (std::size_t p = 0; p < order.size(); ++p) {
    const auto i = static_cast<std::size_t>(order[p]);
    if (lvGen_->listModel()->row(static_cast<int>(p)).caption != list_.rows[i].target)
      lvGen_->setRow(static_cast<int>(p), RowOf(list_, i));
  }
}

// Only the first selected position gets the number, even when several rows are selected.
void TfrmExcelToImp::btnSetClick() {
  const std::vector<int> selected = lvGen_->selectedRowPositions();
  if (selected.empty()) return;
  const std::vector<int> order = ShownOrder();
  list_.rows[static_cast<std::size_t>(order[static_cast<std::size_t>(selected.front())])].target =
      std::to_string(edtGenID_->value());
  PushTargets();
}

void TfrmExcelToImp::btnSetIDClick() {
  try {
    // The shown order goes along so that the numbers can follow the list as sorted, not as loaded.
    FillSequence(list_, edtID_->value(), ShownOrder());
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  PushTargets();
}

void TfrmExcelToImp::btnSelSetIDClick() {
  const std::vector<int> order = ShownOrder();
  std::vector<int> rows;
  // Selected positions become indices into list_ here. With the order {2, 0, 1} and positions 0
  // and 2 selected, rows is {2, 1}.
  for (int p : lvGen_->selectedRowPositions()) rows.push_back(order[static_cast<std::size_t>(p)]);
  FillSelected(list_, rows, edtID_->value());
  PushTargets();
}

void TfrmExcelToImp::btnListIDClick() {
  SameAsListIds(list_);
  PushTargets();
}

void TfrmExcelToImp::btnClearIDClick() {
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否要清除所有编号？？？"))) return;
  ClearTargets(list_);
  PushTargets();
}

void TfrmExcelToImp::chkGenIAllClick() { lvName_->listModel()->setAllChecked(chkGenIAll_->isChecked()); }

// This changes the ticks of the view alone; list_ learns of them in PullTicks.
void TfrmExcelToImp::chkAllClick() { lvGen_->listModel()->setAllChecked(chkAll_->isChecked()); }

// Starts with no option set and adds the ticked ones, so an option the user leaves unticked stays
// off.
ImportOptions TfrmExcelToImp::CheckedOptions() const {
  ImportOptions o = ImportOptions::None();
  const ListModel& model = *lvName_->listModel();
  for (int p = 0; p < model.rowCount(); ++p)
    if (model.isChecked(p)) o.Tick(model.row(p).caption);
  return o;
}

void TfrmExcelToImp::btnOKClick() {
  if (list_.rows.empty()) return;
  if (!prompt_.AskOkCancel(QStringLiteral("提示信息"), QStringLiteral("是否要导入信息到剧本中？"))) return;
  // Until this call the user's ticks exist only in the view, while the import is given list_.
  PullTicks();
  ImportResult result;
  try {
    // The cursor lives inside the try block, so it is restored before ShowError opens its message.
    WaitCursor wait;
    result = ImportGenerals(list_, CheckedOptions(), model_, app_.names, ShownOrder());
  } catch (const std::exception& e) {
    ShowError(e);
    return;
  }
  PushTargets();
  // Reached only when the import did not throw, and not reset by a later load or failure.
  imported_ = true;
  prompt_.Message(QStringLiteral("提示"), Q(ImportSummary(result)), Prompt::Icon::Information);
}

void TfrmExcelToImp::ShowError(const std::exception& e) {
  prompt_.Message(QStringLiteral("错误"), Q(e.what()), Prompt::Icon::Error);
}

}  // namespace corvane
