// WriteMailbox, the call behind the command line and the file list's export: a mailbox is
// complete under its name or not there at all, and a taken name is never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cabinet/MessageKinds.h"
#include "mail/MailboxPlan.h"
#include "mail/MailboxWriter.h"
#include "platform/FaultInjection.h"
#include "platform/HostCalls.h"
#include "platform/ParallelChunks.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

class RecordingReport : public mail::MailboxReport {
 public:
  void Progress(int done, int total) override {
    progress.push_back(std::to_string(done) + "/" + std::to_string(total));
    if (onProgress) onProgress(done);
  }
  void LoadFailed(const std::string& path, const std::string& errorText) override {
    failures.push_back(path + ": " + errorText);
  }
  std::vector<std::string> progress, failures;
  std::function<void(int)> onProgress;
};

std::string Body(size_t lines) {
  std::string text;
  for (size_t i = 0; i < lines; ++i) text += "A line of a body that takes some room on a small disk " + std::to_string(i) + "\r\n";
  return text;
}

// A job for count short mails written into dir, to a directory OUT.
mail::MailboxJob JobOfMails(TestEnvironment& env, const std::string& dir, int count) {
  env.MakeDir("OUT");
  mail::MailboxJob job;
  for (int i = 1; i <= count; ++i) {
    const std::string name = dir + "/M" + std::to_string(i) + ".MSG";
    env.WriteFile(name, fixture::MakeMail(sample::Email(Body(2))));
    job.messagePaths.push_back(env.Dos(name));
  }
  job.targetDir = env.DosDir("OUT");
  return job;
}

class MailboxWriterTest : public ::testing::TestWithParam<mail::MailFormat> {
 protected:
  void SetUp() override { env_.MakeDir("OUT"); }

  std::vector<std::string> Messages(int count, size_t lines = 2) {
    std::vector<std::string> paths;
    for (int i = 1; i <= count; ++i) {
      const std::string name = "MSG/M" + std::to_string(i) + ".MSG";
      env_.WriteFile(name, fixture::MakeMail(sample::Email(Body(lines))));
      paths.push_back(env_.Dos(name));
    }
    return paths;
  }

  mail::MailboxJob Job(std::vector<std::string> paths, const std::string& dir = "OUT") {
    mail::MailboxJob job;
    job.messagePaths = std::move(paths);
    job.targetDir = env_.DosDir(dir);
    job.name = "Quire Export";
    job.format = GetParam();
    return job;
  }

  std::vector<std::string> Names(const std::string& dir = "OUT") const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env_.Host(dir))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
  }

  TestEnvironment env_;
  RecordingReport report_;
};

TEST_P(MailboxWriterTest, WritesTheMailboxUnderItsNameAndReportsEachFile) {
  mail::MailboxResult result = mail::WriteMailbox(env_.Drives(), Job(Messages(3)), report_);
  EXPECT_TRUE(result.written) << result.errorText;
  EXPECT_EQ(result.name, "Quire Export");
  EXPECT_EQ(result.messages, 3);
  EXPECT_EQ(report_.progress, (std::vector<std::string>{"1/3", "2/3", "3/3"}));
  EXPECT_EQ(Names(), std::vector<std::string>{"Quire Export"});
  EXPECT_TRUE(env_.Boxes().Shown().empty());
}

TEST_P(MailboxWriterTest, NameTakenWhileWritingIsNeverReplaced) {
  // Another program creates the name after the mailbox was begun.
  report_.onProgress = [this](int done) {
    if (done == 2) env_.WriteFile("OUT/Quire Export", "theirs");
  };
  mail::MailboxResult result = mail::WriteMailbox(env_.Drives(), Job(Messages(2)), report_);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.errorText, "File already exists");
  EXPECT_EQ(env_.ReadFile("OUT/Quire Export"), "theirs");
  EXPECT_EQ(Names(), std::vector<std::string>{"Quire Export"});  // no temporary file stays
}

