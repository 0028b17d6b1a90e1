/*
 * Builds the swap panel and runs its commands: a single swap of two generals, a batch list of
 * pairs, a swap of the generals of two cities and the export of the log. The swaps ask first,
 * alter the model inside doc_.Change and report afterwards; a failure is shown as a message and
 * ends the command. The swap log is kept in the document, and lvRep_ is refilled from there after
 * a swap of generals, while the batch list and the history memo are held in the panel's own
 * widgets.
 */
#include "ops/forms/GenRepPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "core/EntityLists.h"
#include "core/FileIo.h"
#include "ops/GeneralSwap.h"
#include "ops/OpsError.h"
#include "core/AppContext.h"
#include "core/DataModel.h"
#include "ui/ListView.h"
#include "ui/Prompt.h"
#include "ui/DataDocument.h"
#include "ui/QtConvert.h"

namespace corvane {

namespace {


// The strongest IDs by tier, as players rank them when choosing swap targets.
constexpr char kStrongIds1[] = "一档：343,635,347,328,370\n二档：365,367";
constexpr char kStrongIds2[] = "三档：225,289,245,338\n四档：660,403,18,493\n五档：180,602";

// Gives nullopt for text that is not a number. The type is wide enough for an ID far beyond the
// table to parse here; whether it names a general is for ParseGeneralId to decide. Leading zeros
// vanish, so "07" and "7" compare equal.
std::optional<long long> Number(const QString& text) {
  bool ok = false;
  const long long v = text.toLongLong(&ok);
  return ok ? std::optional<long long>(v) : std::nullopt;
}

template <class W>
W* Named(W* w, const char* name) {
  w->setObjectName(Q(name));
  return w;
}

}  // namespace

// The group box becomes the Qt parent and so owns the panel; lvRep belongs to the caller and is
// only refilled from here. The box must not have a layout yet, since a widget takes just one.
GenRepPanel::GenRepPanel(QGroupBox& grpGenRep, DataDocument& doc, AppContext& app, ListView& lvRep, Prompt& prompt)
    : QWidget(&grpGenRep), doc_(doc), lvRep_(lvRep), app_(app), prompt_(prompt) {
  setObjectName(QStringLiteral("pnlGenRep"));
  auto* outer = new QVBoxLayout(&grpGenRep);
  outer->setContentsMargins(2, 2, 2, 2);
  outer->addWidget(this);
  BuildControls();
}

void GenRepPanel::BuildControls() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  auto* ids = new QGridLayout;
  const auto idEdit = [this](const char* name) {
    auto* e = Named(new QLineEdit(this), name);
    // The validator still lets unfinished text such as an empty field or a lone minus sign stand,
    // so the click handlers parse the text again. With e as its parent the validator is deleted
    // along with the field.
    e->setValidator(new QIntValidator(-9999999, 9999999, e));
    e->setText(QStringLiteral("0"));
    return e;
  };
  edtInitS_ = idEdit("edtInitS");
  edtInitD_ = idEdit("edtInitD");
  ids->addWidget(new QLabel(QStringLiteral("源武将ID："), this), 0, 0);
  ids->addWidget(edtInitS_, 0, 1);
  ids->addWidget(new QLabel(QStringLiteral("目标武将ID："), this), 1, 0);
  ids->addWidget(edtInitD_, 1, 1);
  layout->addLayout(ids);

  auto* buttons = new QHBoxLayout;
  const auto button = [this, buttons](const char* name, const char* caption, const char* hint) {
    auto* b = Named(new QPushButton(Q(caption), this), name);
    b->setToolTip(Q(hint));
    buttons->addWidget(b);
    return b;
  };
  connect(button("btnGenRep", "武将对换", "单独武将对换，不添加到批量处理列表"), &QPushButton::clicked, this,
          &GenRepPanel::btnGenRepClick);
  connect(button("btnAdd", "添加到批量", "添加到批量处理列表中，添加完后批量对换"), &QPushButton::clicked, this,
          &GenRepPanel::btnAddClick);
  connect(button("btnBat", "批对换", "执行批量对换操作"), &QPushButton::clicked, this, &GenRepPanel::mniN12Click);
  layout->addLayout(buttons);

