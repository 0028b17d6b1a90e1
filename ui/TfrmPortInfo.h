#pragma once
// 港口: the names of the global scenario's ports.

#include "ui/BaseNameEditor.h"

namespace corvane {

class TfrmPortInfo final : public BaseNameEditor {
  Q_OBJECT

 public:
  TfrmPortInfo(std::span<TLq7S_PortInfo> records, const CodePages& cp, Prompt& prompt, EditorContext context,
               QWidget* parent = nullptr);
};

}  // namespace corvane
