/*
 * Keeps two process-wide registrations and runs profile reads and writes against whichever one the
 * caller passes in. Each read or write first goes through Registered, which shows the group's own
 * error text and ends the call when nothing is registered. Only then does the platform's profile
 * call run, with the section, file and drives of that group.
 */
#include "util/IniRegistration.h"

#include <cctype>

#include "platform/MessageBoxes.h"
#include "util/IniAccess.h"

namespace ini {

Group& Private() {
  static Group group{"", "", false, "[Section] and FileName Not Registered in Private.Ini!", false};
  return group;
}

Group& WinIni() {
  static Group group{"", "Win.Ini", false, "[Section] Not Registered in Win.Ini!", true};
  return group;
}

std::function<void(const std::string&)>& WinIniChangeHook() {
  static std::function<void(const std::string&)> hook;
  return hook;
}

std::string RTrim(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

std::string Upper(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

namespace {

// Returns a reference so that SetIniErrorBoxes can assign the pointer through it; the boxes are
// not owned and must outlive their use here.
platform::MessageBoxes*& ErrorBoxes() {
  static platform::MessageBoxes* boxes = nullptr;
  return boxes;
}

platform::MessageBoxes& ShownErrorBoxes() {
  static platform::CollectingMessageBoxes collected;
  return ErrorBoxes() ? *ErrorBoxes() : collected;
}

}  // namespace

bool Registered(const Group& group) {
  if (group.registered) return true;
  platform::MsgBox(ShownErrorBoxes(), group.notRegisteredText, platform::Buttons::Ok, platform::Icon::Stop, "IniFile Logic Error");
  return false;
}

// An unregistered group gives "", not defaultValue, and so does a read that places no characters.
std::string GetString(const Group& group, const std::string& key, const std::string& defaultValue) {
  if (!Registered(group)) return "";
  std::string buffer;
  int placed = platform::GetPrivateProfileString(group.drives, group.section, key, defaultValue, buffer, kValueBuffer,
                                                 group.file);
  return placed > 0 ? buffer : "";
}

int16_t GetInt(const Group& group, const std::string& key, int16_t defaultValue) {
  if (!Registered(group)) return 0;
  return static_cast<int16_t>(
      platform::GetPrivateProfileInt(group.drives, group.section, key, defaultValue, group.file));
}

int16_t Put(const Group& group, const platform::ProfileText& key, const platform::ProfileText& value) {
  if (!Registered(group)) return 0;
  bool written = platform::WritePrivateProfileString(group.drives, group.section, key, value, group.file);
  // The hook is tested before the call because calling an empty std::function throws. Private()
  // creates its group with announces false, so its writes stay silent.
  if (group.announces && WinIniChangeHook()) WinIniChangeHook()(group.section);
  return written ? 1 : 0;
}

}  // namespace ini

void SetIniErrorBoxes(platform::MessageBoxes* boxes) { ini::ErrorBoxes() = boxes; }
