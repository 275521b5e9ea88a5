#include "platform/MessageBoxes.h"

namespace platform {

Answer CollectingMessageBoxes::Ask(const MessageBoxRequest& request) {
  shown_.push_back(request);
  return request.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

std::vector<std::string> CollectingMessageBoxes::ShownTexts() const {
  std::vector<std::string> texts;
  for (const auto& r : shown_) texts.push_back(r.text);
  return texts;
}

namespace {
MessageBoxes*& Installed() {
  static CollectingMessageBoxes fallback;
  static MessageBoxes* current = &fallback;
  return current;
}
}  // namespace

MessageBoxes& CurrentMessageBoxes() { return *Installed(); }

void SetMessageBoxes(MessageBoxes* boxes) {
  static CollectingMessageBoxes fallback;
  Installed() = boxes ? boxes : &fallback;
}

Answer MsgBox(const std::string& text, Buttons buttons, Icon icon, const std::string& title) {
  return CurrentMessageBoxes().Ask({text, buttons, icon, title, ""});
}

Answer MsgBoxWithDetail(const std::string& text, const std::string& detail, Buttons buttons, Icon icon) {
  return CurrentMessageBoxes().Ask({text, buttons, icon, kAppTitle, detail});
}

}  // namespace platform
