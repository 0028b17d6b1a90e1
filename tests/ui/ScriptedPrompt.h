#pragma once
// A Prompt for GUI tests: records every message, question and file choice in
// the order they come, and answers questions and file choices from queues the
// test fills beforehand. An unexpected question or file choice fails the test
// and is answered with Cancel.

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "ui/Prompt.h"

namespace corvane::test {

class ScriptedPrompt final : public Prompt {
 public:
  enum class Kind { Message, Question, OpenFile, SaveFile };

  struct Entry {
    Kind kind;
    QString caption;  ///< caption, or the file dialog's title
    QString text;     ///< text, or the file dialog's filter
    Icon icon = Icon::None;
  };

  /// The answer to the next question (true for OK).
  void AnswerQuestion(bool ok) { answers_.push_back(ok); }
  /// The next file chosen in an open or save dialog; nullopt cancels it.
  void ChooseFile(std::optional<QString> file) { files_.push_back(std::move(file)); }

  [[nodiscard]] const std::vector<Entry>& entries() const { return entries_; }
  [[nodiscard]] std::vector<Entry> messages() const {
    std::vector<Entry> out;
    for (const Entry& e : entries_) {
      if (e.kind == Kind::Message) out.push_back(e);
    }
    return out;
  }
  void Clear() { entries_.clear(); }

  void Message(const QString& caption, const QString& text, Icon icon) override {
    entries_.push_back({Kind::Message, caption, text, icon});
  }

  bool AskOkCancel(const QString& caption, const QString& text, Icon icon) override {
    entries_.push_back({Kind::Question, caption, text, icon});
    if (answers_.empty()) {
      ADD_FAILURE() << "unexpected question: " << text.toStdString();
      return false;
    }
    const bool ok = answers_.front();
    answers_.pop_front();
    return ok;
  }

  /// The answer to the next unsaved-changes question.
  void AnswerSave(SaveAnswer answer) { saveAnswers_.push_back(answer); }

  SaveAnswer AskSaveDiscardCancel(const QString& caption, const QString& text) override {
    entries_.push_back({Kind::Question, caption, text, Icon::Question});
    if (saveAnswers_.empty()) {
      ADD_FAILURE() << "unexpected unsaved-changes question: " << text.toStdString();
      return SaveAnswer::Cancel;
    }
    const SaveAnswer answer = saveAnswers_.front();
    saveAnswers_.pop_front();
    return answer;
  }

  std::optional<QString> OpenFile(const QString& title, const QString& filter, const QString&) override {
    return NextFile(Kind::OpenFile, title, filter);
  }

  std::optional<QString> SaveFile(const QString& title, const QString& filter, const QString&) override {
    return NextFile(Kind::SaveFile, title, filter);
  }

 private:
  std::optional<QString> NextFile(Kind kind, const QString& title, const QString& filter) {
    entries_.push_back({kind, title, filter, Icon::None});
    if (files_.empty()) {
      ADD_FAILURE() << "unexpected file dialog: " << title.toStdString();
      return std::nullopt;
    }
    // The answer is copied out of the queue as a QString: moving the optional
    // itself makes GCC 12 at -O1 warn about its unused storage.
    const bool chosen = files_.front().has_value();
    const QString file = chosen ? *files_.front() : QString();
    files_.pop_front();
    if (!chosen) return std::nullopt;
    return file;
  }

  std::vector<Entry> entries_;
  std::deque<bool> answers_;
  std::deque<SaveAnswer> saveAnswers_;
  std::deque<std::optional<QString>> files_;
};

}  // namespace corvane::test
