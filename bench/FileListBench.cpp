// The file list's long operations: sorting a big list, and scanning a directory of messages.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "filelist/FileList.h"
#include "filelist/Sorting.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace {

std::vector<FileEntry> MixedEntries(int count) {
  std::vector<FileEntry> entries(1);
  entries[0].Caption = "..";
  entries[0].Kind = KIND_PARENT;
  uint32_t seed = 12345;
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int i = 1; i <= count; ++i) {
    FileEntry entry;
    entry.FileName = "MAIL" + std::to_string(i) + ".MSG";
    entry.Caption = "Subject " + std::to_string(next() % 5000);
    bool message = next() % 10 != 0;
    entry.Group = message ? GROUP_MESSAGE : static_cast<int16_t>((next() % 2) ? GROUP_DIRECTORY : GROUP_OTHER);
    entry.Kind = message ? static_cast<int16_t>(1 + next() % 6) : entry.Group;
    if (message) {
      fixture::Stamp stamp = fixture::MakeStamp(1990 + static_cast<int>(next() % 10), 1 + static_cast<int>(next() % 12),
                                                1 + static_cast<int>(next() % 28));
      entry.DateText = StampText(fixture::Bytes().StampBytes(stamp).str());
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

void BM_SortFileList(benchmark::State& state) {
  const std::vector<FileEntry> entries = MixedEntries(static_cast<int>(state.range(0)));
  FakeFileListView view;
  FileListCore core(view);
  core.SortKey = static_cast<int16_t>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    core.FileList = entries;
    state.ResumeTiming();
    SortFileList(core);
    benchmark::DoNotOptimize(core.FileList.data());
  }
}
BENCHMARK(BM_SortFileList)->Args({30000, SORT_SUBJECT})->Args({30000, SORT_DATE})->Unit(benchmark::kMillisecond);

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
  FileListCore core(view);
  core.CurrentDir = env.DosDir("CAB/GENERAL");
  for (auto _ : state) {
    core.BuildFileList();
    benchmark::DoNotOptimize(core.FileList.data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BuildFileList)->Arg(3000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
