#pragma once
// The rest of the old profile module, beside the five routines of IniAccess.h: more routines
// over the registered private profile file, a registered section of Win.Ini, and the device
// lines of System.Ini. Nothing in the program calls them; they are kept, with their tests, for
// a caller that needs them, and built into a library of their own (quire_ini_module) that
// only the tests link.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/Drives.h"
#include "util/IniAccess.h"

// Key names in row 0 and their values in row 1, one column per key.
using IniKeyTable = std::array<std::vector<std::string>, 2>;

// --- the registered private profile file and section ---
bool IniGetBool(const std::string& key, bool defaultValue);
int16_t IniPutBool(const std::string& key, bool value);
int16_t IniClearValue(const std::string& key);
int16_t IniDeleteKey(const std::string& key);
// Removes the whole section, then forgets the section and the registration.
int16_t IniDeleteSection();
int16_t IniFlushFile();
// Every key name followed by a NUL, then one further NUL.
std::string IniGetKeyList();
int IniGetKeysAndValues(IniKeyTable& table);
// Every section name followed by a NUL, then one further NUL; two NULs when there is none.
std::string IniGetSectionList();
int IniGetSections(std::vector<std::string>& sections);
bool IniSectionExists();
// The generic read: with intFlagAndResult non-zero on entry it receives the integer value
// (intDefault when the key is missing); otherwise textResult receives the value when that is
// not empty. Both resolve filePath through the drives of the private file's registration.
void IniGenericGet(const std::string& section, const std::string& key, int16_t intDefault,
                   const std::string& textDefault, std::string& textResult, int16_t& intFlagAndResult,
                   const std::string& filePath);
// The generic write: one profile write, whatever is registered.
int16_t IniGenericPut(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& filePath);

// --- text routines ---
// "" for a comment line; otherwise cuts line at its first ";" (line itself is shortened)
// and returns it without trailing blanks.
std::string StripIniComment(std::string& line);
// The name after the last "\" (or after "d:"), upper-cased, without its extension on request.
std::string FileNameOfPath(const std::string& path, bool stripExtension);
// The directory part with trailing "\", upper-cased; the current directory when there is none.
std::string DirectoryOfPath(const platform::DriveTable& drives, const std::string& path);

// --- a registered section of Win.Ini ---
// Win.Ini resolves through a copy of drives, kept with the registration.
void RegisterWinIniSection(const std::string& section, const platform::DriveTable& drives);
std::string WinIniGetString(const std::string& key, const std::string& defaultValue);
int16_t WinIniGetInt(const std::string& key, int16_t defaultValue);
bool WinIniGetBool(const std::string& key, bool defaultValue);
int16_t WinIniPutString(const std::string& key, const std::string& value);
int16_t WinIniPutInt(const std::string& key, int16_t value);
int16_t WinIniPutBool(const std::string& key, bool value);
int16_t WinIniClearValue(const std::string& key);
int16_t WinIniDeleteKey(const std::string& key);
int16_t WinIniDeleteSection();
int16_t WinIniFlush();
std::string WinIniGetKeyList();
int WinIniGetKeysAndValues(IniKeyTable& table);
std::string WinIniGetSectionList();
int WinIniGetSections(std::vector<std::string>& sections);
bool WinIniSectionExists();
// Tells the other programs that a section of Win.Ini changed. Nothing listens on this
// platform; the hook (empty by default) lets a caller or a test see the announcement.
void AnnounceWinIniChange(const std::string& section);
void SetWinIniChangeHook(std::function<void(const std::string& section)> hook);

// --- the device= lines of [386ENH] in System.Ini (in the Windows directory of drives) ---
// Inserts "device=<device>" (and "    ;<comment>") after [386ENH], first backing the file up
// as System.<backupExtension> unless that is blank; true when the device is listed afterwards.
bool AddSystemDevice(platform::DriveTable& drives, const std::string& device, const std::string& comment,
                     const std::string& backupExtension);
// Drops the device's first line; true when the device is not listed afterwards.
bool RemoveSystemDevice(platform::DriveTable& drives, const std::string& device, const std::string& backupExtension);
int GetSystemDevices(platform::DriveTable& drives, std::vector<std::string>& devices);
bool SystemDeviceExists(platform::DriveTable& drives, const std::string& device);
void SetMatchWholeDeviceEntries(bool matchWhole);
