/*
 * Each request is recorded before the answer queue is looked at, so a box that finds the queue
 * empty still appears among the texts a failing test prints.
 */
#include "support/ScriptedMessageBoxes.h"

namespace platform {

Answer ScriptedMessageBoxes::Ask(const MessageBoxRequest& request) {
  shown_.push_back(request);
  if (answers_.empty()) {
    ++unexpected_;
    return request.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
  }
  Answer answer = answers_.front();
  answers_.pop_front();
  return answer;
}

std::vector<std::string> ScriptedMessageBoxes::ShownTexts() const {
  std::vector<std::string> texts;
  for (const auto& r : shown_) texts.push_back(r.text);
  return texts;
}

void ScriptedMessageBoxes::Clear() {
  answers_.clear();
  shown_.clear();
  unexpected_ = 0;
}

}  // namespace platform
