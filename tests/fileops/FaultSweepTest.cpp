// Every file-system call of copy, move, delete and export made to fail in turn: the sources
// stay, no output is cut off under its final name, nothing temporary stays behind, and the
// failure is reported (success only when everything was done).
#include <algorithm>
#include <cerrno>

#include "cabinet/MessageText.h"
#include "fileops/CopyMove.h"
#include "fileops/Delete.h"
#include "fileops/Export.h"
#include "fileops/FileOpsFixtures.h"
#include "support/FaultSweep.h"

using faultsweep::Snapshot;
using opsfixture::OpsWorld;
using platform::Answer;

namespace {

const std::vector<std::string> kMessages = {"A.MSG", "B.MSG", "C.MSG"};

// A box that is not one of the operation's questions reports a failure.
bool ReportedFailure(const std::vector<std::string>& shown) {
  return std::any_of(shown.begin(), shown.end(), [](const std::string& text) { return text.back() != '?'; });
}

// C:\CAB with three mails (B.MSG also in the target as an old file when asked), opened.
void PrepareTransfer(OpsWorld& world, bool oldTargetFile) {
  world.WriteMails(kMessages);
  if (oldTargetFile) world.env.WriteFile("TARGET/B.MSG", "old version");
  world.Open("CAB");
}

// The files before a copy or move of the prepared world, whose questions are answered Yes.
struct TransferBefore {
  Snapshot sources, oldTarget;
};
TransferBefore StartTransfer(TestEnvironment& env, OpsWorld& world, bool overwrite) {
  PrepareTransfer(world, overwrite);
  TransferBefore before{faultsweep::TakeSnapshot(env.Host("CAB")), faultsweep::TakeSnapshot(env.Host("TARGET"))};
  world.Answer(Answer::Yes, overwrite ? 2 : 1);
  return before;
}

void SweepCopy(bool overwrite) {
  faultsweep::Sweep([&](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    OpsWorld world(env);
    const auto [sources, oldTarget] = StartTransfer(env, world, overwrite);
    arm();
    RunCopyCommand(world.list, 1);
    const Snapshot target = faultsweep::TakeSnapshot(env.Host("TARGET"));
    EXPECT_EQ(faultsweep::TakeSnapshot(env.Host("CAB")), sources);
    faultsweep::ExpectWholeOrAbsent(target, sources, oldTarget);
    EXPECT_EQ(faultsweep::Leftovers(env), std::vector<std::string>{});
    faultsweep::ExpectHonestReport(ReportedFailure(world.Shown()), target == sources);
  });
}

TEST(FaultSweep, CopyToAnEmptyTarget) { SweepCopy(false); }
TEST(FaultSweep, CopyOverAnOldFile) { SweepCopy(true); }

void SweepMove(bool overwrite) {
  faultsweep::Sweep([&](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    OpsWorld world(env);
    const auto [sources, oldTarget] = StartTransfer(env, world, overwrite);
    arm();
    RunMoveCommand(world.list, 1);
    const Snapshot left = faultsweep::TakeSnapshot(env.Host("CAB"));
    const Snapshot target = faultsweep::TakeSnapshot(env.Host("TARGET"));
    // A source is either where it was, unchanged, or complete at the target: never lost.
    for (const auto& [name, bytes] : sources) {
      bool stayed = left.count(name) && left.at(name) == bytes;
      bool arrived = target.count(name) && target.at(name) == bytes;
      EXPECT_TRUE(stayed || arrived) << name << " is lost";
      EXPECT_TRUE(stayed || !left.count(name)) << name << " was changed at its source";
    }
    faultsweep::ExpectWholeOrAbsent(target, sources, oldTarget);
    EXPECT_EQ(faultsweep::Leftovers(env), std::vector<std::string>{});
    faultsweep::ExpectHonestReport(ReportedFailure(world.Shown()), left.empty() && target == sources);
  });
}

TEST(FaultSweep, MoveToAnEmptyTarget) { SweepMove(false); }
TEST(FaultSweep, MoveOverAnOldFile) { SweepMove(true); }

TEST(FaultSweep, Delete) {
  faultsweep::Sweep([&](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    OpsWorld world(env);
    PrepareTransfer(world, false);
    const Snapshot sources = faultsweep::TakeSnapshot(env.Host("CAB"));
    world.Answer(Answer::Yes);
    arm();
    DeleteFiles(world.list, 1);
    const Snapshot left = faultsweep::TakeSnapshot(env.Host("CAB"));
    for (const auto& [name, bytes] : left) EXPECT_EQ(bytes, sources.at(name)) << name;
    // The list shows exactly the files that are still there.
    std::vector<std::string> listed = world.ListedNames();
    std::vector<std::string> present;
    for (const auto& [name, bytes] : left) present.push_back(name);
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(listed, present);
    faultsweep::ExpectHonestReport(ReportedFailure(world.Shown()), left.empty());
  });
}

class SweepExportDialog : public ExportDialog {
 public:
  explicit SweepExportDialog(ExportChoice choice) : choice_(std::move(choice)) {}
  std::optional<ExportChoice> ShowModal() override { return choice_; }