TEST_P(MailboxWriterTest, NumberedNamesGoOnPastTakenAndReservedOnes) {
  env_.WriteFile("OUT/quire export", "taken, in other letters");
  report_.onProgress = [this](int) { env_.WriteFile("OUT/Quire Export (3)", "taken while writing"); };
  mail::MailboxJob job = Job(Messages(1));
  job.numberWhenTaken = true;
  job.reservedNames = {"QUIRE EXPORT (2)"};
  mail::MailboxResult result = mail::WriteMailbox(env_.Drives(), job, report_);
  EXPECT_TRUE(result.written) << result.errorText;
  EXPECT_EQ(result.name, "Quire Export (4)");
  EXPECT_EQ(env_.ReadFile("OUT/quire export"), "taken, in other letters");
  EXPECT_EQ(env_.ReadFile("OUT/Quire Export (3)"), "taken while writing");
  EXPECT_EQ(Names(), (std::vector<std::string>{"Quire Export (3)", "Quire Export (4)", "quire export"}));
}

TEST_P(MailboxWriterTest, FileThatFailsToLoadIsReportedAndLeftOut) {
  std::vector<std::string> paths = Messages(2);
  env_.WriteFile("MSG/BAD.MSG", "VIS\x01\x02");
  paths.insert(paths.begin() + 1, env_.Dos("MSG/BAD.MSG"));
  env_.WriteFile("MSG/PLAIN.TXT", "not a message file");
  paths.push_back(env_.Dos("MSG/PLAIN.TXT"));
  mail::MailboxResult result = mail::WriteMailbox(env_.Drives(), Job(paths), report_);
  EXPECT_TRUE(result.written) << result.errorText;
  EXPECT_EQ(result.messages, 2);
  EXPECT_EQ(result.failedLoads, 1);
  EXPECT_EQ(report_.failures, std::vector<std::string>{env_.Dos("MSG/BAD.MSG") + ": Input past end of file"});
  EXPECT_TRUE(env_.Boxes().Shown().empty());  // the load's error went to the report, not to a box
}

TEST_P(MailboxWriterTest, FullDiskInTheMiddleLeavesNothingBehind) {
  ScratchMount mount;
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env_.Host("SMALL"), "64k"));
  // About 30 KB a message: the disk fills up with the third.
  mail::MailboxResult result = mail::WriteMailbox(env_.Drives(), Job(Messages(4, 500), "SMALL"), report_);
  EXPECT_FALSE(result.written);
  EXPECT_EQ(result.errorText, "Disk full");
  EXPECT_TRUE(Names("SMALL").empty());
  EXPECT_TRUE(fs::is_empty(env_.Host("QUIRE")));  // the overflow files went too
}

INSTANTIATE_TEST_SUITE_P(Formats, MailboxWriterTest, ::testing::Values(mail::MailFormat::Mbox, mail::MailFormat::Eml),
                         [](const auto& info) { return info.param == mail::MailFormat::Mbox ? "Mbox" : "Eml"; });

TEST(MailboxNames, SafeNamesForFiles) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Travel", "Travel"},         {"Work/Home", "Work_Home"}, {"a\\b", "a_b"},
      {"tab\there", "tab_here"},    {"..hidden", "hidden"},     {"blanks   ", "blanks"},
      {"dots...", "dots"},          {"  lead", "lead"},         {"", "Folder 7"},
      {"...", "Folder 7"},          {"K\xC3\xBC" "che", "K\xC3\xBC" "che"},
      // What a FAT or NTFS stick refuses.
      {"a:b*c?d\"e<f>g|h", "a_b_c_d_e_f_g_h"}, {" . lead", "lead"},
      // 255 bytes at most, and never half a character.
      {std::string(300, 'x'), std::string(255, 'x')},
      {std::string(254, 'x') + "\xC3\xBC", std::string(254, 'x')},
  };
  for (const auto& [title, name] : cases) EXPECT_EQ(mail::SafeMailboxName(title, "Folder 7"), name) << title;
  EXPECT_EQ(mail::NumberedName("General", 1), "General");
  EXPECT_EQ(mail::NumberedName("General", 2), "General (2)");
  EXPECT_EQ(mail::NumberedName("General", 12), "General (12)");
  // A name of 255 bytes makes room for its number.
  const std::string longest(255, 'n');
  EXPECT_EQ(mail::NumberedName(longest, 1), longest);
  EXPECT_EQ(mail::NumberedName(longest, 2), std::string(251, 'n') + " (2)");
  EXPECT_EQ(mail::NumberedName(std::string(250, 'n') + "\xE2\x82\xAC", 10), std::string(250, 'n') + " (10)");
}

}  // namespace

