#include "support/QuireProgram.h"

#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>

#include <cstdlib>
#include <filesystem>

#include "support/TestEnvironment.h"

namespace {

constexpr const char* kTestFontDir = "/usr/share/fonts/truetype/dejavu";  // fonts-dejavu-core

// A font set of the run's own: the fonts the tests were written against, and a cache that
// only this environment's runs write. With the machine's configuration every run shares
// the caches in $HOME and /var/cache, and the font that "Helvetica" stands for changes as
// soon as another build installs fonts or rewrites a cache meanwhile.
std::string FontConfiguration(const TestEnvironment& env) {
  const std::string file = env.Host(".fonts.conf");
  if (std::filesystem::exists(file)) return file;
  env.WriteFile(".fonts.conf",
                std::string("<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n") +
                    "  <dir>" + kTestFontDir + "</dir>\n  <cachedir>" + env.Host(".fontcache") + "</cachedir>\n" +
                    "  <alias binding=\"same\"><family>Helvetica</family><accept><family>DejaVu Sans</family>"
                    "</accept></alias>\n"
                    "  <alias><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>\n"
                    "  <alias><family>serif</family><prefer><family>DejaVu Serif</family></prefer></alias>\n"
                    "  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>\n"
                    "</fontconfig>\n");
  return file;
}

// The variables that keep a run off the state other runs share: fonts and their cache, and
// Qt's runtime directory (/tmp/runtime-<user> otherwise).
std::string PrivateState(const TestEnvironment& env) {
  const std::string runtime = env.Host(".runtime");
  ::mkdir(runtime.c_str(), 0700);
  std::string vars = "XDG_RUNTIME_DIR='" + runtime + "' XDG_CACHE_HOME='" + env.Host(".cache") + "' ";
  if (std::filesystem::is_directory(kTestFontDir)) vars += "FONTCONFIG_FILE='" + FontConfiguration(env) + "' ";
  return vars;
}

}  // namespace

ProgramResult RunQuire(const TestEnvironment& env, const std::string& command, const std::string& args,
                       const std::string& stdoutPath) {
  const std::string out = stdoutPath.empty() ? env.Host(".quire-out") : stdoutPath;
  const std::string shell = PrivateState(env) + "QUIRE_DRIVES='C=" + env.HostRoot() + "' '" + QuireExecutable() +
                            "' " + command + " " + args + " >'" + out + "' 2>'" + env.Host(".quire-err") +
                            "' </dev/null";
  ProgramResult result;
  const int raw = std::system(shell.c_str());
  result.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  result.out = env.ReadFile(".quire-out");
  result.err = env.ReadFile(".quire-err");
  return result;
}

// The program is started by a small python3 process, not forked from this one: a fork's peak
// resident memory starts at its parent's, which would count the test's own data.
MeasuredRun RunQuireMeasured(const TestEnvironment& env, const std::vector<std::string>& args,
                             const std::string& stdoutPath) {
  static constexpr const char* kMeasure =
      "import resource, subprocess, sys, time\n"
      "start = time.monotonic()\n"
      "with open(sys.argv[1], 'wb') as out: status = subprocess.run(sys.argv[2:], stdout=out).returncode\n"
      "print(status, resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss, time.monotonic() - start)\n";
  std::string command = PrivateState(env) + "QUIRE_DRIVES='C=" + env.HostRoot() + "' python3 -c \"" + kMeasure +
                        "\" '" + stdoutPath + "' '" + QuireExecutable() + "'";
  for (const std::string& arg : args) command += " '" + arg + "'";
  MeasuredRun run;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    if (std::fscanf(pipe, "%d %ld %lf", &run.status, &run.peakResidentKiB, &run.seconds) != 3) run.status = -1;
    ::pclose(pipe);
  }
  return run;
}
