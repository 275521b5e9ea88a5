#pragma once
// Profile routines over one registered private profile file and section (so callers name
// only the key), a registered Win.Ini section, and the device lines of System.Ini.
#include <cstdint>
#include <string>

void RegisterIniFile(const std::string& section, const std::string& filePath);
std::string IniGetString(const std::string& key, const std::string& defaultValue);
int16_t IniGetInt(const std::string& key, int16_t defaultValue);
int16_t IniPutString(const std::string& key, const std::string& value);
int16_t IniPutInt(const std::string& key, int16_t value);
// The rest of the module (IniGetBool, IniPutBool, IniClearValue, IniDeleteKey, ...) is
// declared below this line by the module's implementation.
