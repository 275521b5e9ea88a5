// The search dialog's checks of its date boxes, which tell the user of a date they cannot
// read; the search itself shows no box.
#include <cstdint>
#include <string>

#include "filelist/Searching.h"
#include "platform/MessageBoxes.h"

DateBox CheckDateBoxesOnOk(std::string& after, std::string& before, platform::MessageBoxes& boxes) {
  if (CheckDateBox(after, boxes)) return DateBox::After;
  if (CheckDateBox(before, boxes)) return DateBox::Before;
  return DateBox::None;
}

bool CheckDateBox(std::string& text, platform::MessageBoxes& boxes) {
  int32_t ignored = 0;
  if (text.empty() || ParseSearchDate(text, ignored)) return false;
  platform::MsgBoxWithDetail(boxes, kNotDateFormat, kDateForms);
  text.clear();
  return true;
}
