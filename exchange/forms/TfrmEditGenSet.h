#pragma once
// The new-general assignment window: created hidden at start and shown
// modelessly by 游戏新武将与古武将分配. Its contents come with the game
// process access.

#include <QWidget>

namespace corvane {

class TfrmEditGenSet final : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmEditGenSet(QWidget* parent = nullptr);
};

}  // namespace corvane
