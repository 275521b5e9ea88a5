#pragma once
// Message boxes behind an interface: the GUI shows a QMessageBox, tests answer from a
// script and record what was shown, command-line runs collect the texts.
#include <string>
#include <vector>

namespace platform {

inline constexpr const char* kAppTitle = "Quire 2.0";

enum class Buttons { Ok, YesNo };
enum class Icon { None, Stop, Exclamation, Information };
enum class Answer { Ok, Yes, No };

struct MessageBoxRequest {
  std::string text;
  Buttons buttons = Buttons::Ok;
  Icon icon = Icon::None;
  std::string title = kAppTitle;
  std::string detail{};  // what to do about it, shown under the text ("" for none)
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer Ask(const MessageBoxRequest& request) = 0;
};

// Records every box and answers without asking: Ok, or No to a question. Command-line runs
// collect the texts this way; it is also what a run shows until it is given other boxes.
class CollectingMessageBoxes : public MessageBoxes {
 public:
  Answer Ask(const MessageBoxRequest& request) override;
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  std::vector<std::string> ShownTexts() const;
  void Clear() { shown_.clear(); }

 private:
  std::vector<MessageBoxRequest> shown_;
};

// Shows a box through the given boxes (the run's, or those handed to the routine).
Answer MsgBox(MessageBoxes& boxes, const std::string& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const std::string& title = kAppTitle);
// The same with a line under the text that says what to do (or why).
Answer MsgBoxWithDetail(MessageBoxes& boxes, const std::string& text, const std::string& detail,
                        Buttons buttons = Buttons::Ok, Icon icon = Icon::None);

}  // namespace platform
