#pragma once
// The progress box that every long operation of a run shares (RunContext::Progress): a
// caption, a one-line text and an Ok button. The frame's CrierForm implements it; tests record
// what it showed.
#include <string>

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

// Shows nothing and keeps only whether it is up: the box of a run until one is set, and the
// box of command-line runs.
class HiddenProgressBox : public ProgressBox {
 public:
  void SetCaption(const std::string&) override {}
  void SetText(const std::string&) override {}
  void Show() override { visible_ = true; }
  void Hide() override { visible_ = false; }
  bool IsVisible() const override { return visible_; }
  void ShowOkButton() override {}

 private:
  bool visible_ = false;
};

}  // namespace platform
