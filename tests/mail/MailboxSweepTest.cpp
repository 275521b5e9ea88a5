// Every file-system call of a mailbox export made to fail in turn: the message files stay,
// no mailbox is cut off under its name, nothing temporary stays behind unreported, and the
// failure is reported (success only when the whole mailbox is there).
#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "fileops/FileOpsFixtures.h"
#include "mail/MailboxWriter.h"
#include "mail/SelectionMailbox.h"
#include "support/ScriptedMailboxDialog.h"
#include "platform/FaultInjection.h"
#include "support/FaultSweep.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "util/RunContext.h"

using faultsweep::Snapshot;

namespace {

class CollectingReport : public mail::MailboxReport {
 public:
  void Progress(int, int) override {}
  void LoadFailed(const std::string& path, const std::string& errorText) override {
    failures.push_back(path + ": " + errorText);
  }
  std::vector<std::string> failures;
};

// A body longer than a viewer keeps in memory: the export streams it, with no overflow file.
std::string LongBody() {
  std::string text;
  while (text.size() < 36000) text += "A line of a long letter that overflows the viewer's limit\r\n";
  return text;
}

// MSG/ with two short mails and one longer than a viewer's limit.
std::vector<std::string> WriteMessages(TestEnvironment& env) {
  env.MakeDir("OUT");
  std::vector<std::string> paths;
  const std::string bodies[] = {"First\r\n", LongBody(), "From the third\r\n"};
  for (size_t i = 0; i < 3; ++i) {
    const std::string name = "MSG/M" + std::to_string(i + 1) + ".MSG";
    env.WriteFile(name, fixture::MakeMail(sample::Email(bodies[i])));
    paths.push_back(env.Dos(name));
  }
  return paths;
}

mail::MailboxJob Job(const TestEnvironment& env, std::vector<std::string> paths, const std::string& dir,
                     mail::MailFormat format) {
  mail::MailboxJob job;
  job.messagePaths = std::move(paths);
  job.targetDir = env.DosDir(dir);
  job.name = "Quire Export";
  job.format = format;
  return job;
}

// What a mailbox of some of the messages holds, from mailboxes of one message each (in
// order): mbox pieces follow one another, EML files are numbered anew.
Snapshot Combined(const std::vector<Snapshot>& singles, unsigned subset) {
  Snapshot combined;
  int number = 0;
  for (size_t i = 0; i < singles.size(); ++i) {
    if (!(subset & (1u << i))) continue;
    for (const auto& [name, bytes] : singles[i]) {
      if (name.size() > 4 && name.substr(name.size() - 4) == ".eml") {
        char file[32];
        std::snprintf(file, sizeof file, "/%04d.eml", ++number);
        combined[name.substr(0, name.find('/')) + file] = bytes;
      } else {
        combined[name] += bytes;
      }
    }
  }
  return combined;
}

// A mailbox under its name holds whole messages in their order (those that could be read):
// a candidate for every subset of them.
std::vector<Snapshot> Candidates(const std::vector<Snapshot>& singles) {
  std::vector<Snapshot> candidates;
  for (unsigned subset = 0; subset < (1u << singles.size()); ++subset) candidates.push_back(Combined(singles, subset));
  return candidates;
}

void ExpectWholeMessages(const Snapshot& out, const std::vector<Snapshot>& candidates) {
  EXPECT_TRUE(out.empty() || std::find(candidates.begin(), candidates.end(), out) != candidates.end())
      << "a mailbox under its name holds whole messages or is absent";
}

// The files of a directory that lie in none of the leftovers (they are judged apart).
Snapshot WithoutLeftovers(const Snapshot& files, const std::vector<std::string>& leftovers, const std::string& dir) {
  Snapshot kept;
  for (const auto& [name, bytes] : files) {
    const bool inLeftover = std::any_of(leftovers.begin(), leftovers.end(), [&](const std::string& left) {
      return (dir + "/" + name).rfind(left, 0) == 0;
    });
    if (!inLeftover) kept[name] = bytes;
  }
  return kept;
}

// A file that could not be removed may stay only when the report names it.
void ExpectLeftoversReported(const std::vector<std::string>& leftovers, const std::vector<std::string>& reported) {
  for (const std::string& left : leftovers) {
    const std::string name = left.substr(left.find_last_of('/') + 1);
    const bool named = std::any_of(reported.begin(), reported.end(), [&](const std::string& text) {
      std::string lower = text;
      std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
      return lower.find(name) != std::string::npos && text.find("could not be removed") != std::string::npos;
    });
    EXPECT_TRUE(named) << left << " was left behind without a word";
  }
}

void SweepWriteMailbox(mail::MailFormat format) {
  faultsweep::Sweep([&](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    const std::vector<std::string> paths = WriteMessages(env);
    std::vector<Snapshot> singles;
    for (size_t i = 0; i < paths.size(); ++i) {
      const std::string ref = "REF" + std::to_string(i);
      env.MakeDir(ref);
      CollectingReport unused;
      ASSERT_TRUE(mail::WriteMailbox(env.Drives(), Job(env, {paths[i]}, ref, format), unused).written);
      singles.push_back(faultsweep::TakeSnapshot(env.Host(ref)));
    }
    const std::vector<Snapshot> candidates = Candidates(singles);
    const Snapshot complete = candidates.back();
    const Snapshot sources = faultsweep::TakeSnapshot(env.Host("MSG"));
    CollectingReport report;
    arm();
    const mail::MailboxResult result = mail::WriteMailbox(env.Drives(), Job(env, paths, "OUT", format), report);
    EXPECT_EQ(faultsweep::TakeSnapshot(env.Host("MSG")), sources);
    const std::vector<std::string> leftovers = faultsweep::Leftovers(env);
    std::vector<std::string> reported = report.failures;
    reported.insert(reported.end(), result.leftovers.begin(), result.leftovers.end());
    ExpectLeftoversReported(leftovers, reported);
    const Snapshot out = WithoutLeftovers(faultsweep::TakeSnapshot(env.Host("OUT")), leftovers, "OUT");
    ExpectWholeMessages(out, candidates);
    EXPECT_EQ(result.written, !out.empty());
    const bool failureReported = !result.written || !report.failures.empty() || !result.leftovers.empty();
    faultsweep::ExpectHonestReport(failureReported, out == complete && result.messages == 3 && leftovers.empty());
  });
}

TEST(MailboxSweep, Mbox) { SweepWriteMailbox(mail::MailFormat::Mbox); }
TEST(MailboxSweep, Eml) { SweepWriteMailbox(mail::MailFormat::Eml); }

// A power cut leaves no empty or cut-off mailbox under its name: the mailbox reaches the disk
// before its rename, and the rename before the export says it is done.
TEST(MailboxSweep, TheMailboxIsSyncedBeforeItsRenameAndTheDirectoryAfter) {
  for (mail::MailFormat format : {mail::MailFormat::Mbox, mail::MailFormat::Eml, mail::MailFormat::Maildir}) {
    TestEnvironment env;
    const std::vector<std::string> paths = WriteMessages(env);
    CollectingReport report;
    platform::faults::StartTrace();
    ASSERT_TRUE(mail::WriteMailbox(env.Drives(), Job(env, paths, "OUT", format), report).written);
    const std::vector<platform::FsCall> trace = platform::faults::Trace();
    platform::faults::Reset();
    const auto rename = std::find(trace.begin(), trace.end(), platform::FsCall::Rename);
    ASSERT_NE(rename, trace.end());
    EXPECT_EQ(std::count(trace.begin(), trace.end(), platform::FsCall::Rename), 1);
    const int syncsBefore = static_cast<int>(std::count(trace.begin(), rename, platform::FsCall::Fsync));
    // mbox: the file; EML and Maildir: one sync of the file system for all their files, not one each.
    EXPECT_EQ(syncsBefore, 1);
    EXPECT_EQ(std::count(rename, trace.end(), platform::FsCall::Fsync), 1) << "the target directory";
  }
}

using NameDialog = ScriptedMailboxDialog;

// The file list's export of its selection: what it reports goes to the dialog's messages and
// summary, which the scripted dialog shows as message boxes.
TEST(MailboxSweep, SelectionOfTheFileList) {
  faultsweep::Sweep([&](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    opsfixture::OpsWorld world(env);
    world.WriteMails({"A.MSG", "C.MSG"});
    env.WriteFile("CAB/B.MSG", fixture::MakeMail(sample::Email(LongBody())));
    world.Open("CAB");
    std::vector<Snapshot> singles;
    for (const std::string& name : world.ListedNames()) {  // the mailbox follows the list
      const std::string ref = "REF" + name.substr(0, 1);
      env.MakeDir(ref);
      env.Run().SetTargetDirectory(env.DosDir(ref));
      world.Select({name});
      NameDialog dialog(env.Boxes());
      mail::RunExportMailboxCommand(world.list, 0, dialog);
      singles.push_back(faultsweep::TakeSnapshot(env.Host(ref)));
      ASSERT_EQ(singles.back().size(), 1u);
    }
    env.Run().SetTargetDirectory(env.DosDir("TARGET"));
    env.Boxes().Clear();
    const std::vector<Snapshot> candidates = Candidates(singles);
    const Snapshot complete = candidates.back();
    const Snapshot sources = faultsweep::TakeSnapshot(env.Host("CAB"));
    NameDialog dialog(env.Boxes());
    arm();
    mail::RunExportMailboxCommand(world.list, 1, dialog);
    EXPECT_EQ(faultsweep::TakeSnapshot(env.Host("CAB")), sources);
    const std::vector<std::string> leftovers = faultsweep::Leftovers(env);
    ExpectLeftoversReported(leftovers, world.Shown());
    const Snapshot out = WithoutLeftovers(faultsweep::TakeSnapshot(env.Host("TARGET")), leftovers, "TARGET");
    ExpectWholeMessages(out, candidates);
    faultsweep::ExpectHonestReport(!world.Shown().empty(), out == complete && leftovers.empty());
  });
}

}  // namespace
