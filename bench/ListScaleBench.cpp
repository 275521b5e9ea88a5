// The file list at full size, timed as the user waits for it: the file operations on a
// directory of 32,000 files against the plain system calls they make (in C), and the window
// on 32,767 lines (selecting all, a re-sort with its refill, the start to a painted list)
// against the work it cannot do without (filling the list, the core's sort, `quire list`).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <QApplication>
#include <QListView>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "FileOpsFloor.h"
#include "FloorRatios.h"
#include "filelist/FileList.h"
#include "filelist/FileListForm.h"
#include "filelist/Sorting.h"
#include "platform/Drives.h"
#include "fileops/CopyMove.h"
#include "fileops/Delete.h"
#include "fileops/Rename.h"
#include "shell/MainForm.h"
#include "shell/QtDoEvents.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"
#include "support/gui/GuiHarness.h"
#include "util/RunContext.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kOpFiles = 32000;
constexpr int kRenameFiles = 9999;  // a stub's numbers run out after 9999
constexpr int kLines = 32767;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

std::string MailBytes(int i) {
  return fixture::MakeMail(
      sample::PlainMail("Subject " + std::to_string((i * 7919) % 5000), "Ann", "Bob", sample::MailDate(), "Body."));
}

void WriteFiles(const TestEnvironment& env, const std::string& dir, int count) {
  for (int i = 0; i < count; ++i)
    std::ofstream(env.Host(dir + "/M" + std::to_string(i) + ".MSG"), std::ios::binary) << MailBytes(i);
}

// ---- The window on 32,767 lines --------------------------------------------------------

struct Window {
  GuiHarness gui;
  std::string shm;  // drive D:, on tmpfs: the calls of the file operations, not the disk, are timed
  FileListForm* form = nullptr;
  QListView* list = nullptr;
  std::vector<FileEntry> unsorted;

  Window() {
    char pattern[] = "/dev/shm/quire-bench-XXXXXX";
    shm = ::mkdtemp(pattern);
    gui.Env().Drives() = platform::DriveTable("C=" + gui.Env().HostRoot() + ";D=" + shm);
    gui.MakeCabinet("BIG");  // an index without folders: no question for the cabinet
    WriteFiles(gui.Env(), "BIG", kLines - 1);
    gui.Run().SetEventTurnHook(QtDoEvents::Hook());  // the program's own interval
    gui.FileListFactory() = [](MainForm& frame) { return FileListForm::Open(frame, frame.Run()); };
    Start();
    FileListCore& core = form->Core();
    core.SetSortOrder(SORT_SUBJECT, 0);
    core.BuildFileList();  // the groups alone: the list as a re-sort finds it
    unsorted = core.Entries();
  }
  void Start() {
    gui.WriteSettings({"CabinetDir=C:\\BIG\\", "LastDir=C:\\BIG\\", "SortPriority=1", "SortOn=1"});
    gui.StartFrame();
    form = gui.Find<FileListForm>("FileListForm");
    list = gui.Find<QListView>("FileListBox", form);
    Paint();
  }
  void Paint() {
    list->viewport()->repaint();
    QApplication::processEvents();
  }
};

Window& TheWindow() {
  static Window* window = [] {
    auto* made = new Window;  // lives to the program's end, as the frame does; its drive D: not
    std::atexit([] { std::filesystem::remove_all(TheWindow().shm); });
    return made;
  }();
  return *window;
}

// A fresh D:\CAB of count messages and an empty D:\TARGET.
std::string FreshDrive(int count) {
  const std::string& shm = TheWindow().shm;
  std::filesystem::remove_all(shm + "/CAB");
  std::filesystem::remove_all(shm + "/TARGET");
  std::filesystem::create_directory(shm + "/CAB");
  std::filesystem::create_directory(shm + "/TARGET");
  for (int i = 0; i < count; ++i)
    std::ofstream(shm + "/CAB/M" + std::to_string(i) + ".MSG", std::ios::binary) << MailBytes(i);
  return shm;
}

// ---- File operations --------------------------------------------------------------------

class AllRenamed : public RenameDialog {
 public:
  std::optional<RenameChoice> ShowModal(const std::string&) override { return RenameChoice{RenameMode::All, "", "zorb"}; }
};

enum class Op { Delete, Rename, Move };

// A row that timed an operation which did nothing would pass its bound by far: the files must
// have gone from D:\CAB (and, moved, be in D:\TARGET), or carry their new names.
void RequireDone(Op op, int files) {
  const std::string& shm = TheWindow().shm;
  auto count = [](const std::string& dir) {
    return std::distance(std::filesystem::directory_iterator(dir), std::filesystem::directory_iterator());
  };
  auto renamed = [](const std::string& dir) {
    long n = 0;
    for (const auto& file : std::filesystem::directory_iterator(dir)) n += file.path().filename().string().rfind("zorb", 0) == 0;
    return n;
  };
  const bool done = op == Op::Rename ? renamed(shm + "/CAB") == files
                                     : count(shm + "/CAB") == 0 && (op == Op::Delete || count(shm + "/TARGET") == files);
  if (done) return;
  std::fprintf(stderr, "operation %d left its files as they were\n", static_cast<int>(op));
  std::abort();
}