namespace {

// Each new message file of an EML mailbox is named without listing the growing directory
// again: the EML mailbox costs no more listings than the mbox of the same messages.
TEST(EmlMailboxTest, NewMessageFilesDoNotListTheDirectoryEachTime) {
  constexpr int kMessages = 60;
  TestEnvironment env;
  mail::MailboxJob job = JobOfMails(env, "MSG", kMessages);
  RecordingReport report;
  auto listingsOf = [&](mail::MailFormat format, const std::string& name) {
    job.format = format;
    job.name = name;
    const int64_t before = platform::host::Counts().listings;
    mail::MailboxResult result = mail::WriteMailbox(env.Drives(), job, report);
    EXPECT_TRUE(result.written) << result.errorText;
    EXPECT_EQ(result.messages, kMessages);
    return platform::host::Counts().listings - before;
  };
  const int64_t mbox = listingsOf(mail::MailFormat::Mbox, "As mbox");
  const int64_t eml = listingsOf(mail::MailFormat::Eml, "As EML");
  EXPECT_LE(eml, mbox + 3);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(env.Host("OUT/As EML"))) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), static_cast<size_t>(kMessages));
  EXPECT_EQ(names.front(), "0001.eml");
  EXPECT_EQ(names.back(), "0060.eml");
}

}  // namespace

namespace {

// EML names have the width of the final count, whatever was expected: they sort in order. A
// count that outgrows the expected width renames the shorter names only (10000.eml already has
// its width and keeps its name).
TEST(EmlMailboxTest, NamesTakeTheWidthOfTheCount) {
  TestEnvironment env;
  env.MakeDir("OUT");
  struct Case {
    size_t expected, added;
    std::vector<std::string> firstAndLast;
  };
  for (const Case& c : std::vector<Case>{{100000, 2, {"0001.eml", "0002.eml"}},
                                         {1, 2, {"0001.eml", "0002.eml"}},
                                         {9999, 10000, {"00001.eml", "10000.eml"}}}) {
    std::unique_ptr<mail::MailboxFile> box = mail::BeginMailboxFile(env.Drives(), mail::MailFormat::Eml, env.DosDir("OUT"), c.expected);
    mail::MailItem item;
    item.subject = "one";
    for (size_t i = 0; i < c.added; ++i) box->Add(item, {});
    ASSERT_NO_THROW(box->Place(env.DosDir("OUT") + "Box")) << c.expected;
    std::vector<std::string> listed;
    for (const auto& entry : std::filesystem::directory_iterator(env.Host("OUT/Box"))) listed.push_back(entry.path().filename());
    std::sort(listed.begin(), listed.end());
    ASSERT_EQ(listed.size(), c.added) << c.expected;
    EXPECT_EQ((std::vector<std::string>{listed.front(), listed.back()}), c.firstAndLast) << c.expected;
    std::filesystem::remove_all(env.Host("OUT/Box"));
  }
}

}  // namespace

namespace {

// A directory of many messages is written on threads beside the reading: the same files, and
// a failure on one of those threads is reported as the writing of the first failed file, with
// nothing left behind, as when the files are written one after the other.
class ThreadedDirectoryTest : public ::testing::Test {
 protected:
  static constexpr int kMessages = 600;  // enough for the writing threads
  void SetUp() override {
    for (int i = 1; i <= kMessages; ++i) {
      const std::string name = "MSG/M" + std::to_string(i) + ".MSG";
      // Every tenth is a thread: more messages than files.
      env_.WriteFile(name, i % 10 ? fixture::MakeMail(sample::Email(Body(1 + i % 7))) : fixture::MakeThread(sample::Thread()));
      paths_.push_back(env_.Dos(name));
    }
  }
  mail::MailboxResult Write(mail::MailFormat format, const std::string& dir, const std::string& name,
                            unsigned readThreadsCap = 0) {
    mail::MailboxJob job;
    job.readThreadsCap = readThreadsCap;
    job.messagePaths = paths_;
    job.targetDir = env_.DosDir(dir);
    job.name = name;
    job.format = format;
    RecordingReport report;
    mail::MailboxResult result = mail::WriteMailbox(env_.Drives(), job, report);
    EXPECT_TRUE(report.failures.empty());
    return result;
  }

