/*
 * Translates DOS paths to host paths and back through a table of drive letters and host root
 * directories. The drive gives the root, then the components below it are matched against the
 * names the host really has, exact spelling first and any case second. A name without a match
 * passes through as typed, so the path of a file yet to be created resolves too. DriveTable
 * remembers directories it has resolved and checks that they still exist before using them again;
 * ResolvedDirectory holds one directory for many lookups and indexes its names when misses repeat.
 */
#include "platform/Drives.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace platform {
namespace {

// Roots are kept without a trailing slash ("/srv/c//" becomes "/srv/c", "/" stays), because
// ResolveParts compares lengths with the root and HostToDos expects the separator right after it.
std::string TrimHostRoot(std::string root) {
  while (root.size() > 1 && root.back() == '/') root.pop_back();
  return root;
}

bool IsDirectory(const std::string& hostPath) {
  struct stat st;
  return host::Stat(hostPath, st) && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& hostPath) {
  struct stat st;
  return host::Stat(hostPath, st);
}

// The host root already ends in the separator, so it must not get a second one.
std::string Join(const std::string& hostDir, const std::string& name) {
  return hostDir == "/" ? "/" + name : hostDir + "/" + name;
}

std::string Folded(std::string text) {
  // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  // The sizes are compared first because this form of std::equal reads as many characters of b as
  // a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The first name of the host's listing of dir that matches name without regard to case.
std::optional<std::string> ListedMatch(const std::string& hostDir, const std::string& name) {
  std::optional<std::string> match;
  host::ListNames(hostDir, [&](const char* listed, unsigned char) {
    // The length test spares building a std::string for most names that cannot match.
    if (std::strlen(listed) == name.size() && EqualNoCase(listed, name)) match = listed;
    return !match;
  });
  return match;
}

// The host name in dir that matches name exactly, else the first one that matches
// without regard to case, else name itself.
std::string ResolveComponent(const std::string& hostDir, const std::string& name) {
  // With both Readme and README on the host, "README" gets its own file, while "readme" gets
  // whichever is listed first.
  if (Exists(Join(hostDir, name))) return name;
  return ListedMatch(hostDir, name).value_or(name);
}

// DOS ignores a trailing dot ("ZORB0001." names ZORB0001), unless the host really has a
// name that ends in a dot.
std::string DosComponent(const std::string& hostDir, const std::string& part) {
  if (part.back() != '.') return part;
  // A host name that keeps the dot wins, whether it matches exactly or only in another case.
  if (ResolveComponent(hostDir, part) != part || Exists(hostDir == "/" ? "/" + part : hostDir + "/" + part)) return part;
  std::string stripped = part;
  while (!stripped.empty() && stripped.back() == '.') stripped.pop_back();
  // A part made of dots alone, such as "...", would become empty, so it stays as it is.
  return stripped.empty() ? part : stripped;
}

}  // namespace

// Lenient reading of LETTER=/directory items split at semicolons: a malformed item is skipped, and
// a later item for the same letter replaces the earlier one. "C=/a;x;c=/b/" gives the single
// mapping C to /b. DriveTableProblem is the strict counterpart that reports such items.
std::vector<DriveMapping> ParseDriveTable(const std::string& spec) {
  std::vector<DriveMapping> result;
  size_t start = 0;
  while (start <= spec.size()) {
    size_t end = spec.find(';', start);
    if (end == std::string::npos) end = spec.size();
    std::string item = spec.substr(start, end - start);
    if (item.size() >= 3 && std::isalpha(static_cast<unsigned char>(item[0])) && item[1] == '=' && item[2] == '/') {
      char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
      std::string root = TrimHostRoot(item.substr(2));
      result.erase(std::remove_if(result.begin(), result.end(), [&](const DriveMapping& d) { return d.letter == letter; }),
                   result.end());
      result.push_back({letter, root});
    }
    // At the last item end is spec.size(), so start moves one beyond it and the loop ends.
    start = end + 1;
  }
  return result;
}

// Returns the message for the first bad entry, or nullopt when the whole spec is well formed. An
// empty spec counts as an empty entry, so DriveEnvironmentProblem handles an unset or empty
// variable before calling this.
std::optional<std::string> DriveTableProblem(const std::string& spec) {
  std::string seen;
  size_t start = 0;
  while (start <= spec.size()) {
    size_t end = std::min(spec.find(';', start), spec.size());
    std::string item = spec.substr(start, end - start);
    bool last = end == spec.size();
    start = end + 1;
    if (item.empty() && last && !seen.empty()) break;  // "C=/srv/c;"
    if (item.empty()) return "QUIRE_DRIVES: '" + spec + "' has an empty entry";
    bool shaped = item.size() >= 3 && std::isalpha(static_cast<unsigned char>(item[0])) && item[1] == '=';
    if (!shaped) return "QUIRE_DRIVES: '" + item + "' is not a drive entry LETTER=/absolute/directory";
    if (item[2] != '/') return "QUIRE_DRIVES: '" + item + "' does not map its drive to an absolute directory";
    char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(item[0])));
    if (seen.find(letter) != std::string::npos)
      return "QUIRE_DRIVES: '" + item + "' maps drive " + std::string(1, letter) + ": a second time";
    seen += letter;
  }
  return std::nullopt;
}

