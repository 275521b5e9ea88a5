#pragma once
// The one progress box that every long operation shares: a caption, a one-line text and an
// Ok button. The frame's CrierForm implements it; tests record what it showed.
#include <string>
#include <vector>

namespace platform {

class ProgressBox {
 public:
  virtual ~ProgressBox() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetText(const std::string& text) = 0;  // CrierBox; does not show the box
  virtual void Show() = 0;                            // modeless
  virtual void Hide() = 0;
  virtual bool IsVisible() const = 0;
  virtual void ShowOkButton() = 0;  // made visible when an operation ends
  // The box's button as Stop, for an operation that may be abandoned: made visible by
  // ShowStopButton, which also forgets an earlier press; hidden with the box.
  virtual void ShowStopButton() {}
  virtual bool StopPressed() const { return false; }
};

// Keeps the state and every text it was given, for tests and command-line runs.
class RecordingProgressBox : public ProgressBox {
 public:
  void SetCaption(const std::string& caption) override { caption_ = caption; }
  void SetText(const std::string& text) override { text_ = text; texts_.push_back(text); }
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
};

ProgressBox& CurrentProgressBox();
void SetProgressBox(ProgressBox* box);  // nullptr: a recording box

}  // namespace platform
