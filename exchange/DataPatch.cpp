/*
 * Turns the difference between two data files into patch lines, and judges and writes such lines
 * on another file's image. MakeDataPatch compares both models as they would be saved and words
 * each difference as text. Preview and apply share one path: WorkImage checks the model and gives
 * its image, Resolver parses each line and sets its state against that image, and PreviewOf
 * gathers the states. Apply goes on to write the accepted lines into its own copy, the length
 * first, and hands that copy to the model at the end. The wording made on one side must stay what
 * Resolver reads on the other.
 */
#include "exchange/DataPatch.h"

#include <algorithm>
#include <cstring>
#include <map>

#include "core/DataFile.h"
#include "core/FileKinds.h"
#include "exchange/ExchangeError.h"
#include "exchange/RecordTables.h"

namespace corvane {

namespace {

// These words stand in the patch lines themselves: MakeDataPatch writes them and Resolver picks
// the kind of a line by them. With one changed, lines written under the old word would be looked
// up as record tables and refused.
constexpr char kRunTable[] = "偏移";
constexpr char kFileTable[] = "文件";
constexpr char kLengthField[] = "长度";

bool KnownMode(int mode) {
  return mode == kModeScenario || mode == kModeSave || mode == kModeGlobalScenario || mode == kModeNewGeneral;
}

// The header's marker, kind and compression flag belong to the file, not to
// its data: a patch never carries them.
bool Carried(const RecordTable& t, const RecordField& f) {
  // Both sides ask this: MakeDataPatch leaves such fields out, and Resolver::Field refuses a line
  // that names one.
  return !(t.table == "文件头" && (f.caption == "Head1" || f.caption == "HeadFile" || f.caption == "zpTag"));
}

// The code pages the patch's texts are read and written with.
NameSources PatchNames(const Patch& patch, const NameSources& names) {
  // A page of 0 means that the patch names none; the caller's own page then stays. The caller's
  // names are copied, so the override ends with the Resolver.
  NameSources out = names;
  if (patch.codePage) out.cp.system = patch.codePage;
  return out;
}

// ---- making ----

// A text field's old and new value: the text alone where storing it as the
// editors do gives the new bytes, with the exact bytes after it otherwise.
void TextValues(const RecordField& f, const std::uint8_t* oldRec, const std::uint8_t* newRec, const CodePages& cp,
                PatchLine& line) {
  const std::string oldText = FieldTextOf(f, {oldRec + f.offset, f.width}, cp);
  const std::string newText = FieldTextOf(f, {newRec + f.offset, f.width}, cp);
  const std::uint32_t covered = CoveredWidth(f, oldRec, newRec);
  // The trial copy starts at the record's beginning, not the field's, so that f.offset means the
  // same in it as in the real record.
  Bytes sim(oldRec, oldRec + f.offset + f.width);
  const EncodedText e = EncodeFieldText(f, sim.data(), newText, cp);
  // A new text that would itself parse as carrying bracketed bytes cannot stand alone, because
  // reading the patch would take part of the text for bytes.
  bool plain = e.fits() && EncodesWhole(newText, cp) && !ParsePatchText(newText).bytes;
  if (plain) {
    StoreFieldText(f, sim.data(), e.bytes);
    // Fields of shape kText must agree over their full width; for other shapes the comparison
    // stops after the covered bytes.
    const std::uint32_t compared = f.shape == FieldShape::kText ? f.width : covered;
    plain = std::equal(sim.begin() + f.offset, sim.begin() + f.offset + compared, newRec + f.offset);
  }
  const auto exact = [&](const std::uint8_t* rec) {
    const ByteView b = ExactTextBytes(f, rec, covered);
    return std::optional<Bytes>(Bytes(b.begin(), b.end()));
  };
  line.newValue = PatchTextValue(newText, plain ? std::nullopt : exact(newRec));
  // When old and new read as the same text and differ only in bytes, the old value needs its bytes
  // too, or both sides of the line would look alike and match the same file.
  const bool oldExact = (!plain && oldText == newText) || ParsePatchText(oldText).bytes;
  line.oldValue = PatchTextValue(oldText, oldExact ? exact(oldRec) : std::nullopt);
}

// ---- checking and applying ----

enum class LineKind : std::uint8_t { kField, kRun, kLength };

// One patch line after parsing, with its verdict and what Write needs to carry it out. `line`
// points into the patch, so the patch must outlive it.
struct Resolved {
  const PatchLine* line = nullptr;
  LineKind kind = LineKind::kField;
  const RecordTable* table = nullptr;
  const RecordField* field = nullptr;
  int record = 0;
  std::int64_t oldNumber = 0, newNumber = 0;  // numbers; the length
  Bytes newBytes;                             // texts and runs: what is written
  Bytes oldRun;
  std::size_t from = 0, to = 0;  // runs: [from, to)
  PatchLineState state = PatchLineState::kApply;
  // What the file holds now, as text for the preview. Fields and runs fill it on a conflict; the
  // length line fills it in every state.
  std::string current;
};

// Parses the lines in patch order and throws at the first bad one. It only reads the image, so
// each line is judged on the unpatched bytes, whatever the other lines would change.
class Resolver {
 public:
  // The lines are judged on `image`, the model's image as saved; the model's
  // lists show the values of conflicts and know the names.
  Resolver(const DataModel& model, const Bytes& image, const Patch& patch, const NameSources& names)
      : model_(model), image_(image), patch_(patch), names_(PatchNames(patch, names)), view_(model, image, names_) {}

