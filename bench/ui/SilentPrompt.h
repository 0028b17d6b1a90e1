/*
 * Stands in for the user while a window is measured: messages vanish and each question comes back
 * at once as refused or cancelled, so no dialog can hold up a timing loop.
 */
#pragma once
// A prompt that answers nothing: the benchmarks never ask.

#include "ui/Prompt.h"

namespace corvane::bench {

class SilentPrompt final : public Prompt {
 public:
  void Message(const QString&, const QString&, Icon) override {}
  bool AskOkCancel(const QString&, const QString&, Icon) override { return false; }
  SaveAnswer AskSaveDiscardCancel(const QString&, const QString&) override { return SaveAnswer::Cancel; }
  std::optional<QString> OpenFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(const QString&, const QString&, const QString&) override { return std::nullopt; }
};

}  // namespace corvane::bench
