// quire-desktop: the desktop program ("quire-desktop [PATH]") and print ("quire-desktop
// print ..."), started by quire with the arguments it was given.
#include <cstring>

#include "app/Commands.h"

int main(int argc, char** argv) {
  if (argc >= 2 && !std::strcmp(argv[1], "print")) return RunPrintCommand(argc - 2, argv + 2);
  return RunGui(argc, argv);
}