  std::vector<Resolved> Run() {
    std::vector<Resolved> out;
    out.reserve(patch_.lines.size());
    std::map<std::string, int> first;
    for (const PatchLine& l : patch_.lines) {
      // Table, index and field together name the place. A second line with the same three is
      // refused, since both would be judged on the same old bytes and the later one would
      // overwrite the earlier. The map keeps the first line's number for the message.
      const std::string key = l.table + '\t' + l.index + '\t' + l.field;
      if (const auto [it, fresh] = first.emplace(key, l.line); !fresh)
        throw PatchError(l.line, "与第 " + std::to_string(it->second) + " 行修改同一处");
      out.push_back(Resolve(l));
    }
    return out;
  }

 private:
  Resolved Resolve(const PatchLine& l) {
    Resolved r;
    r.line = &l;
    if (l.table == kRunTable) {
      Run(l, r);
    } else if (l.table == kFileTable) {
      Length(l, r);
    } else {
      Field(l, r);
    }
    return r;
  }

  const RecordTable& TableOf(const PatchLine& l) const {
    for (const RecordTable& t : RecordTablesOf(model_.SecMode))
      if (t.table == l.table) return t;
    throw PatchError(l.line, std::string(ModeKindWord(model_.SecMode)) + "中没有“" + l.table + "”");
  }

  void Field(const PatchLine& l, Resolved& r) {
    const RecordTable& t = TableOf(l);
    const RecordField* f = t.Field(l.field);
    if (!f) throw PatchError(l.line, l.table + "没有字段“" + l.field + "”");
    if (!Carried(t, *f)) throw PatchError(l.line, "文件头的 " + l.field + " 不能用补丁修改");
    r.kind = LineKind::kField;
    r.table = &t;
    r.field = f;
    r.record = RecordOf(l, t);
    const std::uint8_t* rec = image_.data() + t.RecordPos(r.record);
    if (f->IsText())
      Text(l, *f, rec, r);
    else
      Number(l, t, *f, rec, r);
    // A header field gets one more check, because a value within the field's own range can still
    // make the header invalid.
    if (t.table == "文件头") CheckHeader(l, *f, r);
  }

  int RecordOf(const PatchLine& l, const RecordTable& t) const {
    const PatchNumber n = ParsePatchNumber(l.index);
    // An index must be plain digits, though ParsePatchNumber also serves values that carry names;
    // digits that give no number are refused as well.
    if (l.index.empty() || l.index.find_first_not_of("0123456789") != std::string::npos || !n.number)
      throw PatchError(l.line, "编号“" + l.index + "”不是记录编号");
    // Undoes the firstNumber that MakeDataPatch adds. With firstNumber 1 and count 47, index 47
    // becomes record 46, while 0 gives -1 and 48 gives 47, both refused.
    const std::int64_t r = *n.number - t.firstNumber;
    if (r < 0 || r >= t.count)
      throw PatchError(l.line, l.table + "没有编号 " + l.index + " 的记录（" + std::to_string(t.firstNumber) + "～" +
                                   std::to_string(t.firstNumber + t.count - 1) + "）");
    return static_cast<int>(r);
  }

