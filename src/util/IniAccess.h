#pragma once
// The profile routines the program uses: one registered private profile file and section, so
// that callers name only the key. The frame registers the settings file once, and the windows
// read and write their keys by name. A read is answered from the copy of the settings file
// that the platform's profile session keeps while the file on disk stays the same (a changed
// file is read again); a write goes to the file at once and changes its one key. Without a
// registration the routines show the registration error and touch no file.
//
// The other routines of the old module (a registered Win.Ini section, System.Ini's device
// lines, key and section lists, text helpers) are in IniModule.h: nothing in the program
// calls them, and they are built only into the library of their tests.
#include <cstdint>
#include <string>

namespace platform {
class DriveTable;
class MessageBoxes;
}  // namespace platform

// The file name resolves through a copy of drives, kept with the registration.
void RegisterIniFile(const std::string& section, const std::string& filePath, const platform::DriveTable& drives);
// True once a settings file is registered: lets a window that may run without the frame's
// start (a test's) skip its keys instead of showing the registration error.
bool IniFileRegistered();
// Where the registration error is shown. Like the registration it belongs to the process, not
// to a run: the frame gives its boxes once at its start, a test its scripted ones; boxes that
// only collect the texts until then.
void SetIniErrorBoxes(platform::MessageBoxes* boxes);  // nullptr: collecting boxes
std::string IniGetString(const std::string& key, const std::string& defaultValue);
int16_t IniGetInt(const std::string& key, int16_t defaultValue);
int16_t IniPutString(const std::string& key, const std::string& value);
int16_t IniPutInt(const std::string& key, int16_t value);
