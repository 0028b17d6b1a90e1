#pragma once
// Seam over the platform's code-page services: conversion between a Windows
// code page and UTF-8. ICU backs it everywhere (CodePageIcu.cpp).

#include <string>
#include <string_view>

#include "core/GameText.h"

namespace corvane {

/// Bytes of code page `cp` to UTF-8. Unmapped bytes become U+FFFD.
[[nodiscard]] std::string CodePageToUtf8(int cp, ByteView bytes);

/// UTF-8 to bytes of code page `cp`; characters the page lacks become its
/// default character ('?').
[[nodiscard]] Bytes Utf8ToCodePage(int cp, std::string_view text);

/// The program's one conversion between UTF-8 and UTF-16. Ill-formed
/// sequences and lone surrogates become U+FFFD.
[[nodiscard]] std::u16string Utf8ToUtf16(std::string_view text);
[[nodiscard]] std::string Utf16ToUtf8(std::u16string_view text);
/// Well-formed UTF-8 only: no overlong forms, surrogates or values past U+10FFFF.
[[nodiscard]] bool IsValidUtf8(std::string_view text);

/// True when `cp` is a code page this build can convert. A page it cannot
/// convert is converted as 936 by the two functions above.
[[nodiscard]] bool IsKnownCodePage(int cp);

/// The platform's ANSI code page (GetACP on Windows); 936 elsewhere.
[[nodiscard]] int DefaultSystemCodePage();

}  // namespace corvane