  auto* pages = Named(new QTabWidget(this), "rzpgcRe");
  auto* rztbRe = Named(new QWidget(pages), "rztbRe");
  auto* reLayout = new QVBoxLayout(rztbRe);
  reLayout->setContentsMargins(0, 0, 0, 0);
  // The caption fills column 0, so subItems[0] to subItems[3] appear in columns 1 to 4. The
  // handlers rely on this order: subItems[0] is the source ID and subItems[2] the target ID, with
  // the names at 1 and 3.
  lvRepBat_ = Named(new ListView(prompt_, app_.searchRule, rztbRe), "lvRepBat");
  lvRepBat_->setTable({{{"序", kColText, 28}, {"源", kColText}, {"名称", kColText}, {"目标", kColText}, {"名称", kColText}},
                       {}});
  // Rows come one by one as pairs are added: the name columns start wide
  // enough for a full name of four characters, which the header alone is not.
  const int nameWidth = lvRepBat_->fontMetrics().horizontalAdvance(QStringLiteral("鬱鬱鬱鬱")) + 16;
  for (int column : {2, 4}) lvRepBat_->horizontalHeader()->resizeSection(column, nameWidth);
  reLayout->addWidget(lvRepBat_);
  pages->addTab(rztbRe, QStringLiteral("批量对换"));
  auto* rztbInfo = Named(new QWidget(pages), "rztbInfo");
  auto* infoLayout = new QVBoxLayout(rztbInfo);
  infoLayout->setContentsMargins(0, 0, 0, 0);
  mmoReInfo_ = Named(new QPlainTextEdit(rztbInfo), "mmoReInfo");
  mmoReInfo_->setReadOnly(true);
  infoLayout->addWidget(mmoReInfo_);
  pages->addTab(rztbInfo, QStringLiteral("对换记录"));
  layout->addWidget(pages, 1);

  pmRe_ = Named(new QMenu(this), "pmRe");
  connect(Named(pmRe_->addAction(QStringLiteral("批量对换")), "mniN12"), &QAction::triggered, this,
          &GenRepPanel::mniN12Click);
  pmRe_->addSeparator();
  connect(Named(pmRe_->addAction(QStringLiteral("清空列表")), "mniN10"), &QAction::triggered, this,
          &GenRepPanel::mniN10Click);
  connect(Named(pmRe_->addAction(QStringLiteral("删除所选")), "mniN11"), &QAction::triggered, this,
          &GenRepPanel::mniN11Click);
  pmRe_->addSeparator();
  connect(Named(pmRe_->addAction(QStringLiteral("导出对换信息")), "mniRepExport"), &QAction::triggered, this,
          &GenRepPanel::mniRepExportClick);
  lvRepBat_->setPopupMenu(pmRe_, nullptr);

  auto* grp2 = Named(new QGroupBox(QStringLiteral("强势ID（优先级1>2>3>4>5）："), this), "grp2");
  auto* noteLayout = new QVBoxLayout(grp2);  // the box is narrow: the tiers stand one under the other
  noteLayout->setSpacing(0);
  noteLayout->addWidget(Named(new QLabel(Q(kStrongIds1), grp2), "lbl2"));
  noteLayout->addWidget(Named(new QLabel(Q(kStrongIds2), grp2), "lbl3"));
  layout->addWidget(grp2);

