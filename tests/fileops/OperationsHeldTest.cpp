// Every long operation holds the frame's close for as long as it runs: wherever it lets the
// window system in (a yield, a message box, a dialog, the printer), the count of running
// operations must be raised, and it must be back at zero once the operation has ended.
#include <functional>
#include <string>
#include <vector>

#include "cabinet/MessageFile.h"
#include "filelist/Searching.h"
#include "filelist/Sorting.h"
#include "fileops/CopyMove.h"
#include "fileops/Delete.h"
#include "fileops/Export.h"
#include "fileops/FileOpsFixtures.h"
#include "fileops/Rename.h"
#include "mail/SelectionMailbox.h"
#include "support/ScriptedMailboxDialog.h"
#include "platform/DoEvents.h"
#include "platform/Operations.h"
#include "support/RecordingPrinterSurface.h"
#include "viewer/Printing.h"

using opsfixture::FileOpsTest;
using platform::Answer;

namespace {

// Counts the moments the window system gets in, and those among them with no operation held.
struct Watch {
  // Tested as well as unheld: with no look at all, unheld would be zero and prove nothing.
  int seen = 0;
  int unheld = 0;
  void Look() {
    ++seen;
    if (platform::RunningOperations() == 0) ++unheld;
  }
};

class WatchingBoxes : public platform::MessageBoxes {
 public:
  // Questions are passed on to the inner boxes, so answers queued there are still used and the
  // texts are recorded there. Both references must outlive this object.
  WatchingBoxes(platform::MessageBoxes& inner, Watch& watch) : inner_(inner), watch_(watch) {}
  Answer Ask(const platform::MessageBoxRequest& request) override {
    watch_.Look();
    return inner_.Ask(request);
  }

 private:
  platform::MessageBoxes& inner_;
  Watch& watch_;
};

class WatchingRenameDialog : public RenameDialog {
 public:
  explicit WatchingRenameDialog(Watch& watch) : watch_(watch) {}
  std::optional<RenameChoice> ShowModal(const std::string&) override {
    watch_.Look();
    // All with a stub makes the rename a numbered run over the messages, not a single rename.
    return RenameChoice{RenameMode::All, "", "zorb"};
  }

 private:
  Watch& watch_;
};

class WatchingExportDialog : public ExportDialog {
 public:
  explicit WatchingExportDialog(Watch& watch) : watch_(watch) {}
  std::optional<ExportChoice> ShowModal() override {
    watch_.Look();
    return ExportChoice{true, "exp", ""};
  }

 private:
  Watch& watch_;
};

class WatchingMailboxDialog : public ScriptedMailboxDialog {
 public:
  WatchingMailboxDialog(Watch& watch, platform::MessageBoxes& boxes) : ScriptedMailboxDialog(boxes) {
    // The lambda refers to the caller's Watch itself, so it stays valid after this constructor
    // returns, as long as that Watch lives.
    onAsk = [&watch] { watch.Look(); };
  }
};

class WatchingPrinterSurface : public RecordingPrinterSurface {
 public:
  explicit WatchingPrinterSurface(Watch& watch) : watch_(watch) {}
  // Looks first and then records as the base does, so each piece of text printed counts as one
  // moment.
  void PrintAt(int x, int y, const std::string& text) override {
    watch_.Look();
    RecordingPrinterSurface::PrintAt(x, y, text);
  }

 private:
  Watch& watch_;
};

class OperationsHeldTest : public FileOpsTest {
 protected:
  // From here on every event turn and every box asked through the run context passes the watch.
  void SetUp() override {
    env.Run().SetEventTurnHook([this] { watch.Look(); });
    env.Run().SetMessageBoxes(&boxes);
  }
  // The hook captures this fixture and the boxes are its member. Both go before the environment,
  // which is a base, so the run context must let go of them here.
  void TearDown() override {
    env.Run().SetEventTurnHook({});
    env.Run().SetMessageBoxes(&env.Boxes());
  }
  // Fresh files and list for the next case, the watch reset.
  void Reset() {
    // Both directories are emptied, since a case may leave renamed files in one and copies in the
    // other, and a copy left at the target would bring up an overwrite question in the next case.
    for (const auto& name : HostNames("CAB")) std::filesystem::remove(env.Host("CAB/" + name));
    for (const auto& name : HostNames("TARGET")) std::filesystem::remove(env.Host("TARGET/" + name));
    WriteMails({"A.MSG", "B.MSG"});
    Open("CAB");
    // Rename needs a clicked row besides the selection; without one it returns before its dialog.
    view.Click(Row("A.MSG"));
    Select({"A.MSG", "B.MSG"});
    env.Boxes().Clear();
    // Reset last, because filling the list in Open gives turns too, and these must not count for
    // the case about to run.
    watch = Watch();
  }

  Watch watch;
  WatchingBoxes boxes{env.Boxes(), watch};
};

TEST_F(OperationsHeldTest, EveryLongOperationHoldsTheCloseUntilItHasEnded) {
  WatchingRenameDialog renameDialog(watch);
  WatchingExportDialog exportDialog(watch);
  // Gets the watching boxes, so a box it shows is looked at as well as its own questions.
  WatchingMailboxDialog mailboxDialog(watch, boxes);
  // Each case queues its answers inside its lambda, which runs after Reset has cleared the boxes.
  const std::vector<std::pair<const char*, std::function<void()>>> operations = {
      {"copy", [&] { Answer(Answer::Yes); RunCopyCommand(list, 0); }},
      {"copy refused", [&] { env.Run().SetTargetDirectory(list.CurrentDir()); Answer(Answer::Ok); RunCopyCommand(list, 0);
                             // Set back here because Reset does not do it; otherwise the move that
                             // follows would have the source directory as its target.
                             env.Run().SetTargetDirectory(env.DosDir("TARGET")); }},
      {"move", [&] { Answer(Answer::Yes); RunMoveCommand(list, 0); }},
      {"delete", [&] { Answer(Answer::Yes); DeleteFiles(list, 0); }},
      {"rename", [&] { RenameFiles(list, renameDialog); }},
      {"export", [&] { RunExportFilesCommand(list, 0, exportDialog); }},
      {"mailbox export", [&] { mail::RunExportMailboxCommand(list, 0, mailboxDialog); }},
      {"build of the list", [&] { list.BuildFileList(); }},
      {"sort", [&] { ApplySortChoice(list, SortChoice{true, SORT_DATE}); }},
      {"search", [&] { SearchFileList(list, SearchCriteria{"Subject", "", "", "", ""}); }},
      {"viewer load", [&] { LoadedMessage record; LoadMessage(env.Drives(), record, env.Dos("CAB/A.MSG"), boxes, AmericanStyle, env.Run().Turn()); }},
      {"print", [&] { WatchingPrinterSurface printer(watch); PrintText(printer, "Title", "Line\r\n"); }},
  };
  // All cases share one fixture and run in this order, so each starts with a Reset.
  for (const auto& [name, run] : operations) {
    Reset();
    run();
    EXPECT_GT(watch.seen, 0) << name << ": nothing let the window system in";
    EXPECT_EQ(watch.unheld, 0) << name << ": the close was not held";
    // A count left raised would also make the later cases look held, so it is checked after each
    // one.
    EXPECT_EQ(platform::RunningOperations(), 0) << name << ": still held after its end";
  }
}

}  // namespace
