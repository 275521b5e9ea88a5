#pragma once
// The progress box of a test: keeps the state and every text it was given.
#include <string>
#include <vector>

#include "platform/ProgressBox.h"

namespace platform {

class RecordingProgressBox : public ProgressBox {
 public:
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void SetText(const std::string& text) override {
    text_ = text;
    texts_.push_back(text);
    if (text == pressStopAt_) PressStop();
  }
  void Show() override { visible_ = true; ++shows_; }
  void Hide() override { visible_ = false; okVisible_ = false; stopVisible_ = false; }
  bool IsVisible() const override { return visible_; }
  void ShowOkButton() override { okVisible_ = true; }
  void ShowStopButton() override {
    stopVisible_ = true;
    stopPressed_ = false;
  }
  bool StopPressed() const override { return stopPressed_; }
  // What a click on the visible Stop button does.
  void PressStop() {
    if (stopVisible_) stopPressed_ = true;
  }

  // Stop is pressed as soon as the box is given this text.
  void PressStopAt(const std::string& text) { pressStopAt_ = text; }

  const std::string& Caption() const { return caption_; }
  const std::string& Text() const { return text_; }
  const std::vector<std::string>& Texts() const { return texts_; }
  bool OkButtonVisible() const { return okVisible_; }
  bool StopButtonVisible() const { return stopVisible_; }
  int Shows() const { return shows_; }

 private:
  std::string caption_, text_;
  std::vector<std::string> texts_;
  bool visible_ = false, okVisible_ = false, stopVisible_ = false, stopPressed_ = false;
  int shows_ = 0;
  std::string pressStopAt_;
};

}  // namespace platform
