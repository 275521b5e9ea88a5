#include <cstdio>

#include "app/Commands.h"

int RunShowCommand(int, char**) {
  std::fputs("quire: this command is not built yet\n", stderr);
  return 2;
}
