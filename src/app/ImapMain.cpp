// quire-imap: "quire export --imap ...", started by quire with the arguments of the export
// ("quire-imap --imap URL ... PATH..."). It alone links libetpan and GnuTLS.
#include <csignal>
#include <cstdio>

#include "app/Commands.h"
#include "platform/Drives.h"

int main(int argc, char** argv) {
  // Started on its own, it refuses a table that means nothing as quire does.
  if (auto problem = platform::DriveEnvironmentProblem()) {
    std::fprintf(stderr, "quire: %s\n", problem->c_str());
    return 2;
  }
  // Every write to standard output is checked: a reader that went away is an error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  return RunImapExportCommand(argc - 1, argv + 1);
}