std::optional<std::string> DriveEnvironmentProblem() {
  const char* env = std::getenv("QUIRE_DRIVES");
  if (!env || !*env) return std::nullopt;
  return DriveTableProblem(env);
}

DriveTable::DriveTable() : DriveTable(std::string("C=/")) {}

DriveTable::DriveTable(const std::string& spec) : mappings_(ParseDriveTable(spec)) {}

DriveTable DriveTable::FromEnvironment() {
  const char* env = std::getenv("QUIRE_DRIVES");
  DriveTable table(env && *env ? env : "C=/");
  // A spec without one usable entry falls back to C on the host root, so the table is not left
  // without drives.
  return table.mappings_.empty() ? DriveTable() : table;
}

// A copy starts without the directories the other resolved: they are only a shortcut.
DriveTable::DriveTable(const DriveTable& other) : mappings_(other.mappings_) {}

DriveTable& DriveTable::operator=(const DriveTable& other) {
  if (this == &other) return *this;
  mappings_ = other.mappings_;
  std::lock_guard<std::mutex> lock(knownLock_);
  // The remembered host paths were resolved under the old mappings and would point to the wrong
  // roots.
  known_.clear();
  return *this;
}

std::optional<DriveMapping> DriveTable::Find(char letter) const {
  char upper = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
  for (const auto& d : mappings_)
    if (d.letter == upper) return d;
  return std::nullopt;
}

namespace {

// Resolves the components of text, one by one, below host; hostIsDirectory says that host
// was just seen to be a directory.
std::string ResolveParts(const DriveMapping& drive, std::string host, const std::string& text, bool hostIsDirectory) {
  // Below /srv/c holding Docs/A.TXT, "docs\a.txt" becomes /srv/c/Docs and then /srv/c/Docs/A.TXT.
  // Either separator splits, and empty parts from doubled separators are skipped.
  size_t pos = 0;
  while (pos < text.size()) {
    size_t next = text.find_first_of("\\/", pos);
    if (next == std::string::npos) next = text.size();
    std::string part = text.substr(pos, next - pos);
    pos = next + 1;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      // Never climb above the drive's root.
      if (host.size() > drive.hostRoot.size()) host.erase(host.rfind('/') == 0 ? 1 : host.rfind('/'));
      // The caller's knowledge was about the directory just left, so the next part must check
      // again.
      hostIsDirectory = false;
      continue;
    }
    bool directory = hostIsDirectory || IsDirectory(host);
    hostIsDirectory = false;
    // Below something that is not a directory there is nothing to match, so the rest is appended
    // as typed.
    std::string resolved = directory ? ResolveComponent(host, DosComponent(host, part)) : part;
    host = host == "/" ? "/" + resolved : host + "/" + resolved;
  }
  return host;
}