  // Accepts a number or a name that the field resolves to one value, and refuses anything outside
  // the field's inclusive range. The old value passes the same test as the new, so a line with an
  // impossible old value is an error and not a conflict.
  std::int64_t NumberOf(const PatchLine& l, const RecordField& f, const std::string& text, const char* which) {
    const auto v = ResolveFieldNumber(f, ParsePatchNumber(text), view_);
    if (!v) throw PatchError(l.line, std::string(which) + "“" + text + "”不是数值，也不是" + l.field + "的唯一名称");
    if (*v < f.Minimum() || *v > f.Maximum())
      throw PatchError(l.line, std::string(which) + " " + std::to_string(*v) + " 超出" + l.field + "的范围（" +
                                   std::to_string(f.Minimum()) + "～" + std::to_string(f.Maximum()) + "）");
    return *v;
  }

  void Number(const PatchLine& l, const RecordTable& t, const RecordField& f, const std::uint8_t* rec, Resolved& r) {
    r.oldNumber = NumberOf(l, f, l.oldValue, "旧值");
    r.newNumber = NumberOf(l, f, l.newValue, "新值");
    const FieldRaw raw = RawOf(f, rec);
    r.state = JudgePatchLine(raw.number == r.oldNumber, raw.number == r.newNumber);
    if (r.state == PatchLineState::kConflict) r.current = PatchNumberText(view_.Shown(t, f, r.record, raw), raw.number);
  }

  // A text's bytes given in brackets must be the text's own.
  void CheckBytes(const PatchLine& l, const RecordField& f, const PatchText& v, const char* which) const {
    if (!v.bytes) return;
    if (v.bytes->size() > f.width)
      throw PatchError(l.line, std::string(which) + "的字节有 " + std::to_string(v.bytes->size()) + " 个，超出" +
                                   l.field + "的 " + std::to_string(f.width) + " 字节");
    // The readable text and the bytes must say the same, so that a person reading the patch sees
    // the text that will really be stored.
    if (FieldTextOf(f, *v.bytes, names_.cp) != v.text)
      throw PatchError(l.line, std::string(which) + "的文本与方括号中的字节不一致");
  }

  bool TextMatches(const RecordField& f, const std::uint8_t* rec, const PatchText& v) const {
    const ByteView field(rec + f.offset, f.width);
    // Without bytes only the decoded texts are compared, so leftovers in the field that do not
    // show in its text cause no conflict.
    if (!v.bytes) return FieldTextOf(f, field, names_.cp) == v.text;
    if (f.shape == FieldShape::kText) {
      // Zero padding does not count here: bytes 41 42 match a four-byte field holding 41 42 00 00,
      // but not one holding 41 42 00 43.
      const ByteView want = WithoutTrailingZeros(*v.bytes), have = WithoutTrailingZeros(field);
      return std::equal(want.begin(), want.end(), have.begin(), have.end());
    }
    // Other shapes are compared over just the bytes given, as the start of the field. CheckBytes
    // must have run before, since it keeps that count within the field's width.
    return std::equal(v.bytes->begin(), v.bytes->end(), field.begin());
  }

