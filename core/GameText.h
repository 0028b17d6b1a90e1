#pragma once
// The game's text codec. Names and texts in the game's files and memory are
// BIG5 (Windows code page 950) plus five private characters at 0xFA40..0xFA48.
// Display strings are UTF-8. How bytes become text depends on the system code
// page: 932/949/950 decode pair by pair with code page 950; 936 and every other
// code page go through the BIG5 -> GBK table first so that a simplified-Chinese
// user sees simplified characters.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace corvane {

using Bytes = std::vector<std::uint8_t>;
using ByteView = std::span<const std::uint8_t>;

/// The two code pages every conversion depends on.
struct CodePages {
  int game = 950;    ///< GameCodePage: always 950 for this game.
  int system = 936;  ///< The "system ANSI code page" (setting CodePage).
};

/// Decodes the whole byte string (no stop at NUL).
[[nodiscard]] std::string DecodeGameText(ByteView bytes, const CodePages& cp);

/// Decodes field[0..lastIndex], stopping at the first NUL among those bytes.
[[nodiscard]] std::string DecodeGameField(ByteView field, std::size_t lastIndex, const CodePages& cp);

/// Encodes a display string to game bytes (no terminator, not cut). A
/// character that has no game code becomes '?'.
[[nodiscard]] Bytes EncodeGameText(std::string_view text, const CodePages& cp);

/// The first `count` code points of `text` (a malformed byte counts as one).
[[nodiscard]] std::string_view FirstCodePoints(std::string_view text, std::size_t count);

/// Encodes an edited name for a field of `width` bytes. `originalField` is the
/// stored field the text was shown from (up to its first NUL; empty for a new
/// name): the characters the edit left in place at the text's beginning and
/// end keep their stored bytes, so a character that does not survive the
/// simplified/traditional round trip (穀, 鬱, 後) is never rewritten unless the
/// user changed it. The result holds whole characters only.
[[nodiscard]] Bytes EncodeGameName(std::string_view text, ByteView originalField, std::size_t width,
                                   const CodePages& cp);

/// What storing an edited text into a field of `width` bytes makes of it, as
/// EncodeGameName stores it.
struct GameTextCheck {
  std::size_t needed = 0;         ///< bytes the whole text takes
  std::size_t width = 0;          ///< the field's bytes
  Bytes stored;                   ///< what the field gets: whole characters, at most `width` bytes
  std::vector<std::string> lost;  ///< characters the game cannot store, each once, in the text's order

  [[nodiscard]] bool cut() const { return needed > width; }
  [[nodiscard]] bool asTyped() const { return !cut() && lost.empty(); }
};

/// EncodeGameName with what it does to the text: the bytes it needs, whether
/// it is cut and which characters do not survive. A character survives when
/// its stored bytes read back as itself; a system that sees the game's BIG5
/// through the table reads a stored traditional character back in its
/// simplified form (穀 as 谷), which is the same character. Characters the
/// edit left in place keep their bytes and are never listed.
[[nodiscard]] GameTextCheck CheckGameText(std::string_view text, ByteView originalField, std::size_t width,
                                          const CodePages& cp);

/// The characters of `text` that the game cannot store under `cp`, each once,
/// in the order they first appear (see CheckGameText): a character without a
/// game code (stored as '?'), or one stored as another character (喆 becomes
/// the full-width space under 936); a '?' or a full-width space typed as such
/// is no loss. With `originalField`, the characters an edit left in place are
/// not looked at.
[[nodiscard]] std::vector<std::string> UnstorableChars(std::string_view text, const CodePages& cp,
                                                       ByteView originalField = {});

/// The characters of `text` that code page `cp` cannot hold: their bytes in
/// that page read back as something else. Each once, in the text's order.
[[nodiscard]] std::vector<std::string> CharsLostInCodePage(std::string_view text, int cp);

/// Clears the field and stores the encoded text, as many whole characters as fit.
void StoreGameText(std::span<std::uint8_t> field, std::string_view text, const CodePages& cp);

/// field[0..lastIndex] up to the first NUL, decoded as plain code page 950 (no
/// private characters, the same on every system).
[[nodiscard]] std::string DecodePlainBig5(ByteView field, std::size_t lastIndex, const CodePages& cp);

/// Simplified <-> traditional and full <-> half width; same length in characters.
[[nodiscard]] std::string ToSimplified(std::string_view text);
[[nodiscard]] std::string ToTraditional(std::string_view text);
[[nodiscard]] std::string ToFullWidth(std::string_view text);
[[nodiscard]] std::string ToHalfWidth(std::string_view text);

/// Whole-string conversions between BIG5 and GBK byte strings.
class TGBBIG5Convert {
 public:
  explicit TGBBIG5Convert(int systemCodePage) : system_(systemCodePage) {}
  [[nodiscard]] Bytes BIG5ToGB(ByteView big5) const;
  [[nodiscard]] Bytes GBToBIG5(ByteView gbk) const;
  [[nodiscard]] Bytes GBChs2Cht(ByteView gbk) const;
  [[nodiscard]] Bytes GBCht2Chs(ByteView gbk) const;

 private:
  int system_;
};

}  // namespace corvane
