/*
 * Supplies random fractions, today's short date and two per-user directories, with its
 * process-wide state in function-local statics built on first use. A source or date text set by a
 * caller wins over the engine or the clock until it is set back to empty. Both directory getters
 * share one helper, which picks a host path, creates it, and then turns it into a DOS path through
 * the drive table.
 */
#include "platform/SystemServices.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <random>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/HostCalls.h"

namespace platform {
namespace {

std::mt19937& Engine() {
  static std::mt19937 engine{std::random_device{}()};
  return engine;
}

std::function<double()>& Source() {
  static std::function<double()> source;
  return source;
}

std::string& ShortDateOverride() {
  static std::string text;
  return text;
}

// mkdir -p with the given mode for the directories it creates.
void MakeDirectories(const std::string& host, mode_t mode) {
  // Starts at 1 so that a leading slash does not give an empty part, and goes one step past the
  // last character so that the whole path is made too: "/a/b" gives "/a", then "/a/b".
  for (size_t pos = 1; pos <= host.size(); ++pos) {
    if (pos == host.size() || host[pos] == '/') {
      std::string part = host.substr(0, pos);
      struct stat st;
      if (host::Stat(part, st) && S_ISDIR(st.st_mode)) continue;  // only the missing ones are made
      // EEXIST is no failure here: another process may have made the directory since the check
      // above.
      if (host::MakeDirectory(part, mode) != 0 && errno != EEXIST) ThrowErrno(errno);
    }
  }
}

std::string Environment(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

// The directory named by the override, else the per-user default. A default that lies on no
// drive becomes a drive of its own, so a drive table that names only the cabinet works.
std::string UserDirectory(DriveTable& drives, const char* override, const char* xdg, const char* fallback,
                          mode_t mode) {
  std::string host = Environment(override);
  const bool isDefault = host.empty();
  if (isDefault) {
    std::string base = Environment(xdg);
    if (base.empty()) base = Environment("HOME") + fallback;
    host = base + "/quire";
  }
  while (host.size() > 1 && host.back() == '/') host.pop_back();
  MakeDirectories(host, mode);
  auto dos = drives.HostToDos(host);
  if (!dos && isDefault) dos = std::string(1, drives.AddDriveFor(host)) + ":\\";
  if (!dos) throw FileError(ERR_PATH_NOT_FOUND, "The directory " + host + " does not lie on any drive of QUIRE_DRIVES");
  std::string path = *dos;
  // Three characters are a drive root such as "c:\", which must keep its backslash.
  if (path.size() > 3 && path.back() == '\\') path.pop_back();
  return path;
}

}  // namespace

double Rnd() {
  if (Source()) return Source()();
  return std::uniform_real_distribution<double>(0.0, 1.0)(Engine());
}

void SetRandomSource(std::function<double()> source) { Source() = std::move(source); }

std::string ShortDateToday() {
  if (!ShortDateOverride().empty()) return ShortDateOverride();
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_mon counts from 0 and tm_year from 1900, so 2 and 99 become month 3 and year 1999; nothing
  // is padded with zeros.
  return std::to_string(local.tm_mon + 1) + "/" + std::to_string(local.tm_mday) + "/" + std::to_string(local.tm_year + 1900);
}

void SetShortDateOverride(const std::string& text) { ShortDateOverride() = text; }

std::string GetWindowsDirectory(DriveTable& drives) {
  return UserDirectory(drives, "QUIRE_WINDIR", "XDG_CONFIG_HOME", "/.config", 0755);
}

std::string GetProgramDirectory(DriveTable& drives) {
  return UserDirectory(drives, "QUIRE_PROGDIR", "XDG_CACHE_HOME", "/.cache", 0700);
}

}  // namespace platform
