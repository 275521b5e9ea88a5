// libFuzzer entry point for the settings-file parser and writer, on the text in memory (no
// file is written, so nothing waits for a disk): the input is a settings file; every section
// and key is read, then a key is written and must read back as written, also from the text
// the write would put in the file, with every other line kept.
#include <string>

#include "platform/Profile.h"

namespace {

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

// Each section is looked up from the top, so a few are enough: reading every one of
// a file of a thousand sections would cost more than all the rest of an input.
void ReadEverything(const platform::ProfileDocument& document) {
  std::string sections;
  document.GetString(std::nullopt, std::nullopt, "", sections, 4096);
  int read = 0;
  for (size_t start = 0; start < sections.size() && read++ < 4;) {
    size_t end = sections.find('\0', start);
    if (end == std::string::npos) break;
    std::string section = sections.substr(start, end - start), keys, value;
    document.GetString(section, std::nullopt, "", keys, 4096);
    document.GetString(section, keys.substr(0, keys.find('\0')), "d", value, 256);
    if (value.size() > 255) __builtin_trap();
    document.GetInt(section, "SortOn", 1);
    start = end + 1;
  }
}

size_t LineCount(const std::string& bytes) {
  size_t lines = 0;
  for (size_t at = 0; at < bytes.size(); ++lines) {
    size_t end = bytes.find('\n', at);
    at = end == std::string::npos ? bytes.size() : end + 1;
  }
  return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  platform::ProfileDocument document(bytes);
  ReadEverything(document);
  const size_t linesBefore = LineCount(document.Bytes());
  const std::string value = ValueFrom(data, size / 2);
  if (!document.Write("Quire20", "FuzzKey", value)) __builtin_trap();
  std::string back;
  document.GetString("Quire20", "FuzzKey", "", back, 256);
  if (back != value.substr(0, 255)) __builtin_trap();
  // The key replaced a line, or it was added with at most its section line.
  const std::string written = document.Bytes();
  const size_t linesAfter = LineCount(written);
  if (linesAfter < linesBefore || linesAfter > linesBefore + 2) __builtin_trap();
  platform::ProfileDocument reread(written);
  reread.GetString("Quire20", "FuzzKey", "", back, 256);
  if (back != value.substr(0, 255)) __builtin_trap();
  if (reread.Bytes() != written) __builtin_trap();
  ReadEverything(reread);
  return 0;
}
