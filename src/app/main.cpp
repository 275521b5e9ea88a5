// quire: the desktop program, or one of its subcommands when the first argument names one.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/Commands.h"
#include "platform/Drives.h"

namespace {

void PrintHelp() {
  std::puts(
      "Usage: quire                 start the desktop program\n"
      "       quire show [--european] FILE\n"
      "             write one message as an export writes it (header text and body)\n"
      "       quire list [--sort subject|date|to|from|type|none] [--search [--subject S]\n"
      "                  [--sender S] [--recipient S] [--after D] [--before D]] DIR\n"
      "             list a directory as the file list shows it, one TAB-separated line each\n"
      "       quire print [--european] [--pdf OUT.pdf] FILE\n"
      "             print one message with its header and page frame\n"
      "       quire export --to DIR (--single NAME | --stub STUB) [--european] PATH...\n"
      "             export messages (files or whole directories) to text files\n"
      "\n"
      "FILE, DIR and PATH are host paths; they must lie on a drive of QUIRE_DRIVES.");
}

// A table that means nothing must not become the whole file system.
int RefuseDriveTable(const std::string& problem) {
  std::fprintf(stderr, "quire: %s\n", problem.c_str());
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (auto problem = platform::DriveEnvironmentProblem()) return RefuseDriveTable(*problem);
  if (argc >= 2) {
    const char* command = argv[1];
    if (!std::strcmp(command, "--help") || !std::strcmp(command, "-h") || !std::strcmp(command, "help")) {
      PrintHelp();
      return 0;
    }
    if (!std::strcmp(command, "show")) return RunShowCommand(argc - 2, argv + 2);
    if (!std::strcmp(command, "list")) return RunListCommand(argc - 2, argv + 2);
    if (!std::strcmp(command, "print")) return RunPrintCommand(argc - 2, argv + 2);
    if (!std::strcmp(command, "export")) return RunExportCommand(argc - 2, argv + 2);
    if (command[0] != '-') {
      std::fprintf(stderr, "quire: unknown command '%s' (see quire --help)\n", command);
      return 2;
    }
  }
  return RunGui(argc, argv);
}