 private:
  ExportChoice choice_;
};

// The text an export writes for one message of C:\CAB.
std::string ExportedText(TestEnvironment& env, const std::string& name) {
  LoadedMessage record;
  LoadMessage(env.Drives(), record, env.Dos("CAB/" + name), env.Boxes(), env.Run().GetDateStyle());
  return BuildHeaderText(record, env.Run().GetDateStyle()) + record.Body;
}

// A message that could not be read is left out (and reported); the others go on. So every
// new file holds the complete text of messages of C:\CAB in list order, each at most once.
void ExpectOnlyWholeMessages(const Snapshot& added, const std::vector<std::string>& texts, bool single) {
  for (const auto& [name, bytes] : added) {
    std::vector<std::string> candidates;
    if (single) {
      std::string all;
      for (const auto& t : texts) all += t;
      candidates.push_back(all);
      for (size_t skip = 0; skip < texts.size(); ++skip) {
        std::string without;
        for (size_t i = 0; i < texts.size(); ++i)
          if (i != skip) without += texts[i];
        candidates.push_back(without);
      }
    } else {
      candidates = texts;
    }
    EXPECT_NE(std::find(candidates.begin(), candidates.end(), bytes), candidates.end())
        << name << " is not a complete export (" << bytes.size() << " bytes)";
  }
}

void SweepExport(const ExportChoice& choice, const Snapshot& complete) {
  faultsweep::Sweep([&](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    OpsWorld world(env);
    PrepareTransfer(world, false);
    env.WriteFile("TARGET/zorb0002.txt", "taken before");
    std::vector<std::string> texts;
    for (const auto& name : kMessages) texts.push_back(ExportedText(env, name));
    // Numbered: the messages in list order under the free numbers; single: all in one.
    Snapshot expected = complete;
    size_t i = 0;
    for (auto& [name, bytes] : expected) bytes = choice.multOption ? texts[i++] : texts[0] + texts[1] + texts[2];
    const Snapshot sources = faultsweep::TakeSnapshot(env.Host("CAB"));
    const Snapshot oldTarget = faultsweep::TakeSnapshot(env.Host("TARGET"));
    SweepExportDialog dialog(choice);
    arm();
    RunExportFilesCommand(world.list, 1, dialog);
    const Snapshot target = faultsweep::TakeSnapshot(env.Host("TARGET"));
    EXPECT_EQ(faultsweep::TakeSnapshot(env.Host("CAB")), sources);
    Snapshot added;
    for (const auto& [name, bytes] : target)
      if (!oldTarget.count(name)) added[name] = bytes;
    for (const auto& [name, bytes] : oldTarget) EXPECT_EQ(target.count(name) ? target.at(name) : "", bytes) << name;
    ExpectOnlyWholeMessages(added, texts, !choice.multOption);
    EXPECT_EQ(faultsweep::Leftovers(env), std::vector<std::string>{});
    Snapshot done = expected;
    done.insert(oldTarget.begin(), oldTarget.end());
    faultsweep::ExpectHonestReport(ReportedFailure(world.Shown()), target == done);
  });
}

TEST(FaultSweep, ExportToNumberedFiles) {
  SweepExport({true, "zorb", ""}, {{"zorb0001.txt", ""}, {"zorb0003.txt", ""}, {"zorb0004.txt", ""}});
}
TEST(FaultSweep, ExportToASingleFile) { SweepExport({false, "", "all.txt"}, {{"all.txt", ""}}); }

}  // namespace