  void Text(const PatchLine& l, const RecordField& f, const std::uint8_t* rec, Resolved& r) {
    const PatchText oldValue = ParsePatchText(l.oldValue), newValue = ParsePatchText(l.newValue);
    CheckBytes(l, f, oldValue, "旧值");
    CheckBytes(l, f, newValue, "新值");
    if (newValue.bytes) {
      // Bracketed bytes are taken as they stand; their length and text were checked above, so the
      // encoding tests apply to plain text alone.
      r.newBytes = *newValue.bytes;
    } else {
      if (!EncodesWhole(newValue.text, names_.cp))
        throw PatchError(l.line, "新值“" + newValue.text + "”中有游戏文字无法保存的字符");
      const EncodedText e = EncodeFieldText(f, rec, newValue.text, names_.cp);
      if (!e.fits())
        throw PatchError(l.line, "新值“" + newValue.text + "”需要 " + std::to_string(e.needed) + " 字节，超出" +
                                     l.field + "的 " + std::to_string(e.room) + " 字节");
      r.newBytes = e.bytes;
    }
    r.state = JudgePatchLine(TextMatches(f, rec, oldValue), TextMatches(f, rec, newValue));
    if (r.state != PatchLineState::kConflict) return;
    // The current value is shown over as many bytes as the longer of the two given values, and at
    // least its own text with one byte more: a text of 3 bytes shows 4 or more.
    const std::size_t shown =
        std::max({oldValue.bytes ? oldValue.bytes->size() : 0, newValue.bytes ? newValue.bytes->size() : 0,
                  TextUpToNul(rec + f.offset, f.width).size() + 1});
    const ByteView exact = ExactTextBytes(f, rec, static_cast<std::uint32_t>(shown));
    r.current = PatchTextValue(
        FieldTextOf(f, {rec + f.offset, f.width}, names_.cp),
        oldValue.bytes || newValue.bytes ? std::optional<Bytes>(Bytes(exact.begin(), exact.end())) : std::nullopt);
  }

  // The header that the new value gives must still be a data file's.
  void CheckHeader(const PatchLine& l, const RecordField& f, const Resolved& r) const {
    // The value is tried on a copy of the header, one line at a time. What several header lines
    // give together is tested when ApplyDataPatch hands the image to the model.
    Bytes head(image_.begin(), image_.begin() + sizeof(TLq7FileHead));
    if (f.IsText())
      StoreFieldText(f, head.data(), r.newBytes);
    else
      StoreFieldNumber(f, head.data(), r.newNumber);
    TLq7FileHead h{};
    std::memcpy(&h, head.data(), sizeof h);
    if (!CheckLq7FileHead(h)) throw PatchError(l.line, "新值会使文件头失效");
  }

  // Throws instead of returning an empty optional, which is why Run may dereference the result at
  // once.
  std::optional<Bytes> Hex(const PatchLine& l, const std::string& text, const char* which) const {
    auto b = ParsePatchHex(text);
    if (!b) throw PatchError(l.line, std::string(which) + "“" + text + "”不是十六进制字节");
    return b;
  }

  void Run(const PatchLine& l, Resolved& r) {
    r.kind = LineKind::kRun;
    const PatchRun run = ParsePatchRun(l, kMaxDataFileBytes);
    r.from = static_cast<std::size_t>(run.from);
    r.to = static_cast<std::size_t>(run.to);
    // Header bytes must go through the named fields, where Carried and CheckHeader apply; a raw
    // run would pass both by.
    if (r.from < sizeof(TLq7FileHead)) throw PatchError(l.line, "文件头只能按字段修改");
    r.oldRun = *Hex(l, l.oldValue, "旧值");
    r.newBytes = *Hex(l, l.newValue, "新值");
    // Each side holds either the run's full length or nothing. Nothing stands for a place past the
    // end of that file, and so both sides cannot be empty.
    for (const Bytes* b2 : {&r.oldRun, &r.newBytes})
      if (!b2->empty() && b2->size() != r.to - r.from) throw PatchError(l.line, "字节数与偏移不符");
    if (r.oldRun.empty() && r.newBytes.empty()) throw PatchError(l.line, "旧值和新值不能都为空");
    const Bytes& image = image_;
    // A run that the end of the file cuts through is neither present nor absent. In a file of 602
    // bytes the run from 600 up to 604 matches no value, so it becomes a conflict.
    const bool present = r.to <= image.size(), absent = r.from >= image.size();
    const auto holds = [&](const Bytes& want) {
      if (want.empty()) return absent;
      return present && std::equal(want.begin(), want.end(), image.begin() + static_cast<std::ptrdiff_t>(r.from));
    };
    r.state = JudgePatchLine(holds(r.oldRun), holds(r.newBytes));
    // Shows the part of the run that the file has; when the run starts at or after the end, the
    // current value stays empty.
    if (r.state == PatchLineState::kConflict && r.from < image.size())
      r.current = PatchHex(ByteView(image).subspan(r.from, std::min(r.to, image.size()) - r.from));
  }