  TestEnvironment env_;
  std::vector<std::string> paths_;
};

std::map<std::string, std::string> FilesOf(const std::string& hostDir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(hostDir)) {
    if (!entry.is_regular_file()) continue;
    std::string name = fs::relative(entry.path(), hostDir).string();
    // A Maildir name holds the time and the process: the number after M orders them.
    if (name.rfind("cur/", 0) == 0) name = "cur/" + name.substr(name.find(".M") + 1);
    std::ifstream in(entry.path(), std::ios::binary);
    files[name] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return files;
}

TEST_F(ThreadedDirectoryTest, FilesAreThoseOfOneThread) {
  for (mail::MailFormat format : {mail::MailFormat::Eml, mail::MailFormat::Maildir}) {
    env_.MakeDir("SERIAL");
    env_.MakeDir("THREADS");
    mail::MailboxResult serial = Write(format, "SERIAL", "Box", 1);
    mail::MailboxResult threaded = Write(format, "THREADS", "Box");
    ASSERT_TRUE(serial.written && threaded.written) << serial.errorText << threaded.errorText;
    EXPECT_GT(threaded.messages, kMessages);
    EXPECT_EQ(threaded.messages, serial.messages);
    const auto files = FilesOf(env_.Host("THREADS/Box"));
    EXPECT_EQ(files.size(), static_cast<size_t>(threaded.messages));
    EXPECT_TRUE(files == FilesOf(env_.Host("SERIAL/Box")));
    fs::remove_all(env_.Host("SERIAL"));
    fs::remove_all(env_.Host("THREADS"));
  }
}

TEST_F(ThreadedDirectoryTest, FullDiskLeavesNothingBehindAndSaysSo) {
  for (mail::MailFormat format : {mail::MailFormat::Eml, mail::MailFormat::Maildir}) {
    ScratchMount mount;
    SKIP_UNLESS_MOUNTED(mount.Tmpfs(env_.Host("SMALL"), "256k"));
    mail::MailboxResult result = Write(format, "SMALL", "Box");
    EXPECT_FALSE(result.written);
    EXPECT_EQ(result.errorText, "Disk full");
    EXPECT_TRUE(result.leftovers.empty());
    EXPECT_TRUE(fs::is_empty(env_.Host("SMALL")));
  }
}

}  // namespace

namespace {

// The message files of a mailbox are looked up in their directory once: each then costs one
// open and one stat (its date of last resort), not a walk of its whole path.
TEST(MailboxSources, EachMessageFileCostsOneOpenAndOneStat) {
  constexpr int kMessages = 40;
  TestEnvironment env;
  mail::MailboxJob job = JobOfMails(env, "CAB/SUB", kMessages);
  job.name = "Box";
  RecordingReport report;
  const platform::host::CallCounts before = platform::host::Counts();
  mail::MailboxResult result = mail::WriteMailbox(env.Drives(), job, report);
  const platform::host::CallCounts after = platform::host::Counts();
  ASSERT_TRUE(result.written) << result.errorText;
  EXPECT_EQ(result.messages, kMessages);
  // A few more for the directory, the mailbox, its temporary name and its target.
  EXPECT_LE(after.opens - before.opens, kMessages + 6);
  EXPECT_LE(after.stats - before.stats, kMessages + 20);
}

}  // namespace

