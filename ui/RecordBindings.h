#pragma once
// The controls of a record editor bound to the fields they edit: one list per
// record type that shows a record (GetRec), reads the controls into a buffer
// record (SetRec) and hands the fields with their change marks to the apply
// rule (SetRecArr). Controls with a conversion of their own (names, packed
// bytes, boxes whose items are not numbered by value) are handled by their
// dialog beside these.

#include <QComboBox>
#include <QLineEdit>
#include <cstdint>
#include <span>
#include <vector>

#include "core/ListLookups.h"
#include "core/RecordEdit.h"
#include "ui/RecordEditorBase.h"

namespace corvane {

/// SetRecArr: `buffer` into every selected record of an array of `count`
/// records reached through `at(index)`, from the last selected to the first.
/// `opened` is the shown record as the controls rendered it on opening.
template <class Rec, class At>
void ApplyToSelection(const EditorContext& context, int count, At&& at, const Rec& buffer, const Rec& opened,
                      std::span<const MarkedField<Rec>> fields) {
  for (const int i : ApplyOrder(context.SelRecList, count))
    ApplyFields<Rec>(at(i), buffer, opened, fields, i == context.CurRecIndex);
}

template <class Rec>
class RecordBindings {
 public:
  /// A number edit accepting `minimum` to `maximum` (a maximum below 0: no bound).
  void Number(QLineEdit* edit, FieldAccess<Rec> field, std::int64_t minimum, std::int64_t maximum) {
    bindings_.push_back({Kind::Number, edit, field, minimum, maximum, 0});
  }
  /// A box whose last item 无 stands for `noneCode`.
  void Combo(QComboBox* box, FieldAccess<Rec> field, std::int64_t noneCode) {
    bindings_.push_back({Kind::Combo, box, field, 0, 0, noneCode});
  }
  /// A box without a 无 item: a value below the item count selects that item,
  /// any other value no item; no item keeps the old value.
  void Choice(QComboBox* box, FieldAccess<Rec> field) { bindings_.push_back({Kind::Choice, box, field, 0, 0, 0}); }

  /// GetRec: the record into the controls.
  void Show(const Rec& record) const {
    for (const Binding& b : bindings_) {
      const std::int64_t value = b.field.get(record);
      switch (b.kind) {
        case Kind::Number:
          static_cast<QLineEdit*>(b.control)->setText(QString::number(value));
          break;
        case Kind::Combo:
          Box(b)->setCurrentIndex(static_cast<int>(ValueToItemIndex(value, Box(b)->count(), b.none)));
          break;
        case Kind::Choice:
          Box(b)->setCurrentIndex(value >= 0 && value < Box(b)->count() ? static_cast<int>(value) : -1);
          break;
      }
    }
  }

  /// SetRec: the controls into `buffer`, with `old` (the shown record) for
  /// the values of invalid edits and of boxes without a choice.
  void Read(RecordEditorBase& dialog, const Rec& old, Rec& buffer) const {
    for (const Binding& b : bindings_) {
      const std::int64_t oldValue = b.field.get(old);
      std::int64_t value = oldValue;
      switch (b.kind) {
        case Kind::Number: {
          auto* edit = static_cast<QLineEdit*>(b.control);
          dialog.NoteRange(edit, b.minimum, b.maximum);
          const EditValue v = EditToValue(edit->text().toStdString(), oldValue, b.minimum, b.maximum);
          if (!v.valid) dialog.ClearMark(edit);
          value = v.value;
          break;
        }
        case Kind::Combo:
          value = ItemIndexToValue(Box(b)->currentIndex(), Box(b)->count(), b.none, oldValue);
          break;
        case Kind::Choice:
          value = Box(b)->currentIndex() < 0 ? oldValue : Box(b)->currentIndex();
          break;
      }
      b.field.set(buffer, value);
    }
  }

  /// The opening's GetRec; returns the shown record as the controls render
  /// it, which is what OK writes when the user changes nothing.
  [[nodiscard]] Rec Open(RecordEditorBase& dialog, const Rec& shown) const {
    Show(shown);
    Rec opened = shown;
    Read(dialog, shown, opened);
    return opened;
  }

  /// OK: SetRec for the shown record `at(context.CurRecIndex)`, then
  /// SetRecArr over the selected records of an array of `count`.
  template <class At>
  void Apply(RecordEditorBase& dialog, const EditorContext& context, int count, At&& at, const Rec& opened) const {
    const Rec& shown = at(context.CurRecIndex);
    Rec buffer = shown;
    Read(dialog, shown, buffer);
    const std::vector<MarkedField<Rec>> fields = Marked(dialog);
    ApplyToSelection<Rec>(context, count, at, buffer, opened, fields);
  }

  /// The fields with the marks their controls carry now.
  [[nodiscard]] std::vector<MarkedField<Rec>> Marked(const RecordEditorBase& dialog) const {
    std::vector<MarkedField<Rec>> out;
    out.reserve(bindings_.size());
    for (const Binding& b : bindings_) out.push_back({b.field, dialog.Mark(b.control)});
    return out;
  }

 private:
  enum class Kind { Number, Combo, Choice };
  struct Binding {
    Kind kind;
    QWidget* control;
    FieldAccess<Rec> field;
    std::int64_t minimum;
    std::int64_t maximum;
    std::int64_t none;
  };
  static QComboBox* Box(const Binding& b) { return static_cast<QComboBox*>(b.control); }

  std::vector<Binding> bindings_;
};

}  // namespace corvane
