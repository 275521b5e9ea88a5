// quire: a subcommand when the first argument names one, else the desktop program (on a
// directory or message file when one is given). show, list and export run here without Qt's
// widgets; the desktop program and print run in quire-desktop.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "app/CommandError.h"
#include "app/Commands.h"
#include "app/DesktopProgram.h"
#include "platform/Drives.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "unknown"
#endif

namespace fs = std::filesystem;

namespace {

constexpr const char* kUsage =
    "Usage: quire                 start the desktop program\n"
    "       quire DIR             start it showing a directory\n"
    "       quire FILE            start it with a message open in a viewer\n"
    "       quire show [--european] FILE\n"
    "             write one message as an export writes it (header text and body)\n"
    "       quire list [--sort subject|date|to|from|type|none] [--search [--subject S]\n"
    "                  [--sender S] [--recipient S] [--after D] [--before D] [--text WORDS]] DIR\n"
    "             list a directory as the file list shows it, one TAB-separated line each\n"
    "       quire print [--european] [--pdf OUT.pdf] FILE\n"
    "             print one message with its header and page frame\n"
    "       quire export --to DIR (--single NAME | --stub STUB) [--european] PATH...\n"
    "             export messages (files or whole directories) to text files\n"
    "       quire export --to DIR (--mbox | --eml | --maildir) [--unread] [--report FILE] PATH...\n"
    "             export messages (files, directories, whole cabinets) to mailboxes\n"
    "       quire export --imap URL [--folder-prefix NAME] [--unread] [--password-file FILE]\n"
    "                    [--cacert FILE] [--insecure-plaintext] PATH...\n"
    "             upload them into the folders of an IMAP account (password: QUIRE_IMAP_PASSWORD,\n"
    "             the file, or asked on the terminal)\n"
    "       quire --version       print the version\n"
    "\n"
    "FILE, DIR and PATH are host paths; they must lie on a drive of QUIRE_DRIVES.\n";

bool Is(const char* arg, std::initializer_list<const char*> names) {
  for (const char* name : names)
    if (!std::strcmp(arg, name)) return true;
  return false;
}

int UsageError(const std::string& problem) {
  std::fprintf(stderr, "quire: %s\n%s", problem.c_str(), kUsage);
  return 2;
}

// "quire PATH": the desktop program on a directory or a message file. A word that names no
// file and does not look like a path is taken for a mistyped command.
int OpenPath(const std::string& arg) {
  std::error_code error;
  const fs::path host = fs::absolute(arg, error).lexically_normal();
  const fs::file_status status = fs::status(host, error);
  if (!fs::exists(status)) {
    if (arg.find_first_of("/.") == std::string::npos) return UsageError("unknown command '" + arg + "'");
    return ReportPathError("", arg, "File not found", 2);
  }
  if (!fs::is_directory(status) && !fs::is_regular_file(status))
    return ReportPathError("", arg, "not a directory or message file", 2);
  if (!platform::HostToDos(host.string())) return ReportPathError("", arg, "does not lie on any drive of QUIRE_DRIVES", 2);
  return RunDesktopProgram({host.string()});
}

// A table that means nothing must not become the whole file system.
int RefuseDriveTable(const std::string& problem) {
  std::fprintf(stderr, "quire: %s\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto problem = platform::DriveEnvironmentProblem()) return RefuseDriveTable(*problem);
  if (argc < 2) return RunDesktopProgram({});
  const char* command = argv[1];
  if (Is(command, {"--help", "-h", "help"})) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (Is(command, {"--version", "-v"})) {
    std::puts("quire " QUIRE_VERSION);
    return 0;
  }
  if (Is(command, {"show"})) return RunShowCommand(argc - 2, argv + 2);
  if (Is(command, {"list"})) return RunListCommand(argc - 2, argv + 2);
  if (Is(command, {"export"})) return RunExportCommand(argc - 2, argv + 2);
  if (Is(command, {"print"})) return RunDesktopProgram(std::vector<std::string>(argv + 1, argv + argc));
  if (command[0] == '-') return UsageError(std::string("unknown option '") + command + "'");
  if (argc > 2) return UsageError(std::string("one directory or file at most, not '") + argv[2] + "'");
  return OpenPath(command);
}
