#pragma once
// Message boxes behind an interface: the GUI shows a QMessageBox, tests answer from a
// script and record what was shown, command-line runs collect the texts.
#include <deque>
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
};

class MessageBoxes {
 public:
  virtual ~MessageBoxes() = default;
  virtual Answer Ask(const MessageBoxRequest& request) = 0;
};

// Records every box and answers from a queue; with an empty queue it answers Ok (or No for
// a question) and counts the box as unexpected.
class ScriptedMessageBoxes : public MessageBoxes {
 public:
  Answer Ask(const MessageBoxRequest& request) override;
  void QueueAnswer(Answer answer) { answers_.push_back(answer); }
  const std::vector<MessageBoxRequest>& Shown() const { return shown_; }
  std::vector<std::string> ShownTexts() const;
  int Unexpected() const { return unexpected_; }
  size_t PendingAnswers() const { return answers_.size(); }
  void Clear();

 private:
  std::deque<Answer> answers_;
  std::vector<MessageBoxRequest> shown_;
  int unexpected_ = 0;
};

// The implementation in force (a ScriptedMessageBoxes that answers nothing until one is set).
MessageBoxes& CurrentMessageBoxes();
void SetMessageBoxes(MessageBoxes* boxes);

// Shows a box through the implementation in force.
Answer MsgBox(const std::string& text, Buttons buttons = Buttons::Ok, Icon icon = Icon::None,
              const std::string& title = kAppTitle);

}  // namespace platform
