/*
 * Reads and changes INI files as lists of lines, so that lines a change does not touch keep their
 * text. A read resolves the name, takes the lines from the disk or the session's copy, finds
 * section and key and cuts the value to the caller's size. A write takes a lock, reads the file
 * afresh, edits the lines and swaps a complete new file into place. Both consult one process-wide
 * session, started by BeginProfileSession, which spares repeated reads and blocks a file that
 * could not be read. ProfileDocument applies the same edits to text in memory.
 */
#include "platform/Profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <functional>
#include <random>
#include <string_view>
#include <vector>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/HostCalls.h"
#include "platform/SystemServices.h"
#include "platform/Temporaries.h"

namespace platform {
namespace {

using Lines = std::vector<std::string>;

// Strips spaces and tabs only; a text of nothing else gives the empty string.
std::string Trim(std::string_view text) {
  size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(" \t");
  return std::string(text.substr(first, last - first + 1));
}

bool EqualNoCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // tolower is undefined for negative values other than EOF and char may be signed, hence
           // the casts.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The name of a section line "[name]"; text after the "]" is ignored.
std::optional<std::string> SectionOf(const std::string& line) {
  std::string text = Trim(line);
  if (text.empty() || text[0] != '[') return std::nullopt;
  size_t close = text.find(']');
  // A "[" that is never closed makes no header, and KeyOf rejects the line too, so it neither ends
  // a section nor holds a key.
  if (close == std::string::npos) return std::nullopt;
  // In "[Fonts] x" the "]" is at 6, so 5 characters from position 1 give "Fonts".
  return Trim(std::string_view(text).substr(1, close - 1));
}

struct KeyLine {
  std::string key, value;
};

// A "key = value" line; comments, section lines and lines without "=" are none.
std::optional<KeyLine> KeyOf(const std::string& line) {
  std::string text = Trim(line);
  if (text.empty() || text[0] == ';' || text[0] == '[') return std::nullopt;
  // The first "=" divides the line: "a = b=c" has the key "a" and the value "b=c".
  size_t equals = text.find('=');
  if (equals == std::string::npos) return std::nullopt;
  std::string_view view(text);
  return KeyLine{Trim(view.substr(0, equals)), Trim(view.substr(equals + 1))};
}

// The value arrives trimmed, so quotes are what preserves blanks at its ends. A lone quote or an
// unequal pair stays as it is.
std::string Unquote(const std::string& value) {
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

// The section's header line and the line after its last one.
struct Span {
  size_t header, end;
};

// The first section of that name wins. Its body runs from header + 1 up to but not including end,
// and is empty when another header follows at once.
std::optional<Span> FindSection(const Lines& lines, const std::string& name) {
  std::string wanted = Trim(name);
  for (size_t i = 0; i < lines.size(); ++i) {
    auto found = SectionOf(lines[i]);
    if (!found || !EqualNoCase(*found, wanted)) continue;
    size_t end = i + 1;
    while (end < lines.size() && !SectionOf(lines[end])) ++end;
    return Span{i, end};
  }
  return std::nullopt;
}

// The index counts from the start of the file, not of the section, so callers can assign or erase
// at it directly. Of duplicate keys the first is found.
std::optional<size_t> FindKey(const Lines& lines, const Span& span, const std::string& key) {
  std::string wanted = Trim(key);
  for (size_t i = span.header + 1; i < span.end; ++i) {
    auto line = KeyOf(lines[i]);
    if (line && EqualNoCase(line->key, wanted)) return i;
  }
  return std::nullopt;
}

// Splits at LF and drops one CR before it, so both kinds of line ending read alike. "a\r\nb\r\n"
// gives "a" and "b": a final line break adds no empty line, so reading and writing again does not
// make the file grow.
Lines SplitLines(const std::string& bytes) {
  Lines lines;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// Missing is kept apart from Failed because a write may create a missing file but must leave a
// failed one alone.
enum class Load { Ok, Missing, Failed };

// A file beyond this is no settings file: reading it would only eat memory.
constexpr int64_t kMaxProfileBytes = 1 << 20;

// A file renamed into place has another inode; one rewritten in place shows by its size or its
// modification time.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec;
}

// The file of the running session, read once and kept while it stays the same file.
struct Session {
  std::string path;  // as ProfilePath gives it
  // Set by BeginProfileSession and cleared when the next session begins; until then LoadLines
  // fails for this file without touching the disk.
  bool unreadable = false;
  // lines and identity may be used only while this is true.
  bool loaded = false;
  struct stat identity {};
  Lines lines;
};

Session& CurrentSession() {
  static Session session;
  return session;
}

// A later success does not clear this text.
std::string& LastFailure() {
  static std::string text;
  return text;
}

// An empty path means that no session has begun.
bool InSession(const std::string& path) {
  const Session& session = CurrentSession();
  return !session.path.empty() && EqualNoCase(session.path, path);
}

// True with the file's identity when it exists; a file that is no regular file of a sane
// size fails with the reason.
Load StatProfile(const DriveTable& drives, const std::string& path, struct stat& st, std::string& problem) {
  std::string host = drives.DosToHost(path);
  if (!host::Stat(host, st)) return Load::Missing;  // the read tells why
  if (S_ISDIR(st.st_mode)) problem = "it is a directory";
  else if (!S_ISREG(st.st_mode)) problem = "it is not a regular file";
  else if (st.st_size > kMaxProfileBytes) problem = "it is larger than 1 MB";
  return problem.empty() ? Load::Ok : Load::Failed;
}

Load ReadProfile(const DriveTable& drives, const std::string& path, Lines& lines, struct stat& st,
                 std::string& problem) {
  try {
    // The status is taken before the read. If the file changes in between, the older identity is
    // kept with the lines, so the next comparison fails and the file is read again.
    if (StatProfile(drives, path, st, problem) == Load::Failed) return Load::Failed;
    lines = SplitLines(ReadWholeFile(drives, path));
    return Load::Ok;
  } catch (const FileError& e) {
    if (e.Number() == ERR_FILE_NOT_FOUND) return Load::Missing;
    problem = e.what();
    return Load::Failed;
  }
}

bool SessionCopyCurrent(const DriveTable& drives, const Session& session) {
  if (!session.loaded) return false;
  struct stat st;
  try {
    return host::Stat(drives.DosToHost(session.path), st) && SameFile(st, session.identity);
  } catch (const FileError&) {
    // A path that no longer resolves counts as changed; the caller then goes to the disk and gets
    // the reason there.
    return false;
  }
}

// lines is filled only on Ok, so a reader that ignores the result searches an empty list and ends
// with its default.
Load LoadLines(DriveTable& drives, const std::string& fileName, Lines& lines, std::string* problem = nullptr) {
  std::string path = ProfilePath(drives, fileName);
  Session& session = CurrentSession();
  bool inSession = InSession(path);
  // Tested before anything else: even if the file has become readable since, this session does not
  // mix its values with the defaults already in use.
  if (inSession && session.unreadable) return Load::Failed;
  if (inSession && SessionCopyCurrent(drives, session)) {
    lines = session.lines;
    return Load::Ok;
  }
  std::string reason;
  struct stat st {};
  Load result = ReadProfile(drives, path, lines, st, reason);
  if (problem) *problem = reason;
  if (inSession) {
    session.loaded = result == Load::Ok;
    // After a missing or failed read the copy stays disabled, so old values are not served for a
    // file that has gone.
    if (session.loaded) session.lines = lines, session.identity = st;
  }
  return result;
}

// The file a settings name stands for: a symbolic link is followed to the file it names
// (which need not exist yet), so a write replaces that file and the link stays.
std::string FollowLinks(std::string host) {
  // The limit turns a loop, such as two links that name each other, into ELOOP.
  for (int hop = 0; hop < 40; ++hop) {
    struct stat st;
    if (::lstat(host.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return host;
    // Some file systems report a link size of 0; PATH_MAX then gives readlink room.
    std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : PATH_MAX), '\0');
    ssize_t got = ::readlink(host.c_str(), link.data(), link.size());
    if (got < 0) return host;
    link.resize(static_cast<size_t>(got));
    // A relative link counts from the link's own directory: "/a/win.ini" naming "b/x.ini" becomes
    // "/a/b/x.ini".
    host = link[0] == '/' ? link : host.substr(0, host.find_last_of('/') + 1) + link;
  }
  ThrowErrno(ELOOP);
}

// An exclusive lock on "NAME.lock" beside the file, held while a write re-reads the file,
// changes its key and puts the new file in place: two instances that write at the same
// time each keep the other's keys. The lock file stays (removing it would race).
class WriteLock {
 public:
  explicit WriteLock(const std::string& target) {
    fd_ = host::Open(target + ".lock", O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd_ < 0) ThrowErrnoForPath(errno, target);
    while (::flock(fd_, LOCK_EX) != 0) {
      // A signal only interrupts the wait for the other holder, so the wait goes on.
      if (errno == EINTR) continue;
      int err = errno;
      // No destructor runs for a constructor that throws, so the descriptor is closed here. errno
      // is saved first because closing may change it.
      host::CloseUnchecked(fd_);
      ThrowErrno(err);
    }
  }
  ~WriteLock() { host::CloseUnchecked(fd_); }
  WriteLock(const WriteLock&) = delete;
  WriteLock& operator=(const WriteLock&) = delete;

 private:
  int fd_ = -1;
};

void WriteAll(int fd, const std::string& text) {
  for (size_t done = 0; done < text.size();) {
    ssize_t put = host::WriteAt(fd, text.data() + done, text.size() - done, static_cast<int64_t>(done));
    // A write may take fewer bytes than offered, and the loop continues from done. Zero bytes is
    // treated as a full disk, since the loop would otherwise never end.
    if (put <= 0) ThrowErrno(put < 0 ? errno : ENOSPC);
    done += static_cast<size_t>(put);
  }
}

// A new file of the same directory, mode and (where this process may give it) owner as the
// one it replaces; a settings file that is new is the user's alone.
int CreateReplacement(const std::string& target, std::string& temporary) {
  static std::minstd_rand engine{std::random_device{}()};
  struct stat old;
  const bool replacing = host::Stat(target, old) && S_ISREG(old.st_mode);
  // A rename replaces a file in one step only within one file system, so the temporary file lies
  // beside the target.
  const std::string dir = target.substr(0, target.find_last_of('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    // The number lies between 10000 and 99999. O_EXCL makes a name already taken fail with EEXIST,
    // and the next attempt draws another.
    temporary = dir + OwnedTemporaryName("~qr", static_cast<long>(10000 + engine() % 90000));
    int fd = host::Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0 && errno == EEXIST) continue;
    if (fd < 0) ThrowErrnoForPath(errno, temporary);
    if (replacing) {
      // Owner before mode, because a change of owner can clear the set-user-ID and set-group-ID
      // bits. A refused change of owner is passed over.
      if (old.st_uid != ::geteuid() || old.st_gid != ::getegid()) (void)::fchown(fd, old.st_uid, old.st_gid);
      ::fchmod(fd, old.st_mode & 07777);
    }
    return fd;
  }
  ThrowError(ERR_TOO_MANY_FILES);
}

// Makes text the whole content of target: written beside it, synced, renamed over it.
void ReplaceFile(const std::string& target, const std::string& text) {
  std::string temporary;
  int fd = CreateReplacement(target, temporary);
  try {
    WriteAll(fd, text);
    // The content must reach the disk before the rename does, or a crash could leave the target's
    // name on an incomplete file.
    if (host::Fsync(fd) != 0) ThrowErrno(errno);
    int closing = fd;
    // Cleared before closing, so the handler below does not close the same number again when the
    // close fails.
    fd = -1;
    if (host::Close(closing) != 0) ThrowErrno(errno);
    if (host::Rename(temporary, target) != 0) ThrowErrnoForPath(errno, target);
  } catch (...) {
    if (fd >= 0) host::CloseUnchecked(fd);
    host::Unlink(temporary);
    throw;
  }
  const std::string dir = target.substr(0, target.find_last_of('/') + 1);
  // The rename is a change to the directory, which needs a sync of its own to outlast a power cut.
  if (host::SyncDirectory(dir) != 0) ThrowErrnoForPath(errno, dir);
}

// path is the DOS name the session is compared by, target the host file with links followed.
void StoreLines(const std::string& path, const std::string& target, const Lines& lines) {
  std::string text;
  for (const auto& line : lines) text += line + "\r\n";
  ReplaceFile(target, text);
  Session& session = CurrentSession();
  if (InSession(path)) {
    struct stat st;
    // The rename gave the file a new identity. Taking it over together with the lines lets the
    // next read come from memory; if the status fails, the copy is disabled instead.
    session.loaded = host::Stat(target, st);
    session.lines = lines;
    session.identity = st;
  }
}

// Under the lock, the file is read again whatever the session holds: another instance may
// have written it a moment ago.
bool ChangeUnderLock(DriveTable& drives, const std::string& fileName, const std::function<bool(Lines&)>& change) {
  const std::string path = ProfilePath(drives, fileName);
  try {
    // Links are followed before locking, so a writer that uses the link and one that uses the file
    // itself meet at the same lock file.
    const std::string target = FollowLinks(drives.DosToHost(path));
    WriteLock lock(target);
    Session& session = CurrentSession();
    // Clearing the flag is what sends LoadLines to the disk.
    if (InSession(path)) session.loaded = false;
    Lines lines;
    // A missing file passes with no lines, and the change starts from nothing. Failed also covers
    // a session marked unreadable, so its file is not overwritten.
    if (LoadLines(drives, fileName, lines) == Load::Failed) {
      LastFailure() = "the file could not be read, so it is left as it is";
      return false;
    }
    // A deletion that finds nothing returns false: the file is not rewritten, yet the call
    // succeeds.
    if (change(lines)) StoreLines(path, target, lines);
    return true;
  } catch (const FileError& e) {
    LastFailure() = e.what();
    return false;
  }
}

// size includes room for a closing NUL, so at size 5 "Helvetica" becomes "Helv" and 4 is returned.
// It must be at least 1, which GetFromLines ensures.
int PlaceValue(const std::string& value, std::string& result, int size) {
  result = value.substr(0, std::min(value.size(), static_cast<size_t>(size - 1)));
  return static_cast<int>(result.size());
}

// One place beyond the list is reserved for its closing NUL. The names "a" and "bc" take 5
// characters with their NULs: size 6 holds them whole, while size 5 keeps "a", NUL, "b", adds a
// NUL and returns 4. At size 1 the result stays empty.
int PlaceList(const Lines& names, std::string& result, int size) {
  std::string list;
  for (const auto& name : names) list += name + '\0';
  if (list.size() + 1 <= static_cast<size_t>(size)) {
    result = list;
  } else if (size >= 2) {
    result = list.substr(0, static_cast<size_t>(size - 2)) + '\0';
  }
  return static_cast<int>(result.size());
}

Lines SectionNames(const Lines& lines) {
  Lines names;
  for (const auto& line : lines)
    if (auto name = SectionOf(line)) names.push_back(*name);
  return names;
}

Lines KeyNames(const Lines& lines, const std::optional<Span>& span) {
  Lines names;
  if (!span) return names;
  for (size_t i = span->header + 1; i < span->end; ++i) {
    auto line = KeyOf(lines[i]);
    if (line && !line->key.empty()) names.push_back(line->key);
  }
  return names;
}

bool SetKey(Lines& lines, const std::string& section, const std::string& key, const std::string& value) {
  auto span = FindSection(lines, section);
  if (!span) {
    lines.push_back("[" + Trim(section) + "]");
    lines.push_back(Trim(key) + "=" + value);
    return true;
  }
  if (auto at = FindKey(lines, *span, key)) {
    // The key keeps the file's spelling, but blanks around "=" go. The value is stored as given,
    // without added quotes.
    lines[*at] = KeyOf(lines[*at])->key + "=" + value;
    return true;
  }
  // After the section's last line that is not blank, so a blank line before the next
  // section stays where it is.
  size_t insertAt = span->end;
  while (insertAt > span->header + 1 && Trim(lines[insertAt - 1]).empty()) --insertAt;
  // With "[A]", "a=1", a blank line and "[B]", the span ends at 3 and the new key goes in at 2.
  // The search stops below the header, so a section of blank lines gets its key right after it.
  lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(insertAt), Trim(key) + "=" + value);
  return true;
}

bool DeleteKey(Lines& lines, const std::string& section, const std::string& key) {
  auto span = FindSection(lines, section);
  if (!span) return false;
  auto at = FindKey(lines, *span, key);
  if (!at) return false;
  lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(*at));
  return true;
}

// Every section of that name goes, so that no later duplicate shows through.
bool DeleteSection(Lines& lines, const std::string& section) {
  bool changed = false;
  // Each erase shifts the lines behind it, so the search starts over until no such section is
  // left.
  while (auto span = FindSection(lines, section)) {
    lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(span->header),
                lines.begin() + static_cast<std::ptrdiff_t>(span->end));
    changed = true;
  }
  return changed;
}

