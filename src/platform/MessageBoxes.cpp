/*
 * Turns message box calls into a MessageBoxRequest for whichever MessageBoxes it is given, and
 * supplies the one that records requests in order and answers at once.
 */
#include "platform/MessageBoxes.h"

namespace platform {

Answer CollectingMessageBoxes::Ask(const MessageBoxRequest& request) {
  shown_.push_back(request);
  // The unattended answer to a question is No, so code asking for consent does not get it.
  return request.buttons == Buttons::YesNo ? Answer::No : Answer::Ok;
}

std::vector<std::string> CollectingMessageBoxes::ShownTexts() const {
  std::vector<std::string> texts;
  for (const auto& r : shown_) texts.push_back(r.text);
  return texts;
}

Answer MsgBox(MessageBoxes& boxes, const std::string& text, Buttons buttons, Icon icon, const std::string& title) {
  return boxes.Ask({text, buttons, icon, title, ""});
}

Answer MsgBoxWithDetail(MessageBoxes& boxes, const std::string& text, const std::string& detail, Buttons buttons,
                        Icon icon) {
  return boxes.Ask({text, buttons, icon, kAppTitle, detail});
}

}  // namespace platform
