#pragma once
// quire-desktop, the second program behind the quire command: the desktop program and
// print, which need Qt's widgets. The commands that need no window run without loading them.
#include <string>
#include <vector>

// Replaces this process by quire-desktop with these arguments. Returns only when that fails,
// with status 1 after saying why on standard error.
int RunDesktopProgram(const std::vector<std::string>& args);