  void Length(const PatchLine& l, Resolved& r) {
    if (l.field != kLengthField || !l.index.empty()) throw PatchError(l.line, "“文件”只有“长度”一行，编号为空");
    r.kind = LineKind::kLength;
    const PatchNumber o = ParsePatchNumber(l.oldValue), n = ParsePatchNumber(l.newValue);
    // Not null here: WorkImage has already refused a model whose kind is not found, and it must
    // run before any Resolver.
    const DataFileKind* kind = FindDataFileKind(model_.Lq7FileHead.HeadFile);
    if (!o.number || !o.name.empty() || !n.number || !n.name.empty()) throw PatchError(l.line, "长度应为字节数");
    // The new length is bounded below by what the kind needs and above by the largest data file.
    // The old length is only compared, so it needs no bounds.
    if (*n.number < static_cast<std::int64_t>(kind->neededBytes) ||
        *n.number > static_cast<std::int64_t>(kMaxDataFileBytes))
      throw PatchError(l.line, "新长度 " + std::to_string(*n.number) + " 超出范围（" +
                                   std::to_string(kind->neededBytes) + "～" + std::to_string(kMaxDataFileBytes) + "）");
    r.oldNumber = *o.number;
    r.newNumber = *n.number;
    const auto size = static_cast<std::int64_t>(image_.size());
    r.state = JudgePatchLine(size == r.oldNumber, size == r.newNumber);
    r.current = std::to_string(size);
  }

