#pragma once
// The picture of `corvane-cli map`, behind a plain interface: the command-line
// tool includes no Qt header and links Qt Gui (no widgets) only for this.

#include "core/GameText.h"
#include "exe/BaseMap.h"

namespace corvane {

/// The whole layer as the bytes of a PNG file, drawn as the 地图 sheet draws
/// it (MapScene), without a window: when no Qt application runs yet, one is
/// started on Qt's offscreen platform for the drawing. Throws
/// std::runtime_error when the picture cannot be made.
[[nodiscard]] Bytes MapPicturePng(const BaseMap& map);

}  // namespace corvane
