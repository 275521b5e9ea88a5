#include <cstdio>

#include "app/Commands.h"

int RunGui(int, char**) {
  std::fputs("quire: the desktop program is not built yet\n", stderr);
  return 2;
}