void BM_Operation(benchmark::State& state) {
  const Op op = static_cast<Op>(state.range(0));
  const int files = op == Op::Rename ? kRenameFiles : kOpFiles;
  for (auto _ : state) {
    state.PauseTiming();
    FreshDrive(files);
    RunContext run(TheWindow().gui.Env().Drives());
    run.SetMessageBoxes(&TheWindow().gui.Boxes());  // the queued Yes answers the operation's question
    run.SetTargetDirectory("D:\\TARGET\\");
    FakeFileListView view;
    FileListCore core(view, run);
    core.SetCurrentDir("D:\\CAB\\");
    core.BuildFileList();
    view.lastClicked = 1;
    TheWindow().gui.Boxes().QueueAnswer(platform::Answer::Yes);
    state.ResumeTiming();
    AllRenamed dialog;
    const auto start = Clock::now();
    if (op == Op::Delete) DeleteFiles(core, true);
    else if (op == Op::Rename) RenameFiles(core, dialog);
    else RunMoveCommand(core, true);
    state.SetIterationTime(Since(start));
    state.PauseTiming();
    RequireDone(op, files);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_Operation)->DenseRange(0, 2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_OperationFloor(benchmark::State& state) {
  const Op op = static_cast<Op>(state.range(0));
  const int files = op == Op::Rename ? kRenameFiles : kOpFiles;
  for (auto _ : state) {
    state.PauseTiming();
    const std::string shm = FreshDrive(files);
    const std::string cab = shm + "/CAB", target = shm + "/TARGET";
    state.ResumeTiming();
    const auto start = Clock::now();
    long done = op == Op::Delete ? UnlinkFloor(cab.c_str())
                : op == Op::Rename ? RenameFloor(cab.c_str())
                                   : MoveFloor(cab.c_str(), target.c_str());
    state.SetIterationTime(Since(start));
    if (done != files) std::abort();
  }
}
BENCHMARK(BM_OperationFloor)->DenseRange(0, 2)->UseManualTime()->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SelectAllInWindow(benchmark::State& state) {
  Window& w = TheWindow();
  RowList rows;
  for (auto _ : state) {
    w.form->Core().SelectRows({});
    w.form->Core().CollectSelection(rows, true);
    w.Paint();
  }
  if (rows.size() != static_cast<size_t>(kLines) - 1) std::abort();
}
BENCHMARK(BM_SelectAllInWindow)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11)->ReportAggregatesOnly(true);

void BM_FillListInWindow(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    w.form->Core().FillListBox();
    w.Paint();
  }
}
BENCHMARK(BM_FillListInWindow)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11)->ReportAggregatesOnly(true);

// What the user waits for after Ok in the sort dialog: the sort, the refill, the paint.
void BM_ResortInWindow(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    state.PauseTiming();
    w.form->Core().SetEntries(w.unsorted);
    state.ResumeTiming();
    ApplySortChoice(w.form->Core(), SortChoice{true, SORT_SUBJECT});
    w.Paint();
  }
}
BENCHMARK(BM_ResortInWindow)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11)->ReportAggregatesOnly(true);

void BM_CoreSortAlone(benchmark::State& state) {
  const std::vector<FileEntry>& unsorted = TheWindow().unsorted;
  FakeFileListView view;
  RunContext run;
  FileListCore core(view, run);
  core.SetSortOrder(SORT_SUBJECT, -1);
  for (auto _ : state) {
    state.PauseTiming();
    core.SetEntries(unsorted);
    state.ResumeTiming();
    SortFileList(core);
  }
}
BENCHMARK(BM_CoreSortAlone)->Unit(benchmark::kMillisecond)->MinTime(0.2)->Repetitions(11)->ReportAggregatesOnly(true);

// The frame's start on the directory to its painted list (the program's own process start
// and the loading of Qt are not in it), against `quire list` run as a program.
void BM_StartToPaintedList(benchmark::State& state) {
  Window& w = TheWindow();
  for (auto _ : state) {
    w.Start();
    if (w.form->Core().Entries().size() != static_cast<size_t>(kLines) + 1) std::abort();
  }
}
BENCHMARK(BM_StartToPaintedList)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

void BM_QuireListProgram(benchmark::State& state) {
  Window& w = TheWindow();
  std::string program = std::string(QUIRE_BUILD_DIR_DEFAULT) + "/quire";
  std::vector<std::string> args = {program, "list", w.gui.Env().Host("BIG")};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::string drives = "QUIRE_DRIVES=C=" + w.gui.Env().HostRoot();
  std::vector<char*> envp = {drives.data(), nullptr};
  for (auto _ : state) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    if (posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data()) != 0) std::abort();
    int status = 0;
    ::waitpid(pid, &status, 0);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) std::abort();
  }
}
BENCHMARK(BM_QuireListProgram)->Unit(benchmark::kMillisecond)->Repetitions(7)->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  TheWindow();
  std::vector<bench::FloorPair> pairs = {
      {"BM_Operation/0/iterations:3/manual_time", "BM_OperationFloor/0/iterations:3/manual_time", 2.0, "Delete All of 32,000 files / unlink"},
      {"BM_Operation/1/iterations:3/manual_time", "BM_OperationFloor/1/iterations:3/manual_time", 2.0, "Rename All of 9,999 files / rename"},
      {"BM_Operation/2/iterations:3/manual_time", "BM_OperationFloor/2/iterations:3/manual_time", 2.0, "Move All of 32,000 files / copy+rename+unlink"},
      {"BM_SelectAllInWindow", "BM_FillListInWindow", 2.0, "32,767 lines"},
      {"BM_ResortInWindow", "BM_CoreSortAlone", 1.5, "subject, refill and paint included"},
      {"BM_StartToPaintedList", "BM_QuireListProgram", 1.5, "32,767 files"},
  };
  return bench::RunWithRatios(argc, argv, pairs);
}
