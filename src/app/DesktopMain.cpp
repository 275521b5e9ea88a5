// quire-desktop: the desktop program ("quire-desktop [PATH]") and print ("quire-desktop
// print ..."), started by quire with the arguments it was given.
#include <cstdio>
#include <cstring>

#include "app/Commands.h"
#include "platform/Drives.h"

int main(int argc, char** argv) {
  // Started on its own, it refuses a table that means nothing as quire does.
  if (auto problem = platform::DriveEnvironmentProblem()) {
    std::fprintf(stderr, "quire: %s\n", problem->c_str());
    return 2;
  }
  if (argc >= 2 && !std::strcmp(argv[1], "print")) return RunPrintCommand(argc - 2, argv + 2);
  return RunGui(argc, argv);
}
