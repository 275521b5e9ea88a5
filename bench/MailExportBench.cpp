// quire export of a cabinet of 10,000 messages: to mbox files, EML files and Maildirs, against
// the text export of the same messages to numbered files (--stub) and to one file (--single),
// and against cat of all the message files into one file, the floor of reading them and
// writing their bytes once. Each run writes into a fresh directory; the ratios of the medians
// are printed at the end with their bounds.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "FloorRatios.h"
#include "LastingEnvironment.h"
#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int kMessages = 10000;
constexpr int kFolders = 4;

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
    auto* made = MakeLastingEnvironment();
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
  for (auto _ : state) {
    const std::string out = "OUT-" + key + std::to_string(++run);
    state.PauseTiming();
    ClearOutput(env.Host(out));
    env.MakeDir(out);
    state.ResumeTiming();
    for (const std::string& args : runs) {
      ProgramResult result = RunQuire(env, "export", "--to " + Quoted(env.Host(out)) + " " + args);
      if (result.status != 0) {
        state.SkipWithError(("quire export failed: " + result.err.substr(0, 200)).c_str());
        return;
      }
    }
    state.PauseTiming();
    ClearOutput(env.Host(out));
    state.ResumeTiming();
  }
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
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("cat failed");
      return;
    }
    state.PauseTiming();
    ClearOutput(out);
    state.ResumeTiming();
  }
}
// A stub numbers at most 9,999 files: the messages go out under two stubs, half each.
void BM_ExportStub(benchmark::State& state) {
  RunExport(state, "stub", {"--stub aaaa" + FolderPaths(Cabinet(), 0, 1), "--stub bbbb" + FolderPaths(Cabinet(), 2, 3)});
}
void BM_ExportSingle(benchmark::State& state) {
  RunExport(state, "single", {"--single all.txt" + FolderPaths(Cabinet(), 0, kFolders - 1)});
}

// Each run once per repetition, the repetitions of all of them interleaved in random order
// (FloorRatios.h): a change of the machine's load falls on an export and its floor alike, and
// the medians are compared.
constexpr int kRepetitions = 7;
#define QUIRE_EXPORT_BENCHMARK(name) \
  BENCHMARK(name)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(kRepetitions)->UseRealTime()->ReportAggregatesOnly(true)
QUIRE_EXPORT_BENCHMARK(BM_ExportMbox);
QUIRE_EXPORT_BENCHMARK(BM_ExportEml);
QUIRE_EXPORT_BENCHMARK(BM_ExportMaildir);
QUIRE_EXPORT_BENCHMARK(BM_CatFloor);
QUIRE_EXPORT_BENCHMARK(BM_ExportStub);
QUIRE_EXPORT_BENCHMARK(BM_ExportSingle);

}  // namespace

int main(int argc, char** argv) {
  // Repeated runs are named "<name>/iterations:1" once their repetitions are taken together.
  const auto name = [](const char* benchmark) { return std::string(benchmark) + "/iterations:1"; };
  return bench::RunWithRatios(
      argc, argv,
      {{name("BM_ExportEml"), name("BM_ExportMbox"), 2.0, "EML time / mbox time"},
       {name("BM_ExportMaildir"), name("BM_ExportMbox"), 2.0, "Maildir time / mbox time"},
       {name("BM_ExportMbox"), name("BM_CatFloor"), 3.0, "mbox time / cat of the files"},
       {name("BM_ExportMbox"), name("BM_ExportStub"), 2.0, "(mbox speed >= 0.5x --stub)"},
       {name("BM_ExportMbox"), name("BM_ExportSingle"), 2.0, "(mbox speed >= 0.5x --single)"}});
}
