// quire export of a cabinet of 10,000 messages: to mbox files, EML files and Maildirs, against
// the text export of the same messages to numbered files (--stub) and to one file (--single),
// and against cat of all the message files into one file, the floor of reading them and
// writing their bytes once. Each run writes into a fresh directory; the ratios are printed at
// the end with their bounds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kFolders = 4;

std::map<std::string, double> g_secondsPerRun;

std::string Body(int i) {
  std::string text;
  for (int line = 0; line < 12 + i % 20; ++line)
    text += "Line " + std::to_string(line) + " of message " + std::to_string(i) + ", with an @@ and some words.\r\n";
  return text;
}

std::string Message(int i) {
  if (i % 25 == 0) {
    fixture::ThreadSpec thread = sample::Thread();
    thread.subject = "Thread " + std::to_string(i);
    thread.header.subject = thread.subject;
    return fixture::MakeThread(thread);
  }
  fixture::MailSpec mail = i % 3 == 0 ? sample::ForumMessage() : sample::Email(Body(i));
  mail.header.subject = "Subject " + std::to_string(i * 7919 % kMessages);
  mail.header.date = fixture::MakeStamp(1990 + i % 10, 1 + i % 12, 1 + i % 28, i % 24, i % 60, i % 60);
  if (i % 3 == 0) mail.body = Body(i);
  mail.to = i % 2 ? "INTERNET:someone@example.com" : "71234,567";
  return fixture::MakeMail(mail);
}

// A cabinet of kMessages messages in kFolders folders, made once for all benchmarks.
TestEnvironment& Cabinet() {
  static TestEnvironment* env = [] {
    auto* made = new TestEnvironment;
    made->WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "One"}, {2, "Two"}, {3, "Three"}}));
    for (int i = 0; i < kMessages; ++i) {
      const int folder = i % kFolders;
      const std::string dir = folder == 0 ? "CAB/GENERAL/" : "CAB/FOLDER00.00" + std::to_string(folder) + "/";
      char name[16];
      std::snprintf(name, sizeof name, "M%07d.MSG", i);
      made->WriteFile(dir + name, Message(i));
    }
    return made;
  }();
  return *env;
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

// Clears a run's output and lets the disk finish the removal (its journal, the discard of
// the blocks) before the next run is timed: otherwise the next export's sync pays for it.
void ClearOutput(const std::string& hostDir) {
  std::filesystem::remove_all(hostDir);
  const std::string parent = std::filesystem::path(hostDir).parent_path();
  const int fd = ::open(parent.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

std::string FolderPaths(const TestEnvironment& env, int first, int last) {
  std::string paths;
  for (int folder = first; folder <= last; ++folder) {
    const std::string dir = folder == 0 ? "CAB/GENERAL" : "CAB/FOLDER00.00" + std::to_string(folder);
    paths += " " + Quoted(env.Host(dir));
  }
  return paths;
}

// One run of the export: the program once for each argument list, into a fresh directory.
void RunExport(benchmark::State& state, const std::string& key, const std::vector<std::string>& runs) {
  TestEnvironment& env = Cabinet();
  int run = 0;
  double seconds = 0;
  for (auto _ : state) {
    const std::string out = "OUT-" + key + std::to_string(++run);
    state.PauseTiming();
    ClearOutput(env.Host(out));
    env.MakeDir(out);
    state.ResumeTiming();
    auto start = std::chrono::steady_clock::now();
    for (const std::string& args : runs) {
      ProgramResult result = RunQuire(env, "export", "--to " + Quoted(env.Host(out)) + " " + args);
      if (result.status != 0) {
        state.SkipWithError(("quire export failed: " + result.err.substr(0, 200)).c_str());
        return;
      }
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    ClearOutput(env.Host(out));
    state.ResumeTiming();
  }
  g_secondsPerRun[key] = seconds / static_cast<double>(state.iterations());
  state.counters["messages/s"] = benchmark::Counter(kMessages * static_cast<double>(state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

const std::string& CabinetPath() {
  static const std::string path = Quoted(Cabinet().Host("CAB"));
  return path;
}

void BM_ExportMbox(benchmark::State& state) { RunExport(state, "mbox", {"--mbox " + CabinetPath()}); }
void BM_ExportEml(benchmark::State& state) { RunExport(state, "eml", {"--eml " + CabinetPath()}); }
void BM_ExportMaildir(benchmark::State& state) { RunExport(state, "maildir", {"--maildir " + CabinetPath()}); }

// The floor: every message file read and its bytes written into one file, by cat, synced as the
// mbox is.
void BM_CatFloor(benchmark::State& state) {
  TestEnvironment& env = Cabinet();
  const std::string out = env.Host("cat-floor");
  const std::string command = "find " + CabinetPath() + " -name '*.MSG' -print0 | xargs -0 cat > '" + out +
                              "' && sync -f '" + out + "'";
  double seconds = 0;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cat failed");
      return;
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.PauseTiming();
    ClearOutput(out);
    state.ResumeTiming();
  }
  g_secondsPerRun["cat"] = seconds / static_cast<double>(state.iterations());
}
// A stub numbers at most 9,999 files: the messages go out under two stubs, half each.
void BM_ExportStub(benchmark::State& state) {
  RunExport(state, "stub", {"--stub aaaa" + FolderPaths(Cabinet(), 0, 1), "--stub bbbb" + FolderPaths(Cabinet(), 2, 3)});
}
void BM_ExportSingle(benchmark::State& state) {
  RunExport(state, "single", {"--single all.txt" + FolderPaths(Cabinet(), 0, kFolders - 1)});
}

BENCHMARK(BM_ExportMbox)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportEml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportMaildir)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_CatFloor)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_ExportStub)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(BM_ExportSingle)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

void PrintRatio(const char* floor) {
  if (!g_secondsPerRun.count("mbox") || !g_secondsPerRun.count(floor)) return;
  // Speed is messages per second: the ratio of speeds is the inverse ratio of the times.
  std::printf("mbox export speed / --%s export speed: %.2f (at least 0.5 wanted)\n", floor,
              g_secondsPerRun[floor] / g_secondsPerRun["mbox"]);
}

// time(format) / time(base), with the bound it must stay within.
void PrintTimeRatio(const char* format, const char* base, double bound) {
  if (!g_secondsPerRun.count(format) || !g_secondsPerRun.count(base)) return;
  const double ratio = g_secondsPerRun[format] / g_secondsPerRun[base];
  std::printf("%s export time / %s time: %.2f (at most %.1f wanted)%s\n", format, base, ratio, bound,
              ratio <= bound ? "" : "  OVER");
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PrintRatio("stub");
  PrintRatio("single");
  PrintTimeRatio("eml", "mbox", 2.0);
  PrintTimeRatio("maildir", "mbox", 2.0);
  PrintTimeRatio("mbox", "cat", 3.0);
  return 0;
}