// A DOS path of drive resolved without a table's known directories; throws 52 for a
// malformed one.
std::string ResolveOnDrive(const DriveMapping& drive, const std::string& dosPath) {
  if (dosPath.find('\0') != std::string::npos) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  return ResolveParts(drive, drive.hostRoot, dosPath.substr(2), false);
}

// The drive a DOS path names; throws 52 for a malformed path, 68 for an unmapped drive.
DriveMapping DriveOf(const DriveTable& drives, const std::string& dosPath) {
  // A NUL would end the path early once it is handed on as a C string.
  if (dosPath.find('\0') != std::string::npos) ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  if (dosPath.size() < 2 || dosPath[1] != ':' || !std::isalpha(static_cast<unsigned char>(dosPath[0])))
    ThrowError(ERR_BAD_FILE_NAME_OR_NUMBER);
  auto drive = drives.Find(dosPath[0]);
  if (!drive) ThrowError(ERR_DEVICE_UNAVAILABLE);
  return *drive;
}

}  // namespace

struct DriveTable::HostDirectory {
  std::string host;
  bool exists;  // seen to be a directory just now
};

// The host directory of the DOS directory part of a path (up to its last separator).
DriveTable::HostDirectory DriveTable::HostDirectoryOf(const DriveMapping& drive, const std::string& dosDir) const {
  std::optional<std::string> remembered;
  {
    // The lock covers the map alone, not the host calls below. The path is copied out because
    // another thread may clear the map as soon as the lock is released.
    std::lock_guard<std::mutex> lock(knownLock_);
    auto found = known_.find(dosDir);
    if (found != known_.end()) remembered = found->second;
  }
  if (remembered && IsDirectory(*remembered)) return {*remembered, true};
  std::string host = ResolveParts(drive, drive.hostRoot, dosDir.substr(2), false);
  // A missing directory is not remembered, so one created later under another spelling is still
  // found.
  if (!IsDirectory(host)) return {host, false};
  std::lock_guard<std::mutex> lock(knownLock_);
  // Bounds the map: when it holds 256 directories the next new one empties it, which costs only
  // fresh resolving.
  if (known_.size() >= 256) known_.clear();
  known_[dosDir] = host;
  return {host, true};
}

std::string DriveTable::DosToHost(const std::string& dosPath) const {
  const DriveMapping drive = DriveOf(*this, dosPath);
  // The directory part keeps its separator: "C:\MAIL\A.MSG" splits into "C:\MAIL\" and "A.MSG".
  // Files of one directory thus share one remembered entry. Without a separator, as in "C:A.MSG",
  // the name is taken from the drive's root.
  size_t split = dosPath.find_last_of("\\/");
  if (split == std::string::npos) return ResolveParts(drive, drive.hostRoot, dosPath.substr(2), false);
  HostDirectory dir = HostDirectoryOf(drive, dosPath.substr(0, split + 1));
  return ResolveParts(drive, dir.host, dosPath.substr(split + 1), dir.exists);
}

std::optional<std::string> DriveTable::HostToDos(const std::string& hostPath) const {
  if (hostPath.empty() || hostPath[0] != '/') return std::nullopt;
  std::string path = TrimHostRoot(hostPath);
  const DriveMapping* best = nullptr;
  for (const auto& d : mappings_) {
    // The character after the root must be a slash, so /srv/data does not count as lying under
    // /srv/d.
    bool under = d.hostRoot == "/" || path == d.hostRoot ||
                 (path.compare(0, d.hostRoot.size(), d.hostRoot) == 0 && path.size() > d.hostRoot.size() &&
                  path[d.hostRoot.size()] == '/');
    // The longest root wins: with C on / and D on /srv/d, /srv/d/x becomes D:\x and not
    // C:\srv\d\x.
    if (under && (!best || d.hostRoot.size() > best->hostRoot.size())) best = &d;
  }
  if (!best) return std::nullopt;
  // When path is the root itself, the size plus one lies beyond its end; min keeps substr in range
  // and the result is just "D:\".
  std::string rest = best->hostRoot == "/" ? path.substr(1) : path.substr(std::min(path.size(), best->hostRoot.size() + 1));
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return std::string(1, best->letter) + ":\\" + rest;
}