  auto* grp3 = Named(new QGroupBox(QStringLiteral("武将所属城市对调"), this), "grp3");
  auto* cities = new QGridLayout(grp3);
  cbbCityS_ = Named(new QComboBox(grp3), "cbbCityS");
  cbbCityD_ = Named(new QComboBox(grp3), "cbbCityD");
  // A list already held in loadInfo wins; otherwise one is built from the names. The order
  // matters, because btn10Click passes the chosen index on as the city ID and takes the last entry
  // for 无.
  const std::vector<std::string> entries =
      app_.loadInfo.cityChoices.empty() ? CityChooserEntries(app_.names) : app_.loadInfo.cityChoices;
  for (QComboBox* c : {cbbCityS_, cbbCityD_}) {
    for (const std::string& e : entries) c->addItem(Q(e));
    c->installEventFilter(this);
  }
  cities->addWidget(new QLabel(QStringLiteral("源城市："), grp3), 0, 0);
  cities->addWidget(cbbCityS_, 0, 1);
  cities->addWidget(new QLabel(QStringLiteral("目标城市："), grp3), 1, 0);
  cities->addWidget(cbbCityD_, 1, 1);
  auto* btn10 = Named(new QPushButton(QStringLiteral("所属对调"), grp3), "btn10");
  connect(btn10, &QPushButton::clicked, this, &GenRepPanel::btn10Click);
  chkCityRep_ = Named(new QCheckBox(QStringLiteral("城市对调"), grp3), "chkCityRep");
  chkCityRep_->setToolTip(QStringLiteral("城市资源对调"));
  cities->addWidget(btn10, 2, 0);
  cities->addWidget(chkCityRep_, 2, 1);
  layout->addWidget(grp3);
}

int GenRepPanel::Mode() const { return doc_.model().SecMode; }

std::string GenRepPanel::NameOf(const QString& idText) const {
  const auto id = Number(idText);
  return id ? GeneralDisplayName(doc_.model(), Mode(), *id, app_.names.cp) : std::string();
}

void GenRepPanel::AppendHistory(const std::string& line) { mmoReInfo_->appendPlainText(Q(line)); }

void GenRepPanel::btnGenRepClick() {
  const QString sText = edtInitS_->text(), dText = edtInitD_->text();
  const auto sNumber = Number(sText), dNumber = Number(dText);
  // The comparison is by value, so 12 and 012 count as the same general although the texts differ.
  // If either text is not a number this test is passed over and the ID check below deals with it.
  if (sNumber && dNumber && *sNumber == *dNumber)
    return prompt_.Message(QStringLiteral("错误"), QStringLiteral("同一个武将不能进行对换操作！！！"),
                           Prompt::Icon::Warning);
  const int mode = Mode();
  if (mode != kModeScenario && mode != kModeSave) return;
  // IDs outside the general table are refused before anything is asked or touched.
  for (const QString& text : {sText, dText})
    if (!ParseGeneralId(text.toStdString(), mode))
      return prompt_.Message(QStringLiteral("错误"), Q(GeneralIdRefusal(text.toStdString(), mode)),
                             Prompt::Icon::Warning);
  // Both optionals hold a value here, since the loop above has returned for text that does not
  // parse.
  const int s = *ParseGeneralId(sText.toStdString(), mode), d = *ParseGeneralId(dText.toStdString(), mode);
  // The names must be read before the swap: afterwards record s holds the general who stood at d,
  // and the history line would show the pair reversed.
  const std::string sName = NameOf(sText), dName = NameOf(dText);
  const QString question = QStringLiteral("是否要对源武将ID【%1：%2】与目标武将ID【%3：%4】进行对换？\r会同时对各种关联的信息进行同步更新")
                               .arg(s)
                               .arg(Q(sName))
                               .arg(d)
                               .arg(Q(dName));
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), question, Prompt::Icon::Question)) return;
  try {
    // The log is part of the step: undo shows the log from before the swap.
    doc_.Change(QStringLiteral("武将对换"), [&] {
      // Collected locally and handed over only after SwapGenerals returns, so an exception from it
      // does not put a partial log into the document.
      std::vector<std::string> log;
      (void)SwapGenerals(doc_.model(), log, s, d, app_.names.cp);
      doc_.SetSwapLog(std::move(log));
    });
  } catch (const std::exception& e) {
    return prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("对换完成！！！"), Prompt::Icon::Information);
  lvRep_.setTable(GetRepMsgToLst(doc_.swapLog()));
  AppendHistory(SwapHistoryLine(s, sName, d, dName));
}

