// Numbered export of a whole directory: 9,999 messages into an empty target directory, next
// to its floor, the same files written straight to their names. The ratio shows what the
// temporary names, the loads and the free-number search cost on top.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>

#include "fileops/Export.h"
#include "platform/BinaryFile.h"
#include "platform/FileSystem.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"
#include "util/RunContext.h"

namespace fs = std::filesystem;

namespace {

constexpr int kMessages = 9999;

// Answers at once with a fixed choice, so no wait for a user enters the timing; its stub, zorb,
// also begins the floor's names.
class NumberedDialog : public ExportDialog {
 public:
  std::optional<ExportChoice> ShowModal() override { return ExportChoice{true, "zorb", ""}; }
};

std::string Mail(int i) {
  fixture::MailSpec mail;
  mail.header.subject = "Message number " + std::to_string(i);
  // Day and month stay valid for every i, as no month is shorter than 28 days: 9999 gives month 4
  // and day 4.
  mail.header.date = fixture::MakeStamp(1995, 1 + i % 12, 1 + i % 28);
  mail.from = "Sender";
  mail.to = "Recipient";
  mail.body = std::string(300, 'x');
  return fixture::MakeMail(mail);
}

// The list is constructed from view and env, so both must stay declared before it.
struct World {
  TestEnvironment env;
  FakeFileListView view;
  FileListCore list{view, env.Run()};
  RowList rows;
  World() {
    env.AllowUnexpectedBoxes();
    // Keeping this line at index 0 puts message i at index i, so i itself serves as its row number
    // below.
    std::vector<FileEntry> entries = list.ReleaseEntries();  // the ".." line
    for (int i = 1; i <= kMessages; ++i) {
      std::string name = "M" + std::to_string(i) + ".MSG";
      env.WriteFile("CAB/" + name, Mail(i));
      FileEntry entry;
      entry.Dir = env.DosDir("CAB");
      entry.FileName = name;
      entry.Group = GROUP_MESSAGE;
      entry.Kind = 1;
      entries.push_back(entry);
      rows.push_back(i);
    }
    list.SetEntries(std::move(entries));
    env.MakeDir("OUT");
    env.Run().SetTargetDirectory(env.DosDir("OUT"));
  }
  // Called with the clock stopped before each iteration, so the files of the last one neither take
  // up names nor get counted.
  void EmptyTarget() {
    fs::remove_all(env.Host("OUT"));
    env.MakeDir("OUT");
  }
};

// Both benchmarks fetch it before their loops, so the files are written once, outside the timing,
// and both read the same ones.
World& TheWorld() {
  static World world;
  return world;
}

void BM_NumberedExport(benchmark::State& state) {
  World& world = TheWorld();
  NumberedDialog dialog;
  for (auto _ : state) {
    state.PauseTiming();
    world.EmptyTarget();
    state.ResumeTiming();
    ExportFiles(world.list, world.rows, dialog);
  }
  // Each iteration emptied the directory first, so this counts the last export alone; a run that
  // wrote too little would otherwise show a flattering ratio.
  if (std::distance(fs::directory_iterator(world.env.Host("OUT")), fs::directory_iterator()) != kMessages)
    state.SkipWithError("not every message was exported");
}
BENCHMARK(BM_NumberedExport)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor: each message's bytes read and written once under its final name, at host
// paths known beforehand.
void BM_WriteFilesFloor(benchmark::State& state) {
  World& world = TheWorld();
  for (auto _ : state) {
    state.PauseTiming();
    world.EmptyTarget();
    state.ResumeTiming();
    for (int i = 1; i <= kMessages; ++i) {
      char name[16];
      std::snprintf(name, sizeof name, "zorb%04d.txt", i);
      std::string bytes = platform::ReadWholeFile(world.env.Drives(), world.env.Dos("CAB/M" + std::to_string(i) + ".MSG"));
      platform::BinaryFile out = platform::BinaryFile::CreateNew(platform::ResolvedPath{name, world.env.Host("OUT/") + name});
      out.Write(bytes);
      out.Close();
    }
  }
}
BENCHMARK(BM_WriteFilesFloor)->Unit(benchmark::kMillisecond)->Iterations(3);

class RatioReporter : public benchmark::ConsoleReporter {
 public:
  // Keeps each run's time per iteration by name, in milliseconds because both benchmarks are
  // registered with that unit, then lets the base class print its usual table.
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) times[run.benchmark_name()] = run.GetAdjustedRealTime();
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // The library appends the iteration count to the name, so these keys must change together with
  // Iterations(3) above.
  auto exportTime = reporter.times.find("BM_NumberedExport/iterations:3");
  auto floorTime = reporter.times.find("BM_WriteFilesFloor/iterations:3");
  if (exportTime != reporter.times.end() && floorTime != reporter.times.end() && floorTime->second > 0)
    std::printf("numbered export of %d messages: %.0f ms, %.2f times its floor (%.0f ms)\n", kMessages,
                exportTime->second, exportTime->second / floorTime->second, floorTime->second);
  benchmark::Shutdown();
  return 0;
}
