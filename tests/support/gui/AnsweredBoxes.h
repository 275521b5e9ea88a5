#pragma once
// The program's real message boxes (QMessageBox in its own modal loop) for a test's lifetime,
// each answered by a timer once it has been up for about 100 ms of its loop (long enough that
// whatever was put off until the box's own loop runs has run), with the next of
// the queued buttons (Yes or Ok when the queue is empty). The texts asked are recorded.
//
//   AnsweredBoxes boxes(gui, {QMessageBox::No});
//   gui.Trigger("ExitMenu");
//   EXPECT_EQ(boxes.Asked().size(), 1u);
#include <QMessageBox>
#include <QTimer>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "shell/QtMessageBoxes.h"
#include "support/gui/GuiHarness.h"

class AnsweredBoxes {
 public:
  AnsweredBoxes(GuiHarness& gui, std::deque<QMessageBox::StandardButton> answers = {});
  ~AnsweredBoxes();
  AnsweredBoxes(const AnsweredBoxes&) = delete;
  AnsweredBoxes& operator=(const AnsweredBoxes&) = delete;

  void Queue(QMessageBox::StandardButton answer) { answers_.push_back(answer); }
  // Called once for every box when it is first seen up, before it is answered.
  void OnShown(std::function<void(QMessageBox&)> onShown) { onShown_ = std::move(onShown); }
  const std::vector<std::string>& Asked() const { return asked_; }

 private:
  void Tick();

  GuiHarness& gui_;
  QtMessageBoxes boxes_;
  QTimer timer_;
  std::deque<QMessageBox::StandardButton> answers_;
  std::function<void(QMessageBox&)> onShown_;
  std::vector<std::string> asked_;
  QMessageBox* current_ = nullptr;
  int ticks_ = 0;
};
