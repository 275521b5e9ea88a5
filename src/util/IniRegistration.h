#pragma once
// The registrations behind the profile routines: the private profile file with its section,
// and a section of Win.Ini. Shared by IniAccess (what the program uses) and IniModule (the
// rest of the old module).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Profile.h"

namespace ini {

inline constexpr int kValueBuffer = 256;
inline constexpr int kKeyListBuffer = 4096;

// One registration: the private file with its section, or a section of Win.Ini, with the
// drive table its file name resolves through (a copy of the registering run's table; it may
// gain the Windows directory's drive when a bare file name is resolved).
struct Group {
  std::string section;
  std::string file;
  bool registered = false;
  const char* notRegisteredText;
  bool announces;
  mutable platform::DriveTable drives{};
};

Group& Private();
Group& WinIni();

std::string RTrim(std::string text);
std::string Upper(std::string text);

// Shows the registration error and returns false when the group is not registered.
bool Registered(const Group& group);
std::string GetString(const Group& group, const std::string& key, const std::string& defaultValue);
int16_t GetInt(const Group& group, const std::string& key, int16_t defaultValue);
// One profile write in the group's section (a key NULL deletes the section, a value NULL the
// key); a Win.Ini write is announced.
int16_t Put(const Group& group, const platform::ProfileText& key, const platform::ProfileText& value);
// What a write to Win.Ini announces; empty unless the module's hook is set.
std::function<void(const std::string&)>& WinIniChangeHook();

}  // namespace ini