  const DataModel& model_;
  const Bytes& image_;
  const Patch& patch_;
  // Must stay declared before view_, which the constructor builds from it; members are initialised
  // in the order of their declaration.
  NameSources names_;
  FieldView view_;
};

PatchPreview PreviewOf(const std::vector<Resolved>& lines) {
  PatchPreview p;
  p.lines.reserve(lines.size());
  for (const Resolved& r : lines) p.lines.push_back(PreviewPatchLine(*r.line, r.state, r.current));
  CountPreview(p);
  return p;
}

// Checks the model and the patch's kind; the image the lines are judged and
// written on.
Bytes WorkImage(const DataModel& model, const Patch& patch) {
  if (!KnownMode(model.SecMode)) throw ExchangeError("只能给剧本、存档、全局剧本和新武将档应用补丁。");
  const DataFileKind* kind = FindDataFileKind(model.Lq7FileHead.HeadFile);
  if (!kind || !kind->saved) throw ExchangeError("旧版剧本（种类 2）不能保存，无法应用补丁。");
  if (patch.kind != ModeKindWord(model.SecMode))
    throw PatchError(0, "这是" + patch.kind + "的补丁，不能用于" + ModeKindWord(model.SecMode) + "。");
  return ImageAsSaved(model);
}

// Carries out one line without looking at its state; the caller asks WritesLine first.
void Write(Bytes& image, const Resolved& r) {
  switch (r.kind) {
    case LineKind::kField: {
      std::uint8_t* rec = image.data() + r.table->RecordPos(r.record);
      if (r.field->IsText())
        StoreFieldText(*r.field, rec, r.newBytes);
      else
        StoreFieldNumber(*r.field, rec, r.newNumber);
      break;
    }
    case LineKind::kRun:
      // A run with no new bytes lies past the new file's end, so there is nothing to copy: the
      // length line is what removes the old bytes.
      if (!r.newBytes.empty() && r.to <= image.size())
        std::copy(r.newBytes.begin(), r.newBytes.end(), image.begin() + static_cast<std::ptrdiff_t>(r.from));
      break;
    case LineKind::kLength:
      // Growth is filled with zeros, which the runs then overwrite where the new file holds
      // something else.
      image.resize(static_cast<std::size_t>(r.newNumber), 0);
      break;
  }
}

}  // namespace

Patch MakeDataPatch(const DataModel& oldFile, const DataModel& newFile, const NameSources& names) {
  if (!KnownMode(oldFile.SecMode) || !KnownMode(newFile.SecMode))
    throw ExchangeError("只能比较剧本、存档、全局剧本和新武将档。");
  if (oldFile.SecMode != newFile.SecMode)
    throw ExchangeError(std::string("两个文件的种类不同（") + ModeKindWord(oldFile.SecMode) + "、" +
                        ModeKindWord(newFile.SecMode) + "），无法比较。");
  const int mode = oldFile.SecMode;
  const Bytes ai = ImageAsSaved(oldFile), bi = ImageAsSaved(newFile);
  NameSources scratch = names;
  // Each side is shown through a view of its own file, so a value is worded with the names that
  // file holds.
  FieldView oldView(oldFile, ai, scratch), newView(newFile, bi, scratch);
  Patch p;
  p.kind = ModeKindWord(mode);
  // Other pages are not recorded; such a patch is later read with the code page of whoever applies
  // it.
  if (names.cp.system == 936 || names.cp.system == 950) p.codePage = names.cp.system;
  const ImageChanges changes = CompareImages(mode, ai, bi);
  for (const FieldChange& c : changes.fields) {
    const RecordTable& t = *c.table;
    const RecordField& f = *c.field;
    if (!Carried(t, f)) continue;
    PatchLine line{0, t.table, std::to_string(t.firstNumber + c.record), f.caption, {}, {}};
    if (f.IsText()) {
      TextValues(f, ai.data() + t.RecordPos(c.record), bi.data() + t.RecordPos(c.record), names.cp, line);
    } else {
      line.oldValue = PatchNumberText(oldView.Shown(t, f, c.record, c.oldRaw), c.oldRaw.number);
      line.newValue = PatchNumberText(newView.Shown(t, f, c.record, c.newRaw), c.newRaw.number);
    }
    p.lines.push_back(std::move(line));
  }
  if (ai.size() != bi.size())
    p.lines.push_back({0, kFileTable, "", kLengthField, std::to_string(ai.size()), std::to_string(bi.size())});
  // Runs are half-open inside the program but inclusive in the patch: bytes from 600 up to 604 are
  // written as "600-603" with 4 bytes, and a single byte as "600".
  for (const ByteRun& run : changes.runs) {
    const auto part = [&](const Bytes& image) {
      return run.from < image.size()
                 ? PatchHex(ByteView(image).subspan(run.from, std::min(run.to, image.size()) - run.from))
                 : std::string();
    };
    std::string where = std::to_string(run.from);
    if (run.to - run.from > 1) where += "-" + std::to_string(run.to - 1);
    p.lines.push_back({0, kRunTable, where, std::to_string(run.to - run.from) + " 字节", part(ai), part(bi)});
  }
  return p;
}

PatchPreview PreviewDataPatch(const DataModel& model, const Patch& patch, const NameSources& names) {
  const Bytes image = WorkImage(model, patch);
  return PreviewOf(Resolver(model, image, patch, names).Run());
}

PatchApplyResult ApplyDataPatch(DataModel& model, const Patch& patch, const NameSources& names, ConflictPolicy policy) {
  Bytes image = WorkImage(model, patch);
  // All verdicts are fixed here, before the first write. A bad line throws at this point, with the
  // model untouched.
  const std::vector<Resolved> lines = Resolver(model, image, patch, names).Run();
  PatchApplyResult result;
  result.preview = PreviewOf(lines);
  // Under kRefuse a single conflict stops the whole patch, and the preview still goes back to tell
  // why.
  if (policy == ConflictPolicy::kRefuse && result.preview.conflicts > 0) {
    result.refused = true;
    return result;
  }
  // A new length first, so that the bytes of a longer file have their place.
  for (const Resolved& r : lines)
    if (r.kind == LineKind::kLength && WritesLine(r.state, policy)) Write(image, r);
  // Length lines were written above but are counted here, so `written` covers every accepted line
  // once. For a file growing from 100000 to 100004 bytes, the run 100000-100003 fits only because
  // the resize came first; Write skips a run that ends past the image.
  for (const Resolved& r : lines) {
    if (!WritesLine(r.state, policy)) continue;
    if (r.kind != LineKind::kLength) Write(image, r);
    ++result.written;
  }
  // Up to here only the local image has changed. The model takes it over in one step, and not at
  // all when nothing changed.
  if (result.changed() && !TakeChangedImage(model, std::move(image))) throw ExchangeError("补丁使文件头失效，未应用。");
  return result;
}

}  // namespace corvane
