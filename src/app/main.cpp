// quire: a subcommand when the first argument names one, else the desktop program (on a
// directory or message file when one is given). show, list and export run here without Qt's
// widgets; the desktop program and print run in quire-desktop.
#include <sys/stat.h>
#include <malloc.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/Commands.h"
#include "app/DesktopProgram.h"
#include "platform/Drives.h"
#include "platform/HostCalls.h"
#include "platform/FileError.h"
#include "platform/Temporaries.h"
#include "util/PathHelpers.h"

#ifndef QUIRE_VERSION
#define QUIRE_VERSION "unknown"
#endif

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

// The commands read thousands of files on a few threads, each allocating from a heap of its
// own; grown by the allocator's default steps, those heaps change their mappings hundreds of
// times a run, and every change holds up the page faults of all the threads. Steps of a few
// megabytes cost only address space: pages are taken when first written.
void GrowHeapsInLargeSteps() { mallopt(M_TOP_PAD, 4 << 20); }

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
  struct stat st;
  if (!platform::host::Stat(arg, st) && errno == ENOENT && arg.find_first_of("/.") == std::string::npos)
    return UsageError("unknown command '" + arg + "'");
  std::optional<CommandPath> path = ResolveCommandPath(platform::DriveTable::FromEnvironment(), "", arg);
  return path ? RunDesktopProgram({path->host}) : 1;
}

// The commands check every write to standard output: a reader that went away (quire list |
// head) makes a write fail with EPIPE, and the command still finishes its work.
void IgnoreBrokenPipes() { std::signal(SIGPIPE, SIG_IGN); }
void RemoveAbandonedOverflowFiles() {
  try {
    platform::DriveTable drives = platform::DriveTable::FromEnvironment();
    platform::RemoveAbandonedTemporaries(drives, GetProgramDirectoryPath(drives));
  } catch (const platform::FileError&) {
    // A program directory that cannot be named now is reported by the load that needs it.
  }
}

// A table that means nothing must not become the whole file system.
int RefuseDriveTable(const std::string& problem) {
  std::fprintf(stderr, "quire: %s\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  GrowHeapsInLargeSteps();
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
  if (Is(command, {"show", "list", "export"})) IgnoreBrokenPipes();
  // Each command may load a message too long to keep in memory, which takes an overflow file
  // in the program's directory: what killed runs left there goes first.
  if (Is(command, {"show", "list", "export"})) RemoveAbandonedOverflowFiles();
  if (Is(command, {"show"})) return RunShowCommand(argc - 2, argv + 2);
  if (Is(command, {"list"})) return RunListCommand(argc - 2, argv + 2);
  if (Is(command, {"export"})) return RunExportCommand(argc - 2, argv + 2);
  if (Is(command, {"print"})) return RunDesktopProgram(std::vector<std::string>(argv + 1, argv + argc));
  if (command[0] == '-') return UsageError(std::string("unknown option '") + command + "'");
  if (argc > 2) return UsageError(std::string("one directory or file at most, not '") + argv[2] + "'");
  return OpenPath(command);
}
