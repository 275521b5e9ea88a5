#pragma once
// The message boxes of a test: every box is recorded and answered from a queue; with an empty
// queue it answers Ok (or No for a question) and counts the box as unexpected.
#include <deque>
#include <string>
#include <vector>

#include "platform/MessageBoxes.h"

namespace platform {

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

}  // namespace platform
