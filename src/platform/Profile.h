#pragma once
// The Kernel profile functions over INI files, with the Windows semantics: sections and keys
// matched without regard to case, blanks around "=" and at the ends of lines ignored, one pair
// of quotes around a value removed, values cut to the caller's buffer. A write keeps every
// other line as it was (comments, garbage and all), ends every line with CR LF and either
// completes or leaves the old file untouched. File names are DOS paths; a bare name such as
// "Win.Ini" lies in the Windows directory. Every routine that reaches a file takes the drive
// table its names resolve through (a bare name may add the Windows directory's drive to it).
#include <optional>
#include <string>
#include <vector>

#include "platform/Drives.h"

namespace platform {

// std::nullopt stands for the NULL pointer of the Windows functions.
using ProfileText = std::optional<std::string>;

// Places at most size - 1 characters in result and returns how many it placed.
// - section and key given: the key's value, or the default when file, section or key is
//   missing.
// - key NULL: the section's key names, each followed by a NUL.
// - section NULL: the file's section names, each followed by a NUL.
// A list that does not fit is cut and ends with a NUL.
int GetPrivateProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                            const std::string& defaultValue, std::string& result, int size,
                            const std::string& fileName);

// The value read as a signed decimal integer ("-1" is -1, "12abc" is 12, "abc" is 0); the
// default when the key is missing or its value is empty.
int GetPrivateProfileInt(DriveTable& drives, const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName);

// - all three given: replaces the key's line in place, else adds the key at the end of its
//   section, else adds the section at the end of the file (created when missing).
// - value NULL: deletes the key's line. key NULL: deletes the section with all its lines.
// - section, key and value NULL: flushes (nothing is cached, so nothing to do).
// Returns false when nothing was written because of an error; the old file is kept then.
// Texts with a line break are refused: they would split into lines of their own.
// Each write changes its one key as the Windows function did, so that two programs writing
// the same file keep each other's keys: under an exclusive lock on "NAME.lock" beside the
// file it reads the file again, changes that key, and renames the new file over the old.
// A name that is a symbolic link writes the file the link names; a replaced file keeps its
// mode and owner, a new one is readable by its owner only.
bool WritePrivateProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                               const ProfileText& value, const std::string& fileName);

// A profile file's text in memory, with the same reads and changes as the functions above
// (what they do between reading the file and writing it), and no file.
class ProfileDocument {
 public:
  explicit ProfileDocument(const std::string& bytes);
  int GetString(const ProfileText& section, const ProfileText& key, const std::string& defaultValue,
                std::string& result, int size) const;
  int GetInt(const std::string& section, const std::string& key, int defaultValue) const;
  // False for what WritePrivateProfileString refuses; the text is unchanged then.
  bool Write(const ProfileText& section, const ProfileText& key, const ProfileText& value);
  // Every line followed by CR LF, as a write puts it in the file.
  std::string Bytes() const;

 private:
  std::vector<std::string> lines_;
};

// The settings file of a session: read once when the session begins and then kept while the
// file stays the same (device, inode, size and time), so reading a key costs no read of the
// file. Returns the reason when the file exists but cannot be read (a read error, a
// directory, more than 1 MB): then no value of it is read and nothing is written to it until
// the next session begins, so the defaults in use never replace what it holds.
std::optional<std::string> BeginProfileSession(DriveTable& drives, const std::string& fileName);
// Whether the session's file could not be read when it began.
bool ProfileSessionUnreadable();
// Why the last profile write failed.
std::string LastProfileFailure();

// The same on Win.Ini in the Windows directory.
int GetProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                     const std::string& defaultValue, std::string& result, int size);
int GetProfileInt(DriveTable& drives, const std::string& section, const std::string& key, int defaultValue);
bool WriteProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                        const ProfileText& value);

// The full DOS path a profile function works on for fileName.
std::string ProfilePath(DriveTable& drives, const std::string& fileName);

}  // namespace platform
