/*
 * Works on profile files in two ways. The private file and Win.Ini each have a registered group,
 * Private() and WinIni(), and most public routines only pass one of them to the shared helpers,
 * which read and write through the platform's profile calls; section names are instead picked from
 * the file's own lines. The System.Ini routines need no registration: they take the drive table
 * from the caller, read the file as lines, change these in memory, write them back and read the
 * file again to confirm the result.
 */
#include "util/IniModule.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/Profile.h"
#include "util/IniRegistration.h"
#include "util/PathHelpers.h"
#include "util/TextCompare.h"

using namespace ini;

namespace {



// False compares devices by file name alone, so "C:\WIN\VGA.386" equals "VGA.386"; true compares
// the whole upper-cased entry. The setting is shared by the whole process.
bool MatchWholeEntries = false;

// Empty parts are dropped, so the extra NUL that closes a list adds nothing: A NUL B NUL NUL gives
// A and B. Text after the last NUL is not taken, so a list must end in one.
std::vector<std::string> SplitAtNul(const std::string& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (size_t nul; (nul = list.find('\0', start)) != std::string::npos; start = nul + 1)
    if (nul > start) parts.push_back(list.substr(start, nul - start));
  return parts;
}

// The lines of a text file without their CR LF; false when it cannot be read.
bool ReadLines(const platform::DriveTable& drives, const std::string& dosPath, std::vector<std::string>& lines) {
  std::string bytes;
  try {
    bytes = platform::ReadWholeFile(drives, dosPath);
  } catch (const platform::FileError&) {
    return false;
  }
  // Cleared only after the read has worked; on failure the caller's lines stay as they were.
  lines.clear();
  for (size_t start = 0; start < bytes.size();) {
    // A last line without a line feed makes find return npos, which min turns into the size of the
    // text; start then passes the end and the loop stops. A file that ends in a line feed gives no
    // extra empty line.
    size_t end = std::min(bytes.find('\n', start), bytes.size());
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return true;
}

// Each line is written with CR LF, so a file read with bare line feeds, or without one at its end,
// comes back with CR LF throughout.
bool WriteLines(const platform::DriveTable& drives, const std::string& dosPath, const std::vector<std::string>& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  try {
    platform::WriteFileSafely(drives, dosPath, text);
    return true;
  } catch (const platform::FileError&) {
    return false;
  }
}

// Case and trailing blanks do not matter. The default goes through the same word test as a stored
// value, and a stored word outside the list, such as "2", gives false even when the default is
// true.
bool GetBool(const Group& group, const std::string& key, bool defaultValue) {
  std::string word = RTrim(Upper(GetString(group, key, defaultValue ? "true" : "false")));
  for (const char* yes : {"YES", "Y", "TRUE", "T", "ON", "1", "-1"})
    if (word == yes) return true;
  return false;
}

int16_t DeleteSection(Group& group) {
  // A null key with a null value stands for the whole section. This has to come before the
  // registration is cleared, because it needs the section name.
  int16_t result = Put(group, std::nullopt, std::nullopt);
  // The registration is dropped whatever the result was, so the group must be registered again
  // before its next use.
  if (group.registered) {
    group.section.clear();
    group.registered = false;
  }
  return result;
}

int16_t Flush(const Group& group) {
  if (!Registered(group)) return 0;
  // Three nulls are the profile call's way to ask for a flush instead of a write.
  const bool written = platform::WritePrivateProfileString(group.drives, std::nullopt, std::nullopt, std::nullopt,
                                                           group.file);
  return written ? 1 : 0;
}

std::string KeyList(const Group& group) {
  if (!Registered(group)) return "";
  std::string buffer;
  // A null key asks for the names of all keys in the section, separated by NULs.
  platform::GetPrivateProfileString(group.drives, group.section, std::nullopt, "", buffer, kKeyListBuffer, group.file);
  // The added NUL ends the last name for SplitAtNul, and makes the list of a registered group
  // never quite empty.
  return buffer + '\0';
}

// The two columns run in parallel: table[1][i] is the value of the key table[0][i]. The result is
// the number of keys, 0 without a registration.
int KeysAndValues(const Group& group, IniKeyTable& table) {
  table[0] = SplitAtNul(KeyList(group));
  table[1].clear();
  for (const auto& key : table[0]) table[1].push_back(GetString(group, key, ""));
  return static_cast<int>(table[0].size());
}

// A line counts as a section only if it starts with "[" and ends with "]". Lines [A] and [B] give
// A NUL B NUL NUL; a file without sections, or one that cannot be read, gives two NULs, and an
// unregistered group an empty string.
std::string SectionList(const Group& group) {
  if (!Registered(group)) return "";
  std::vector<std::string> lines;
  std::string list;
  try {
    if (ReadLines(group.drives, platform::ProfilePath(group.drives, group.file), lines))
      for (const auto& line : lines)
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') list += line.substr(1, line.size() - 2) + '\0';
  } catch (const platform::FileError&) {
    // No Windows directory: no sections.
  }
  return list.empty() ? std::string(2, '\0') : list + '\0';
}

int Sections(const Group& group, std::vector<std::string>& sections) {
  sections = SplitAtNul(SectionList(group));
  return static_cast<int>(sections.size());
}

// Case is ignored, as profile sections are found without regard to it. An unregistered group has
// no names to compare and gives false.
bool SectionExists(const Group& group) {
  std::vector<std::string> names = SplitAtNul(SectionList(group));
  return std::any_of(names.begin(), names.end(), [&](const std::string& n) { return EqualsNoCase(n, group.section); });
}

}  // namespace

// --- the private profile file ---


bool IniGetBool(const std::string& key, bool defaultValue) { return GetBool(Private(), key, defaultValue); }
int16_t IniPutBool(const std::string& key, bool value) { return IniPutString(key, value ? "true" : "false"); }
int16_t IniClearValue(const std::string& key) { return Put(Private(), key, ""); }
int16_t IniDeleteKey(const std::string& key) { return Put(Private(), key, std::nullopt); }
int16_t IniDeleteSection() { return DeleteSection(Private()); }
int16_t IniFlushFile() { return Flush(Private()); }
std::string IniGetKeyList() { return KeyList(Private()); }
int IniGetKeysAndValues(IniKeyTable& table) { return KeysAndValues(Private(), table); }
std::string IniGetSectionList() { return SectionList(Private()); }
int IniGetSections(std::vector<std::string>& sections) { return Sections(Private(), sections); }
bool IniSectionExists() { return SectionExists(Private()); }

void IniGenericGet(const std::string& section, const std::string& key, int16_t intDefault,
                   const std::string& textDefault, std::string& textResult, int16_t& intFlagAndResult,
                   const std::string& filePath) {
  // Only the drive table comes from the registration; section, key and file are the caller's.
  // Without a registration both results stay unchanged.
  if (!Registered(Private())) return;
  // The flag is input and output at once: nonzero asks for a number, which then replaces it, and
  // zero asks for text. A number read as 0 therefore turns the next call with the same variable
  // into a text read, so set the flag before each call.
  if (intFlagAndResult != 0) {
    intFlagAndResult =
        static_cast<int16_t>(platform::GetPrivateProfileInt(Private().drives, section, key, intDefault, filePath));
    return;
  }
  std::string buffer;
  const int placed =
      platform::GetPrivateProfileString(Private().drives, section, key, textDefault, buffer, kValueBuffer, filePath);
  // An empty text leaves textResult as the caller had it.
  if (placed > 0)
    textResult = buffer;
}

int16_t IniGenericPut(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& filePath) {
  return platform::WritePrivateProfileString(Private().drives, section, key, value, filePath) ? 1 : 0;
}

// --- text routines ---

std::string StripIniComment(std::string& line) {
  if (!line.empty() && line[0] == ';') return "";
  size_t semicolon = line.find(';');
  // This shortens the caller's string too: "VGA.386    ;note" becomes "VGA.386    " there, while
  // the returned text also loses the blanks.
  if (semicolon != std::string::npos) line.erase(semicolon);
  return RTrim(line);
}

// Both "C:\WIN\vga.386" and "C:vga.386" give "VGA.386". Stripping cuts at the first dot, so
// "a.b.c" gives "A".
std::string FileNameOfPath(const std::string& path, bool stripExtension) {
  size_t backslash = path.rfind('\\');
  std::string name = backslash != std::string::npos            ? path.substr(backslash + 1)
                     : path.size() >= 2 && path[1] == ':' ? path.substr(2)
                                                                : path;
  if (stripExtension) name = name.substr(0, name.find('.'));
  return Upper(name);
}

namespace {

// When the drive's current directory cannot be found, its root stands in, for example "D:\".
std::string CurrentDirectoryOf(const platform::DriveTable& drives, char letter) {
  try {
    return platform::CurrentDirectoryOfDrive(drives, letter);
  } catch (const platform::FileError&) {
    return std::string(1, letter) + ":\\";
  }
}

// The drive the program stands on: C: when it is mapped, else the first drive of the table.
char CurrentDrive(const platform::DriveTable& drives) {
  // An empty table also answers C, which keeps front() from being called on an empty list.
  if (drives.Find('C') || drives.Mappings().empty()) return 'C';
  return drives.Mappings().front().letter;
}

}  // namespace

// "c:\win\vga.386" gives "C:\WIN\", "d:x.txt" the current directory of D:, and a bare name that of
// the drive chosen by CurrentDrive. The result is in upper case and ends in a backslash.
std::string DirectoryOfPath(const platform::DriveTable& drives, const std::string& path) {
  size_t backslash = path.rfind('\\');
  std::string directory = backslash != std::string::npos      ? path.substr(0, backslash + 1)
                          : path.size() >= 2 && path[1] == ':' ? CurrentDirectoryOf(drives, path[0])
                                                               : CurrentDirectoryOf(drives, CurrentDrive(drives));
  return Upper(AddBackslash(directory));
}

// --- Win.Ini ---

void RegisterWinIniSection(const std::string& section, const platform::DriveTable& drives) {
  WinIni().section = RTrim(section);
  WinIni().drives = drives;
  WinIni().registered = true;
}

std::string WinIniGetString(const std::string& key, const std::string& defaultValue) {
  return GetString(WinIni(), key, defaultValue);
}
int16_t WinIniGetInt(const std::string& key, int16_t defaultValue) { return GetInt(WinIni(), key, defaultValue); }
bool WinIniGetBool(const std::string& key, bool defaultValue) { return GetBool(WinIni(), key, defaultValue); }
int16_t WinIniPutString(const std::string& key, const std::string& value) { return Put(WinIni(), key, value); }
int16_t WinIniPutInt(const std::string& key, int16_t value) { return Put(WinIni(), key, std::to_string(value)); }
int16_t WinIniPutBool(const std::string& key, bool value) { return WinIniPutString(key, value ? "true" : "false"); }
int16_t WinIniClearValue(const std::string& key) { return Put(WinIni(), key, ""); }
int16_t WinIniDeleteKey(const std::string& key) { return Put(WinIni(), key, std::nullopt); }
int16_t WinIniDeleteSection() { return DeleteSection(WinIni()); }
int16_t WinIniFlush() { return Flush(WinIni()); }
std::string WinIniGetKeyList() { return KeyList(WinIni()); }
int WinIniGetKeysAndValues(IniKeyTable& table) { return KeysAndValues(WinIni(), table); }
std::string WinIniGetSectionList() { return SectionList(WinIni()); }
int WinIniGetSections(std::vector<std::string>& sections) { return Sections(WinIni(), sections); }
bool WinIniSectionExists() { return SectionExists(WinIni()); }

void AnnounceWinIniChange(const std::string& section) {
  // Calling an empty std::function would throw, so without a hook the announcement does nothing.
  if (WinIniChangeHook()) WinIniChangeHook()(section);
}

void SetWinIniChangeHook(std::function<void(const std::string& section)> hook) {
  WinIniChangeHook() = std::move(hook);
}

// --- System.Ini ---

namespace {

std::string WindowsDirectory(platform::DriveTable& drives) { return RemoveBackslash(GetWindowsDirectoryPath(drives)); }

// The device of a "device=" line, upper-cased, without its comment.
std::optional<std::string> DeviceOf(const std::string& line) {
  std::string text = Upper(RTrim(line));
  // The key must open the line and touch its equals sign: "device=*vpicd    ;timer" gives
  // "*VPICD", while "device = x" is no device line.
  if (text.compare(0, 7, "DEVICE=") != 0) return std::nullopt;
  text.erase(0, 7);
  return StripIniComment(text);
}

// Callers pass upper-cased text, because the whole-entry mode returns it unchanged and the
// comparison itself is exact.
std::string Comparable(const std::string& device) {
  return MatchWholeEntries ? device : FileNameOfPath(device, false);
}

bool IsBlank(const std::string& text) { return RTrim(text).empty(); }

// Reads System.Ini, after copying it to System.<extension> unless the extension is blank.
bool BackUpAndRead(platform::DriveTable& drives, const std::string& backupExtension, std::vector<std::string>& lines) {
  // The backup comes first: a FileError from the copy gives false, and the callers stop before
  // they change System.Ini. The extension "bak" makes System.bak.
  try {
    std::string file = WindowsDirectory(drives) + "\\System.Ini";
    if (!IsBlank(backupExtension))
      platform::CopyFileSafely(drives, file, WindowsDirectory(drives) + "\\System." + backupExtension);
    return ReadLines(drives, file, lines);
  } catch (const platform::FileError&) {
    return false;
  }
}

bool WriteSystemIni(platform::DriveTable& drives, const std::vector<std::string>& lines) {
  try {
    // WriteLines handles its own file errors; the catch here is for the lookup of the Windows
    // directory.
    return WriteLines(drives, WindowsDirectory(drives) + "\\System.Ini", lines);
  } catch (const platform::FileError&) {
    return false;
  }
}

}  // namespace

int GetSystemDevices(platform::DriveTable& drives, std::vector<std::string>& devices) {
  // Emptied before the read, so a failure leaves an empty list to go with the count 0.
  devices.clear();
  std::vector<std::string> lines;
  try {
    if (!ReadLines(drives, WindowsDirectory(drives) + "\\System.Ini", lines)) return 0;
  } catch (const platform::FileError&) {
    return 0;
  }
  for (const auto& line : lines)
    if (auto device = DeviceOf(line)) devices.push_back(*device);
  return static_cast<int>(devices.size());
}

// A System.Ini that cannot be read gives no devices, so the answer is then false.
bool SystemDeviceExists(platform::DriveTable& drives, const std::string& device) {
  // Both sides are reduced alike, so a device given with its path is found too.
  std::string wanted = Comparable(Upper(RTrim(device)));
  std::vector<std::string> devices;
  GetSystemDevices(drives, devices);
  return std::any_of(devices.begin(), devices.end(), [&](const std::string& d) { return Comparable(d) == wanted; });
}

void SetMatchWholeDeviceEntries(bool matchWhole) { MatchWholeEntries = matchWhole; }

bool AddSystemDevice(platform::DriveTable& drives, const std::string& device, const std::string& comment,
                     const std::string& backupExtension) {
  std::vector<std::string> lines;
  if (!BackUpAndRead(drives, backupExtension, lines)) return false;
  auto section = std::find_if(lines.begin(), lines.end(),
                              [](const std::string& l) { return Upper(RTrim(l)) == "[386ENH]"; });
  // The new line goes directly below the header, ahead of the section's other entries. Without a
  // [386Enh] section nothing is inserted, and the result then only tells whether the device was
  // listed already.
  if (section != lines.end()) {
    std::string line = "device=" + RTrim(device);
    // A comment gives, for example, "device=vga.386    ;note"; DeviceOf cuts it off again when the
    // line is read.
    if (!IsBlank(comment)) line += "    ;" + comment;
    lines.insert(section + 1, line);
  }
  if (!WriteSystemIni(drives, lines)) return false;
  // Success is judged by reading the written file again.
  return SystemDeviceExists(drives, device);
}

bool RemoveSystemDevice(platform::DriveTable& drives, const std::string& device, const std::string& backupExtension) {
  std::vector<std::string> lines;
  if (!BackUpAndRead(drives, backupExtension, lines)) return false;
  bool matchWhole = MatchWholeEntries;
  // Presence is tested by file name alone, whatever the mode. The caller's mode is put back before
  // the line to erase is searched for, so that search follows it.
  MatchWholeEntries = false;
  bool present = SystemDeviceExists(drives, device);
  MatchWholeEntries = matchWhole;
  // A device that is not listed counts as removed; System.Ini is not rewritten, though a requested
  // backup has been made by now.
  if (!present) return true;
  std::string wanted = Comparable(Upper(RTrim(device)));
  auto line = std::find_if(lines.begin(), lines.end(), [&](const std::string& l) {
    auto listed = DeviceOf(l);
    return listed && Comparable(*listed) == wanted;
  });
  if (line != lines.end()) lines.erase(line);
  if (!WriteSystemIni(drives, lines)) return false;
  // Only the first matching line was erased, so a device listed twice is still found here and the
  // result is false.
  return !SystemDeviceExists(drives, device);
}
