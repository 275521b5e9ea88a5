#pragma once
// Message boxes of the program as QMessageBox: exactly the buttons, icon and title asked for.
#include <QMessageBox>
#include <memory>

#include "platform/MessageBoxes.h"

class QtMessageBoxes : public platform::MessageBoxes {
 public:
  platform::Answer Ask(const platform::MessageBoxRequest& request) override;

  // The box for a request, not yet shown (its parent is the active window).
  static std::unique_ptr<QMessageBox> Build(const platform::MessageBoxRequest& request, QWidget* parent);
  static platform::Answer AnswerOf(int standardButton);
};
