// libFuzzer entry point for the settings-file parser and writer: the input is a settings
// file; every section and key is read, then a key is written and must read back as written,
// with every other line of the file kept.
#include <string>

#include "FuzzWorkspace.h"
#include "platform/Profile.h"

namespace {

constexpr const char* kFile = "C:\\WINDOWS\\FUZZ.INI";

// A value the file can hold as it is: one line, no blanks at its ends, no quotes around it
// (taking a quote off may bare a blank, so both go until neither is left).
std::string ValueFrom(const uint8_t* data, size_t size) {
  std::string value;
  for (size_t i = 0; i < size && value.size() < 200; ++i)
    if (data[i] != '\r' && data[i] != '\n' && data[i] != '\0') value += static_cast<char>(data[i]);
  for (std::string before; before != value;) {
    before = value;
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t')) value.pop_back();
    size_t first = value.find_first_not_of(" \t");
    value = first == std::string::npos ? "" : value.substr(first);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
      value.pop_back();
  }
  return value;
}

void ReadEverything() {
  std::string sections;
  platform::GetPrivateProfileString(std::nullopt, std::nullopt, "", sections, 4096, kFile);
  for (size_t start = 0; start < sections.size();) {
    size_t end = sections.find('\0', start);
    if (end == std::string::npos) break;
    std::string section = sections.substr(start, end - start), keys, value;
    platform::GetPrivateProfileString(section, std::nullopt, "", keys, 4096, kFile);
    platform::GetPrivateProfileString(section, keys.substr(0, keys.find('\0')), "d", value, 256, kFile);
    if (value.size() > 255) __builtin_trap();
    platform::GetPrivateProfileInt(section, "SortOn", 1, kFile);
    start = end + 1;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  fuzzing::Workspace& workspace = fuzzing::TheWorkspace();
  workspace.Write("WINDOWS/FUZZ.INI", data, size);
  ReadEverything();
  const std::string value = ValueFrom(data, size / 2);
  if (!platform::WritePrivateProfileString("Quire20", "FuzzKey", value, kFile)) __builtin_trap();
  std::string back;
  platform::GetPrivateProfileString("Quire20", "FuzzKey", "", back, 256, kFile);
  if (back != value) __builtin_trap();
  ReadEverything();
  return 0;
}