void GenRepPanel::btnAddClick() {
  const QString sText = edtInitS_->text(), dText = edtInitD_->text();
  const auto sNumber = Number(sText), dNumber = Number(dText);
  if (sNumber && dNumber && *sNumber == *dNumber)
    return prompt_.Message(QStringLiteral("错误"), QStringLiteral("添加无效，同一个武将不能添加到列表中！！！"),
                           Prompt::Icon::Warning);
  const std::string s = sText.toStdString(), d = dText.toStdString();
  // A row the batch would refuse is refused now, when it can still be mended.
  const int mode = Mode();
  if (mode != kModeScenario && mode != kModeSave) return;
  for (const std::string& id : {s, d})
    if (!ParseGeneralId(id, mode))
      return prompt_.Message(QStringLiteral("错误"), Q(GeneralIdRefusal(id, mode)), Prompt::Icon::Warning);
  for (const ListRow& row : lvRepBat_->table().rows) {
    // A row counts as a duplicate only when both ID texts match in the same direction; with 3 to 8
    // listed, 8 to 3 can still be added. The size test comes first so that a short row is not read
    // past its end.
    if (row.subItems.size() >= 3 && row.subItems[0] == s && row.subItems[2] == d)
      return prompt_.Message(QStringLiteral("错误"),
                             QStringLiteral("添加无效，当前批量对换列表中，已存在相同的【源武将】-【目标武将】！"),
                             Prompt::Icon::Error);
  }
  // The caption is the row count before the addition, so the first row reads 0. The names are
  // those of this moment and serve for display; the batch takes only the ID texts.
  lvRepBat_->addRow({std::to_string(lvRepBat_->rowCount()), {s, NameOf(sText), d, NameOf(dText)}});
}

void GenRepPanel::mniN12Click() {
  if (lvRepBat_->rowCount() == 0) return;
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), QStringLiteral("是否要进行批量武将对换？"), Prompt::Icon::Question))
    return;
  const int mode = Mode();
  if (mode != kModeScenario && mode != kModeSave) return;
  std::vector<SwapPairText> pairs;
  for (const ListRow& row : lvRepBat_->table().rows)
    pairs.push_back({row.subItems.size() > 0 ? row.subItems[0] : "", row.subItems.size() > 2 ? row.subItems[2] : ""});
  std::vector<std::string> log;
  std::vector<std::string> history;
  try {
    doc_.Change(QStringLiteral("批量武将对换"), [&] {
      history = RunSwapBatch(doc_.model(), pairs, log, app_.names.cp);
      // Copied, not moved: log.empty() is asked again after the change to decide whether the list
      // needs refilling. An empty log leaves the document's former one in place.
      if (!log.empty()) doc_.SetSwapLog(log);
    });
  } catch (const OpsError& e) {
    // A bad row stops the whole batch before its first pair: nothing changed.
    return prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Warning);
  } catch (const std::exception& e) {
    // Must stay after the OpsError handler: OpsError is itself a std::exception, so the other
    // order would bring refused rows here and show them with the error icon.
    return prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  for (const std::string& line : history) AppendHistory(line);
  if (!log.empty()) lvRep_.setTable(GetRepMsgToLst(doc_.swapLog()));
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("对换完成！！！"), Prompt::Icon::Information);
}

void GenRepPanel::mniN10Click() {
  ListTable t = lvRepBat_->table();
  t.rows.clear();
  lvRepBat_->setTable(std::move(t));
}

void GenRepPanel::mniN11Click() {
  ListTable t = lvRepBat_->table();
  const std::vector<int> selected = lvRepBat_->selectedRowPositions();
  if (selected.empty()) return;
  // Erasing from the back keeps the positions still to come valid. With rows 1 and 3 selected, 3
  // goes first and row 1 has not moved; from the front, erasing 1 would shift the old row 3 to
  // position 2. This needs the positions in ascending order.
  for (auto it = selected.rbegin(); it != selected.rend(); ++it)
    t.rows.erase(t.rows.begin() + *it);
  lvRepBat_->setTable(std::move(t));
}