namespace {

// Where the scan told the kinds, an EML mailbox counts its messages before naming them: the
// names have the width of the count from the start, with no second pass of renames, whether
// threads make the count wider than the number of files or unreadable files narrower.
// The mailboxes go to a tmpfs: ten thousand files take long to remove from a disk.
TEST(EmlMailboxTest, KindsFromTheScanGiveTheWidthBeforeTheFirstName) {
  constexpr int kMails = 9998;
  TestEnvironment env;
  ScratchMount mount;
  SKIP_UNLESS_MOUNTED(mount.Tmpfs(env.Host("OUT"), "256m"));
  env.WriteFile("MSG/MAIL.MSG", fixture::MakeMail(sample::Email(Body(1))));
  const std::vector<std::string> mails(kMails, env.Dos("MSG/MAIL.MSG"));  // one file, many times
  env.WriteFile("MSG/THREAD.MSG", fixture::MakeThread(sample::Thread()));  // two messages
  env.WriteFile("MSG/BAD.MSG", "VIS\x01\x02");
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, int16_t>> extra;  // files after the mails, with their kinds
    int messages;
    std::string last;
  };
  const Case cases[] = {
      {"Threads", {{env.Dos("MSG/THREAD.MSG"), KIND_FORUM_THREAD}}, 10000, "10000.eml"},
      {"Unreadable",
       {{env.Dos("MSG/BAD.MSG"), KIND_UNREADABLE}, {env.Dos("MSG/BAD.MSG"), KIND_UNREADABLE}, {env.Dos("MSG/BAD.MSG"), KIND_UNREADABLE}},
       kMails, "9998.eml"}};
  for (const Case& c : cases) {
    mail::MailboxJob job;
    job.messagePaths = mails;
    job.kinds.assign(mails.size(), KIND_EMAIL);
    for (const auto& [path, kind] : c.extra) {
      job.messagePaths.push_back(path);
      job.kinds.push_back(kind);
    }
    job.targetDir = env.DosDir("OUT");
    job.name = c.name;
    job.format = mail::MailFormat::Eml;
    RecordingReport report;
    platform::faults::StartTrace();
    mail::MailboxResult result = mail::WriteMailbox(env.Drives(), job, report);
    const std::vector<platform::FsCall> trace = platform::faults::Trace();
    platform::faults::Reset();
    ASSERT_TRUE(result.written) << result.errorText;
    EXPECT_EQ(result.messages, c.messages) << c.name;
    EXPECT_EQ(std::count(trace.begin(), trace.end(), platform::FsCall::Rename), 1) << c.name << ": only the mailbox's own";
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(env.Host("OUT/" + std::string(c.name)))) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    ASSERT_EQ(names.size(), static_cast<size_t>(c.messages)) << c.name;
    EXPECT_EQ(names.back(), c.last) << c.name;
  }
}

}  // namespace

namespace {

// The plan hands on the kind the scan found for each message file, beside its path, for
// directories as for files named alone.
TEST(MailboxPlanKinds, EachPathHasTheKindOfItsFile) {
  TestEnvironment env;
  env.WriteFile("DIR/MAIL.MSG", fixture::MakeMail(sample::Email(Body(1))));
  env.WriteFile("DIR/THREAD.MSG", fixture::MakeThread(sample::Thread()));
  env.WriteFile("DIR/BAD.MSG", "VIS\x01\x02");
  const std::map<std::string, int16_t> expected = {
      {"MAIL.MSG", KIND_EMAIL}, {"THREAD.MSG", KIND_FORUM_THREAD}, {"BAD.MSG", KIND_UNREADABLE}};
  std::vector<mail::PlanProblem> problems;
  const std::vector<mail::PlannedMailbox> plan = mail::PlanMailboxes(env.Drives(), 
      {env.Dos("DIR"), env.Dos("DIR/THREAD.MSG"), env.Dos("DIR/MAIL.MSG")}, problems);
  ASSERT_EQ(plan.size(), 2u);
  for (const mail::PlannedMailbox& mailbox : plan) {
    ASSERT_EQ(mailbox.kinds.size(), mailbox.messagePaths.size()) << mailbox.name;
    for (size_t i = 0; i < mailbox.kinds.size(); ++i) {
      const std::string& path = mailbox.messagePaths[i];
      EXPECT_EQ(mailbox.kinds[i], expected.at(path.substr(path.find_last_of('\\') + 1))) << path;
    }
  }
  EXPECT_EQ(plan[0].messagePaths.size(), 3u);
  EXPECT_EQ(plan[1].messagePaths.size(), 2u);  // the files named alone
}

}  // namespace
