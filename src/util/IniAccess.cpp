/*
 * Binds the routines that take only a key to the one registration behind Private(); finding and
 * writing values is left to the shared ini functions.
 */
#include "util/IniAccess.h"

#include "util/IniRegistration.h"

using ini::Private;

bool IniFileRegistered() { return Private().registered; }

// A second call replaces the first registration. Trailing blanks of the section and the path are
// cut.
void RegisterIniFile(const std::string& section, const std::string& filePath, const platform::DriveTable& drives) {
  Private().section = ini::RTrim(section);
  Private().file = ini::RTrim(filePath);
  Private().drives = drives;
  Private().registered = true;
}

std::string IniGetString(const std::string& key, const std::string& defaultValue) {
  return ini::GetString(Private(), key, defaultValue);
}
int16_t IniGetInt(const std::string& key, int16_t defaultValue) { return ini::GetInt(Private(), key, defaultValue); }
int16_t IniPutString(const std::string& key, const std::string& value) { return ini::Put(Private(), key, value); }
int16_t IniPutInt(const std::string& key, int16_t value) { return ini::Put(Private(), key, std::to_string(value)); }