bool DriveTable::DriveUsable(char letter) const {
  auto drive = Find(letter);
  if (!drive || !IsDirectory(drive->hostRoot)) return false;
  return host::ListNames(drive->hostRoot, [](const char*, unsigned char) { return false; });
}

ResolvedPath DriveTable::ResolvePath(const std::string& dosPath) const { return {dosPath, DosToHost(dosPath)}; }

ResolvedDirectory::ResolvedDirectory(const DriveTable& drives, const std::string& dosDir)
    : drive_(DriveOf(drives, dosDir)),
      dos_(dosDir.empty() || dosDir.back() != '\\' ? dosDir + '\\' : dosDir),
      host_(drives.DosToHost(dosDir)) {}

// Only a FileError, such as an unmapped drive, gives nullopt. A directory that does not exist
// still gives a value, since the constructor does not check for it.
std::optional<ResolvedDirectory> ResolvedDirectory::TryResolve(const DriveTable& drives, const std::string& dosDir) {
  try {
    return ResolvedDirectory(drives, dosDir);
  } catch (const FileError&) {
    return std::nullopt;
  }
}

// Joins without any lookup, so hostName must be spelled exactly as the host has it.
ResolvedPath ResolvedDirectory::Listed(const std::string& hostName) const {
  return {dos_ + hostName, Join(host_, hostName)};
}

void ResolvedDirectory::OpenForNames() {
  if (fd_) return;
  int fd = host::OpenForLookups(host_);
  if (fd < 0) return;
  // Copies of this object share the descriptor, and the last one to go closes it. A failed open is
  // no error: fd_ stays empty and a later call tries again.
  fd_ = std::shared_ptr<const int>(new int(fd), [](const int* opened) {
    host::CloseUnchecked(*opened);  // only names were opened through it
    delete opened;
  });
}

ResolvedPath ResolvedDirectory::Find(const std::string& dosName) {
  // Anything but a plain name (a trailing dot, a separator, "." or "..") takes the long way.
  if (dosName.empty() || dosName.back() == '.' || dosName.find_first_of("\\/") != std::string::npos)
    return {dos_ + dosName, ResolveOnDrive(drive_, dos_ + dosName)};
  return {dos_ + dosName, Join(host_, FindComponent(dosName))};
}

// As ResolveComponent: the exact name when it exists, else the first match without regard
// to case. One miss reads the listing; from the second on, an index of it answers.
std::string ResolvedDirectory::FindComponent(const std::string& name) {
  if (Exists(Join(host_, name))) return name;
  if (++misses_ == 1) return ListedMatch(host_, name).value_or(name);
  if (!indexed_) {
    // Set before the listing is read, so it is read for the index once, even when it yields
    // nothing.
    indexed_ = true;
    host::ListNames(host_, [this](const char* listed, unsigned char) {
      folded_.emplace(Folded(listed), listed);
      return true;
    });
  }
  auto found = folded_.find(Folded(name));
  return found == folded_.end() ? name : found->second;
}

// Keeps the index complete after a file is created here. Before the index exists nothing is
// needed, as the listing will include the new name.
void ResolvedDirectory::Created(const std::string& hostName) {
  if (indexed_) folded_.emplace(Folded(hostName), hostName);
}

}  // namespace platform

namespace platform {

// Returns the letter already mapped to this root, else the one after the highest in use: C and E
// give F, gaps are not filled, and an empty table starts at B. Past Z it throws. Remembered
// directories stay valid, because no path on the new letter could resolve before.
char DriveTable::AddDriveFor(const std::string& hostDir) {
  const std::string root = TrimHostRoot(hostDir);
  char last = 'A';
  for (const DriveMapping& drive : mappings_) {
    if (drive.hostRoot == root) return drive.letter;
    last = std::max(last, drive.letter);
  }
  if (last >= 'Z') ThrowError(ERR_DEVICE_UNAVAILABLE);
  const char letter = static_cast<char>(last + 1);
  mappings_.push_back({letter, root});
  return letter;
}

}  // namespace platform
