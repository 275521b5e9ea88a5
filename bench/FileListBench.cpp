// The file list's long operations: sorting a big list, and scanning a directory of messages.
// The sort is held against std::stable_sort of the same (group, key) pairs; the re-sort in
// the window, refill included, is timed in bench_listscale.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "FloorRatios.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "filelist/FileList.h"
#include "filelist/Sorting.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace {

// The sorts take a few milliseconds each: many short repetitions give medians that a burst of
// load on the shared machine does not move.
constexpr int kRepetitions = 11;
constexpr double kSecondsPerRepetition = 0.2;
constexpr int kSortEntries = 32767;

// Entries of the four groups: messages of every kind, cabinet folders, directories, others.
std::vector<FileEntry> MixedEntries(int count) {
  // The parent line stays at index 0, so the result holds count + 1 entries.
  std::vector<FileEntry> entries(1);
  entries[0].Caption = "..";
  entries[0].Kind = KIND_PARENT;
  uint32_t seed = 12345;
  // A fixed seed gives the same list on every run. The unsigned product wraps at 32 bits, and the
  // shift drops the low bits, which repeat after short cycles in a generator of this form.
  auto next = [&seed] { return (seed = seed * 1103515245u + 12345u) >> 8; };
  const int16_t groups[] = {GROUP_MESSAGE, GROUP_MESSAGE, GROUP_FOLDER, GROUP_DIRECTORY, GROUP_OTHER};
  const char* const names[] = {"Jane Doe", "john smith", "Forum Sysop", "", "Alice"};
  for (int i = 1; i <= count; ++i) {
    FileEntry entry;
    entry.FileName = "MAIL" + std::to_string(i) + ".MSG";
    // Only 5000 subjects for 32,767 entries leave six or seven entries to a subject on average, so
    // the sort meets many equal keys.
    entry.Caption = "Subject " + std::to_string(next() % 5000);
    entry.Group = groups[next() % 5];
    const bool message = entry.Group == GROUP_MESSAGE;
    entry.Kind = message ? static_cast<int16_t>(1 + next() % 6) : entry.Group;
    if (message) {
      fixture::Stamp stamp = fixture::MakeStamp(1990 + static_cast<int>(next() % 10), 1 + static_cast<int>(next() % 12),
                                                1 + static_cast<int>(next() % 28));
      entry.DateText = StampText(fixture::Bytes().StampBytes(stamp).str());
      entry.From = names[next() % 5];
      entry.To = names[next() % 5];
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

// Built on first use and then shared, so the sort and its floor order the same entries.
const std::vector<FileEntry>& SortEntries() {
  static const std::vector<FileEntry> entries = MixedEntries(kSortEntries);
  return entries;
}

void SortRepeatedly(benchmark::State& state) {
  FakeFileListView view;
  RunContext run;
  FileListCore core(view, run);
  core.SetSortOrder(static_cast<int16_t>(state.range(0)), core.SortEnabled());
  for (auto _ : state) {
    state.PauseTiming();
    // The previous iteration left the list sorted, so it gets the unsorted entries again while the
    // clock is stopped.
    core.SetEntries(SortEntries());
    state.ResumeTiming();
    SortFileList(core);
    benchmark::DoNotOptimize(core.Entries().data());
  }
}

void BM_SortFileList(benchmark::State& state) { SortRepeatedly(state); }
// One benchmark per sort key, its number following the function's name, as in BM_SortFileList/1,
// which main relies on to pair it with its floor.
BENCHMARK(BM_SortFileList)->DenseRange(SORT_SUBJECT, SORT_TYPE)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

// The floor: the (group, key) pairs of the same entries made and ordered by std::stable_sort,
// group descending, key ascending.
void BM_StableSortFloor(benchmark::State& state) {
  const int16_t sortKey = static_cast<int16_t>(state.range(0));
  const std::vector<FileEntry>& entries = SortEntries();
  struct Pair {
    int16_t group;
    SortKeyValue key;
  };
  for (auto _ : state) {
    std::vector<Pair> pairs;
    pairs.reserve(entries.size() - 1);
    // Making the keys is timed along with the sort. The loop starts at 1 to leave out the parent
    // line, which is also why size() - 1 pairs are reserved.
    for (size_t i = 1; i < entries.size(); ++i) pairs.push_back({entries[i].Group, SortKeyOf(entries[i], sortKey)});
    std::stable_sort(pairs.begin(), pairs.end(), [](const Pair& a, const Pair& b) {
      // A higher group number comes first; within a group the lower key does. Equal pairs compare
      // false both ways, as std::stable_sort requires, and so keep their order.
      return a.group != b.group ? a.group > b.group : CompareSortKeys(a.key, b.key) < 0;
    });
    benchmark::DoNotOptimize(pairs.data());
  }
}
BENCHMARK(BM_StableSortFloor)->DenseRange(SORT_SUBJECT, SORT_TYPE)->Unit(benchmark::kMillisecond)->MinTime(kSecondsPerRepetition)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

void BM_BuildFileList(benchmark::State& state) {
  TestEnvironment env;
  for (int i = 0; i < state.range(0); ++i) {
    fixture::MailSpec mail;
    mail.header.subject = "Message number " + std::to_string(i);
    mail.header.date = fixture::MakeStamp(1995, 1 + i % 12, 1 + i % 28);
    mail.from = "Sender " + std::to_string(i % 97);
    mail.to = "Recipient";
    mail.body = std::string(400, 'x');
    env.WriteFile("CAB/GENERAL/M" + std::to_string(i) + ".MSG", fixture::MakeMail(mail));
  }
  FakeFileListView view;
  RunContext run(env.Drives());
  FileListCore core(view, run);
  core.SetCurrentDir(env.DosDir("CAB/GENERAL"));
  for (auto _ : state) {
    core.BuildFileList();
    benchmark::DoNotOptimize(core.Entries().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
// No floor is paired with this one in main, so its time is printed without a ratio.
BENCHMARK(BM_BuildFileList)->Arg(3000)->Unit(benchmark::kMillisecond)->Repetitions(kRepetitions)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  // Must come before QApplication, which picks its platform when constructed; a value already in
  // the environment is kept.
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  std::vector<bench::FloorPair> pairs;
  const char* const keys[] = {"subject", "date", "to", "from", "type"};
  for (int key = SORT_SUBJECT; key <= SORT_TYPE; ++key) {
    // For key 1 this pairs BM_SortFileList/1 with BM_StableSortFloor/1 under the note "subject";
    // the notes must therefore stand in the numeric order of the sort keys, from 1.
    const std::string arg = "/" + std::to_string(key);
    pairs.push_back({"BM_SortFileList" + arg, "BM_StableSortFloor" + arg, 3.0, keys[key - 1]});
  }
  return bench::RunWithRatios(argc, argv, pairs);
}