bool BreaksLines(const ProfileText& text) {
  return text && text->find_first_of("\r\n") != std::string::npos;
}

// A signed decimal number at the start of the text; the value saturates at the int range.
int LeadingInteger(const std::string& text) {
  size_t pos = 0;
  bool negative = false;
  if (pos < text.size() && (text[pos] == '-' || text[pos] == '+')) negative = text[pos++] == '-';
  long long value = 0;
  for (; pos < text.size() && std::isdigit(static_cast<unsigned char>(text[pos])); ++pos) {
    value = value * 10 + (text[pos] - '0');
    // Capping at 2147483648 after each digit keeps long digit strings from overflowing. The cap is
    // one above INT_MAX so that "-2147483648" still gives INT_MIN; without the sign the final
    // clamp gives 2147483647.
    if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::string ProfilePath(DriveTable& drives, const std::string& fileName) {
  // A drive or a backslash makes the name a path of its own, which is returned unchanged.
  bool hasDrive = fileName.size() >= 2 && fileName[1] == ':';
  if (hasDrive || fileName.find('\\') != std::string::npos) return fileName;
  std::string dir = GetWindowsDirectory(drives);
  // A root such as "C:\" already ends with the backslash; "C:\WINDOWS" needs one.
  if (dir.empty() || dir.back() != '\\') dir += '\\';
  return dir + fileName;
}

namespace {

int GetFromLines(const Lines& lines, const ProfileText& section, const ProfileText& key,
                 const std::string& defaultValue, std::string& result, int size) {
  result.clear();
  if (size <= 0) return 0;
  if (!section) return PlaceList(SectionNames(lines), result, size);
  auto span = FindSection(lines, *section);
  if (!key) return PlaceList(KeyNames(lines, span), result, size);
  // The default is placed as the caller gave it, cut to size but not unquoted.
  std::string value = defaultValue;
  if (span)
    if (auto at = FindKey(lines, *span, *key)) value = Unquote(KeyOf(lines[*at])->value);
  return PlaceValue(value, result, size);
}

int IntFromLines(const Lines& lines, const std::string& section, const std::string& key, int defaultValue) {
  std::string text;
  // The empty default makes a missing key and an empty value look alike: both place 0 characters.
  // At most 255 characters of the value are examined.
  if (GetFromLines(lines, section, key, "", text, 256) == 0) return defaultValue;
  return LeadingInteger(text);
}

// Texts a file cannot hold as given: a line break would split them into lines of their own,
// a key with "=" would read back as another key.
bool Refused(const ProfileText& section, const ProfileText& key, const ProfileText& value) {
  return !section || BreaksLines(section) || BreaksLines(key) || BreaksLines(value) ||
         (key && key->find('=') != std::string::npos);
}

// section must be set, which Refused has checked. The key is tested first, so without one the
// whole section goes, whatever value holds.
bool ChangeLines(Lines& lines, const ProfileText& section, const ProfileText& key, const ProfileText& value) {
  return !key     ? DeleteSection(lines, *section)
         : !value ? DeleteKey(lines, *section, *key)
                  : SetKey(lines, *section, *key, *value);
}

}  // namespace

int GetPrivateProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                            const std::string& defaultValue, std::string& result, int size,
                            const std::string& fileName) {
  Lines lines;
  // With no room for a result the file is not read at all.
  if (size > 0) LoadLines(drives, fileName, lines);
  return GetFromLines(lines, section, key, defaultValue, result, size);
}

int GetPrivateProfileInt(DriveTable& drives, const std::string& section, const std::string& key, int defaultValue,
                         const std::string& fileName) {
  Lines lines;
  LoadLines(drives, fileName, lines);
  return IntFromLines(lines, section, key, defaultValue);
}

bool WritePrivateProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                               const ProfileText& value, const std::string& fileName) {
  if (!section && !key && !value) return true;  // flush: nothing is cached
  if (Refused(section, key, value)) return false;
  return ChangeUnderLock(drives, fileName, [&](Lines& lines) { return ChangeLines(lines, section, key, value); });
}

