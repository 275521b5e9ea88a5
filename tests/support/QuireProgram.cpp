#include "support/QuireProgram.h"

#include <sys/wait.h>

#include <cstdlib>

#include "support/TestEnvironment.h"

ProgramResult RunQuire(const TestEnvironment& env, const std::string& command, const std::string& args,
                       const std::string& stdoutPath) {
  const std::string out = stdoutPath.empty() ? env.Host(".quire-out") : stdoutPath;
  const std::string shell = "QUIRE_DRIVES='C=" + env.HostRoot() + "' '" + QuireExecutable() + "' " + command + " " +
                            args + " >'" + out + "' 2>'" + env.Host(".quire-err") + "' </dev/null";
  ProgramResult result;
  const int raw = std::system(shell.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = env.ReadFile(".quire-out");
  result.err = env.ReadFile(".quire-err");
  return result;
}