void GenRepPanel::btn10Click() {
  for (QComboBox* c : {cbbCityS_, cbbCityD_}) {
    const int i = c->currentIndex();
    // With 43 entries, for instance, index 42 is 无 and is refused, while 41 passes. A box without
    // a selection has index -1.
    if (i < 0 || i >= c->count() - 1)  // nothing chosen, or the last entry 无
      return prompt_.Message(QStringLiteral("错误"), QStringLiteral("所属于城市不能为空，或指定为无！！！"),
                             Prompt::Icon::Warning);
  }
  const int s = cbbCityS_->currentIndex(), d = cbbCityD_->currentIndex();
  if (s == d)
    return prompt_.Message(QStringLiteral("错误"), QStringLiteral("同一个所属城市不能进行对调操作！！！"),
                           Prompt::Icon::Warning);
  // Each entry already reads "number：name".
  const QString question = QStringLiteral("是否要对源城市【%1】与目标城市【%2】2个城市的所有武将进行城市对调？")
                               .arg(cbbCityS_->currentText(), cbbCityD_->currentText());
  if (!prompt_.AskOkCancel(QStringLiteral("提示"), question, Prompt::Icon::Question)) return;
  const int mode = Mode();
  // Stays false when SwapCityGenerals finds neither a scenario nor a save open; the handler then
  // ends without a completion message.
  bool swapped = false;
  try {
    doc_.Change(QStringLiteral("城市武将对调"),
                            [&] { swapped = SwapCityGenerals(doc_.model(), s, d, chkCityRep_->isChecked()); });
  } catch (const std::exception& e) {
    return prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  if (!swapped) return;
  prompt_.Message(QStringLiteral("提示"), mode == kModeScenario ? QStringLiteral("对调完成！！！") : QStringLiteral("对换完成！！！"),
                  Prompt::Icon::Information);
}

// Rebuilds the shared city list from the current names and refills both boxes. Each selection is
// kept by position rather than by text, since a renamed city would no longer match its old entry.
void GenRepPanel::RefillCities() {
  app_.loadInfo.cityChoices = CityChooserEntries(app_.names);
  for (QComboBox* c : {cbbCityS_, cbbCityD_}) {
    const int kept = c->currentIndex();
    c->clear();
    for (const std::string& e : app_.loadInfo.cityChoices) c->addItem(Q(e));
    // The index was read before clear(), which resets it. The minimum keeps it inside the new
    // list: 42 becomes 39 if only 40 entries remain. A box without a selection goes back to -1,
    // which must be set explicitly because adding the first item to an empty box selects it.
    c->setCurrentIndex(std::min(kept, c->count() - 1));
  }
}

void GenRepPanel::mniRepExportClick() {
  if (doc_.swapLog().empty())
    return prompt_.Message(QStringLiteral("提示"), QStringLiteral("没有可导出的武将对换信息！"),
                           Prompt::Icon::Information);
  const auto file =
      prompt_.SaveFile(QStringLiteral("导出武将对换信息"), QStringLiteral("文本文件（*.txt）|*.txt"), QString());
  if (!file || file->isEmpty()) return;
  const std::string text = RepLogExportText(doc_.swapLog());
  try {
    // The view only refers to the bytes of text, which therefore has to stay alive until the write
    // returns. The cast changes the pointer type, not the bytes.
    WriteFileSafely(ToPath(*file),
                    ByteView(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
  } catch (const std::exception& e) {
    return prompt_.Message(QStringLiteral("错误"), Q(std::string(e.what())), Prompt::Icon::Error);
  }
  prompt_.Message(QStringLiteral("提示"), QStringLiteral("导出完成！"), Prompt::Icon::Information);
}

// cbbCitySKeyDown: Ctrl+Z picks 无 (the last entry), Ctrl+X the first.
bool GenRepPanel::eventFilter(QObject* watched, QEvent* event) {
  if ((watched == cbbCityS_ || watched == cbbCityD_) && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    auto* combo = static_cast<QComboBox*>(watched);
    // The modifiers must equal Ctrl exactly, so Ctrl+Shift+Z goes on to the base class. Returning
    // true stops the key from reaching the box itself.
    if (key->modifiers() == Qt::ControlModifier && (key->key() == Qt::Key_Z || key->key() == Qt::Key_X)) {
      combo->setCurrentIndex(key->key() == Qt::Key_Z ? combo->count() - 1 : 0);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace corvane