ProfileDocument::ProfileDocument(const std::string& bytes) : lines_(SplitLines(bytes)) {}

int ProfileDocument::GetString(const ProfileText& section, const ProfileText& key, const std::string& defaultValue,
                               std::string& result, int size) const {
  return GetFromLines(lines_, section, key, defaultValue, result, size);
}

int ProfileDocument::GetInt(const std::string& section, const std::string& key, int defaultValue) const {
  return IntFromLines(lines_, section, key, defaultValue);
}

bool ProfileDocument::Write(const ProfileText& section, const ProfileText& key, const ProfileText& value) {
  if (!section && !key && !value) return true;
  if (Refused(section, key, value)) return false;
  // The result is dropped because deleting something absent counts as success, as it does for a
  // file.
  ChangeLines(lines_, section, key, value);
  return true;
}

std::string ProfileDocument::Bytes() const {
  std::string text;
  for (const auto& line : lines_) text += line + "\r\n";
  return text;
}

std::optional<std::string> BeginProfileSession(DriveTable& drives, const std::string& fileName) {
  Session& session = CurrentSession();
  // The reset must come before the load, since an old unreadable mark could make it fail at once.
  // The path must be set before it too, or LoadLines would not keep the lines.
  session = Session{};
  session.path = ProfilePath(drives, fileName);
  Lines lines;
  std::string problem;
  // A missing file is no failure: the session begins and reads give defaults.
  if (LoadLines(drives, fileName, lines, &problem) != Load::Failed) return std::nullopt;
  session.unreadable = true;
  return problem;
}

bool ProfileSessionUnreadable() { return CurrentSession().unreadable; }

std::string LastProfileFailure() { return LastFailure(); }

int GetProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                     const std::string& defaultValue, std::string& result, int size) {
  return GetPrivateProfileString(drives, section, key, defaultValue, result, size, "Win.Ini");
}

int GetProfileInt(DriveTable& drives, const std::string& section, const std::string& key, int defaultValue) {
  return GetPrivateProfileInt(drives, section, key, defaultValue, "Win.Ini");
}

bool WriteProfileString(DriveTable& drives, const ProfileText& section, const ProfileText& key,
                        const ProfileText& value) {
  return WritePrivateProfileString(drives, section, key, value, "Win.Ini");
}

}  // namespace platform
