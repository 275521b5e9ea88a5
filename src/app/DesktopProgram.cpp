/*
 * Passes the arguments to quire-desktop through RunHelperProgram, without a command name.
 */
#include "app/DesktopProgram.h"

#include "app/HelperProgram.h"

int RunDesktopProgram(const std::vector<std::string>& args) {
  return RunHelperProgram("quire-desktop", args, "", "the desktop program");
}
