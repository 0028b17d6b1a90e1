#pragma once
// How a record editor turns what the user typed into field values and how one
// dialog's changes reach every selected record.
//
// The apply rule: the dialog shows the first selected record; on OK every
// selected record, from the last selected to the first, takes a field's new
// value when the user changed that field (its control's change mark is set,
// or the new value differs from what the dialog showed) and keeps its own
// value otherwise. The shown record is processed last and always takes the
// new values.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "core/GameText.h"

namespace corvane {

/// The apply rule for one value: `mark` set gives the new value; otherwise a
/// new value equal to the base (the shown record's value) gives the current
/// value of the record being written, anything else the new value.
[[nodiscard]] std::int64_t ApplyField(std::int64_t newValue, std::int64_t baseValue, std::int64_t currentValue,
                                      bool mark);
/// The same rule on texts, with an exact comparison.
[[nodiscard]] std::string ApplyText(const std::string& newText, const std::string& baseText,
                                    const std::string& currentText, bool mark);

/// What a number edit gives: `valid` false means the text was not a number or
/// lay outside the control's range; the value is then the old one and the
/// control's change mark must be cleared.
struct EditValue {
  std::int64_t value;
  bool valid;
};

/// A number edit's text as a field value: an empty text gives -1 (255 in a
/// byte, 65535 in a 16-bit field); a decimal 64-bit integer between `minimum`
/// and `maximum` gives itself; anything else gives `oldValue`, invalid. A
/// maximum below 0 means no upper bound.
[[nodiscard]] EditValue EditToValue(std::string_view text, std::int64_t oldValue, std::int64_t minimum,
                                    std::int64_t maximum);

struct EditValueU {
  std::uint32_t value;
  bool valid;
};

/// As EditToValue for unsigned 32-bit fields: the number must lie between the
/// two bounds, a negative number is invalid and the maximum always bounds. An
/// empty text gives -1 in the field's width, 4294967295.
[[nodiscard]] EditValueU EditToValueU(std::string_view text, std::uint32_t oldValue, std::uint32_t minimum,
                                      std::uint32_t maximum);

/// A name as the game stores it in a fixed-width field: the encoded text cut
/// to at most `width` bytes. The cut never splits a double-byte character, so
/// no stray lead byte ends the field. `shownField` is the stored name the
/// dialog showed: characters the user left in place keep its bytes.
[[nodiscard]] Bytes EncodeNameField(std::string_view text, std::size_t width, const CodePages& cp,
                                    ByteView shownField = {});

/// Clears `field` and stores `name` (at most the field's width) from its start.
void StoreNameField(std::span<std::uint8_t> field, ByteView name);

/// The selected records in the order the apply rule writes them: from the last
/// selected to the first. Indices outside 0..recordCount-1 are left out.
[[nodiscard]] std::vector<int> ApplyOrder(std::span<const int> selected, int recordCount);

// ---- fields of a record, for applying a buffer record to the selected ones ----

/// Reads and writes one editable value of a record. Most are plain fields;
/// some are packed (the special-skill id spread over SEffect and b2).
template <class Rec>
struct FieldAccess {
  std::int64_t (*get)(const Rec&);
  void (*set)(Rec&, std::int64_t);
};

namespace detail {
template <class M>
struct MemberTraits;
template <class C, class T>
struct MemberTraits<T C::*> {
  using Class = C;
  using Type = T;
};
}  // namespace detail

/// The access to a plain integer field: writing truncates to the field's width.
template <auto Member>
[[nodiscard]] constexpr auto MemberField() {
  using Rec = typename detail::MemberTraits<decltype(Member)>::Class;
  using T = typename detail::MemberTraits<decltype(Member)>::Type;
  static_assert(std::is_integral_v<T>);
  // Fields of packed records may be misaligned: they are copied byte-wise,
  // never read or written through a reference or pointer of their own type.
  return FieldAccess<Rec>{[](const Rec& r) -> std::int64_t {
                            T value;
                            std::memcpy(&value, &(r.*Member), sizeof value);
                            return value;
                          },
                          [](Rec& r, std::int64_t v) {
                            const T value = static_cast<T>(v);
                            std::memcpy(&(r.*Member), &value, sizeof value);
                          }};
}

/// A field together with the change mark of the control that edits it.
template <class Rec>
struct MarkedField {
  FieldAccess<Rec> access;
  bool mark;
};

/// Writes the buffer's fields into one selected record. The shown record
/// takes every buffer value; any other record follows ApplyField against
/// `shownAsOpened`, the shown record as the dialog's controls rendered it on
/// opening (a value a box shows as 无 compares as the 无 code).
template <class Rec>
void ApplyFields(Rec& target, const Rec& buffer, const Rec& shownAsOpened, std::span<const MarkedField<Rec>> fields,
                 bool isShown) {
  for (const MarkedField<Rec>& f : fields) {
    const std::int64_t value = f.access.get(buffer);
    if (isShown) {
      f.access.set(target, value);
      continue;
    }
    f.access.set(target, ApplyField(value, f.access.get(shownAsOpened), f.access.get(target), f.mark));
  }
}

/// The same for a name field: a record that keeps its own name keeps its
/// bytes untouched; one that takes the new name gets `newName`, zero-padded.
/// The shown record takes the new name only when its text was changed.
void ApplyNameField(std::span<std::uint8_t> target, ByteView newName, const std::string& newText,
                    const std::string& openedText, bool mark, bool isShown);

}  // namespace corvane
