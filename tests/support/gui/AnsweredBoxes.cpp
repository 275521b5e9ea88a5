/*
 * A 10 ms timer looks for the active box from inside that box's own event loop, because the code
 * that opened it is blocked until a button is clicked.
 */
#include "support/gui/AnsweredBoxes.h"

#include <QAbstractButton>
#include <QApplication>

AnsweredBoxes::AnsweredBoxes(GuiHarness& gui, std::deque<QMessageBox::StandardButton> answers)
    : gui_(gui), answers_(std::move(answers)) {
  gui_.Run().SetMessageBoxes(&boxes_);
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
  timer_.start(10);
}

AnsweredBoxes::~AnsweredBoxes() { gui_.Run().SetMessageBoxes(&gui_.Boxes()); }

void AnsweredBoxes::Tick() {
  auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
  if (!box || !box->isVisible()) return;
  if (box != current_) {
    current_ = box;
    ticks_ = 0;
    asked_.push_back(box->text().toStdString());
    if (onShown_) onShown_(*box);
  }
  if (++ticks_ < 10) return;
  QMessageBox::StandardButton wanted = QMessageBox::Yes;
  if (!answers_.empty()) {
    wanted = answers_.front();
    answers_.pop_front();
  }
  QAbstractButton* button = box->button(wanted);
  if (!button) button = box->button(QMessageBox::Ok);
  // Forgotten before the click, so a later box at the same address still counts as new.
  current_ = nullptr;
  if (button) button->click();
}
