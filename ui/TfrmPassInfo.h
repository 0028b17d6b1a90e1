#pragma once
// 关隘: the names of the global scenario's passes.

#include "ui/BaseNameEditor.h"

namespace corvane {

class TfrmPassInfo final : public BaseNameEditor {
  Q_OBJECT

 public:
  TfrmPassInfo(std::span<TLq7S_PassInfo> records, const CodePages& cp, Prompt& prompt, EditorContext context,
               QWidget* parent = nullptr);
};

}  // namespace corvane
