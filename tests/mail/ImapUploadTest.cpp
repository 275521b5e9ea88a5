// quire export --imap against a Dovecot of the test's own: what lands in the account (read
// back with imaplib and held against the mbox export), resuming without duplicates, and
// the refusals.
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <thread>

#include "mail/ImapFixtures.h"

namespace fs = std::filesystem;
using namespace imaptest;

namespace {

std::string DemoTool() { return fs::path(QuireExecutable()).parent_path() / "make_demo_cabinet"; }

// Lines of stdout ("folder\tappended\talready there"), sorted.
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(out.substr(start, end - start));
  std::sort(lines.begin(), lines.end());
  return lines;
}

class ImapUploadTest : public ImapTest {
 protected:
  void WriteDemoCabinet() {
    ASSERT_EQ(std::system((Quoted(DemoTool()) + " " + Quoted(env_.HostRoot()) + " >/dev/null").c_str()), 0);
  }
  // A cabinet of count mails in GENERAL and one folder titled in code page 1252.
  void WriteCabinet(int count) {
    env_.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "K\xFC" "che & Keller"}}));
    for (int i = 0; i < count; ++i) env_.WriteFile("CAB/GENERAL/M" + std::to_string(i) + ".MSG", Mail("mail " + std::to_string(i), i));
    env_.WriteFile("CAB/FOLDER00.001/A.MSG", Mail("Rezept", 3, "From the kitchen\r\nFrom here on\r\n"));
  }
};

TEST_F(ImapUploadTest, DemoCabinetArrivesWithDatesReadFlagsAndBodiesOfTheMboxExportAndARerunAddsNothing) {
  WriteDemoCabinet();
  const std::string cabinet = Path("CSERVE/FCABINET");
  ExportMbox(cabinet);
  ProgramResult first = Upload(cabinet);
  ASSERT_EQ(first.status, 0) << first.err;
  EXPECT_EQ(first.err, "");
  EXPECT_EQ(Lines(first.out),
            (std::vector<std::string>{"Quire.General\t15\t0", "Quire.Travel\t9\t0", "Quire.Vintage Computers\t35\t0"}));
  Shell check = CheckAgainstMbox();
  EXPECT_EQ(check.out, "OK 3 59\n");

  ProgramResult second = Upload(cabinet);
  ASSERT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(Lines(second.out),
            (std::vector<std::string>{"Quire.General\t0\t15", "Quire.Travel\t0\t9", "Quire.Vintage Computers\t0\t35"}));
  EXPECT_EQ(CheckAgainstMbox().out, "OK 3 59\n");
  EXPECT_EQ(server_->StoredMessages(), 59);
}

TEST_F(ImapUploadTest, StartTlsUnreadAndNonAsciiNamesRoundTrip) {
  WriteCabinet(3);
  ExportMbox("--unread " + Path("CAB"));
  ProgramResult result = Upload("--unread --folder-prefix 'Alte Post/Ablage \xC3\xA4' " + Path("CAB"), false);
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{"Alte Post.Ablage \xC3\xA4.General\t3\t0",
                                                         "Alte Post.Ablage \xC3\xA4.K\xC3\xBC" "che & Keller\t1\t0"}));
  EXPECT_EQ(CheckAgainstMbox("Alte Post.Ablage \xC3\xA4", true).out, "OK 2 4\n");
  // The names on the wire are modified UTF-7.
  std::ifstream list(server_->Directory() + "/mail/" + server_->User() + "/subscriptions");
  std::string subscriptions((std::istreambuf_iterator<char>(list)), {});
  EXPECT_NE(subscriptions.find("Alte Post\tAblage &AOQ-\tK&APw-che &- Keller"), std::string::npos) << subscriptions;
}

TEST_F(ImapUploadTest, RefusedAccessAndBadArgumentsSayWhyAndAppendNothing) {
  WriteCabinet(2);
  const std::string cab = " " + Path("CAB");
  env_.WriteFile("open.pw", server_->Password() + "\n");
  ::chmod(env_.Host("open.pw").c_str(), 0644);
  struct Case {
    std::string what, args;
    bool tls;
    int status;
    std::string says;
  } cases[] = {
      {"wrong password", "--password-file " + Path("wrong.pw") + cab, true, 1, "login refused for tester"},
      {"password file others can read", "--password-file " + Path("open.pw") + cab, true, 2, "other users can read or change it"},
      {"plaintext with imaps", "--insecure-plaintext" + cab, true, 2, "--insecure-plaintext goes with imap://"},
      {"unknown option", "--password x" + cab, true, 2, "unknown option '--password'"},
  };
  env_.WriteFile("wrong.pw", "not-the-password\n");
  ::chmod(env_.Host("wrong.pw").c_str(), 0600);
  for (const Case& c : cases) {
    ProgramResult result = Upload(c.args, c.tls);
    EXPECT_EQ(result.status, c.status) << c.what;
    EXPECT_NE(result.err.find(c.says), std::string::npos) << c.what << ": " << result.err;
    EXPECT_EQ(result.out, "") << c.what;
  }
  struct UrlCase {
    std::string url, says;
  } urls[] = {
      {"imaps://tester:secret@127.0.0.1", "a password does not belong in the URL"},
      {"https://tester@127.0.0.1", "must start with imaps:// or imap://"},
      {"imaps://127.0.0.1", "names no user"},
  };
  for (const UrlCase& u : urls) {
    ProgramResult result = RunQuire(env_, "export", "--imap " + Quoted(u.url) + cab);
    EXPECT_EQ(result.status, 2) << u.url;
    EXPECT_NE(result.err.find(u.says), std::string::npos) << u.url << ": " << result.err;
  }
  // Without --cacert the self-signed certificate is not trusted, over TLS and STARTTLS alike.
  for (bool tls : {true, false}) {
    ProgramResult result = RunQuire(env_, "export", "--imap " + Url(tls) + cab);
    EXPECT_EQ(result.status, 1);
    EXPECT_NE(result.err.find("certificate is refused: The certificate is NOT trusted. The certificate issuer is unknown"),
              std::string::npos)
        << result.err;
  }
  EXPECT_EQ(server_->StoredMessages(), 0);
}

TEST_F(ImapUploadTest, CertificateForAnotherAddressIsRefusedEvenWithItsAnchor) {
  StartServer({"127.0.0.2", ""});
  WriteCabinet(1);
  ProgramResult result = Upload(Path("CAB"));
  EXPECT_EQ(result.status, 1);
  EXPECT_NE(result.err.find("The name in the certificate does not match the expected"), std::string::npos) << result.err;
  EXPECT_EQ(server_->StoredMessages(), 0);
}

TEST_F(ImapUploadTest, ServerKilledHalfWayThenARerunHoldsEveryMessageOnce) {
  const int count = 400;
  WriteCabinet(count);
  ExportMbox(Path("CAB"));
  ProgramResult interrupted;
  std::thread run([&] { interrupted = Upload(Path("CAB")); });
  while (server_->StoredMessages() < 20) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  server_->Kill();
  run.join();
  EXPECT_EQ(interrupted.status, 1);
  EXPECT_NE(interrupted.err.find("trying again in 0.5 s (1)"), std::string::npos) << interrupted.err;
  EXPECT_NE(interrupted.err.find("cannot connect to 127.0.0.1"), std::string::npos) << interrupted.err;
  const int stored = server_->StoredMessages();
  ASSERT_LT(stored, count + 1);

  ASSERT_TRUE(server_->Restart()) << server_->Problem();
  ProgramResult rerun = Upload(Path("CAB"));
  ASSERT_EQ(rerun.status, 0) << rerun.err;
  EXPECT_EQ(CheckAgainstMbox().out, "OK 2 " + std::to_string(count + 1) + "\n");
  std::vector<std::string> lines = Lines(rerun.out);
  ASSERT_EQ(lines.size(), 2u);
  // What was stored before the kill is there already; General's count adds up either way.
  int appended = 0, there = 0;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "Quire.General\t%d\t%d", &appended, &there), 2) << lines[0];
  EXPECT_EQ(appended + there, count);
  EXPECT_GE(there, 20);
}

TEST_F(ImapUploadTest, PasswordNeverShowsInArgumentsOutputOrFiles) {
  WriteCabinet(2);
  const std::string password = server_->Password();
  ::unsetenv("QUIRE_IMAP_PASSWORD");
  env_.WriteFile("secret.pw", password + "\n");
  ::chmod(env_.Host("secret.pw").c_str(), 0600);
  const std::string args = "--password-file " + Path("secret.pw") + " " + Path("CAB");
  ProgramResult good = Upload(args);
  EXPECT_EQ(good.status, 0) << good.err;
  ::setenv("QUIRE_IMAP_PASSWORD", (password + "-wrong").c_str(), 1);
  ProgramResult bad = Upload(Path("CAB"));
  EXPECT_EQ(bad.status, 1);
  for (const ProgramResult* result : {&good, &bad}) {
    EXPECT_EQ(result->out.find(password), std::string::npos);
    EXPECT_EQ(result->err.find(password), std::string::npos);
  }
  EXPECT_EQ(args.find(password), std::string::npos);
  for (const auto& entry : fs::recursive_directory_iterator(env_.HostRoot())) {
    if (!entry.is_regular_file() || entry.path().filename() == "secret.pw") continue;
    std::ifstream file(entry.path(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(file)), {});
    EXPECT_EQ(bytes.find(password), std::string::npos) << entry.path();
  }
}

class ImapLimitTest : public ImapUploadTest {
 protected:
  void SetUp() override { StartServer({"127.0.0.1", "3M"}); }
};

TEST_F(ImapLimitTest, LargeMessageGoesUpWholeAndOneBeyondTheServersLimitIsNamedWhileTheRestGoesOn) {
  std::string large, tooLarge;
  for (int i = 0; large.size() < 2'500'000; ++i) large += "Line " + std::to_string(i) + " of a long report\r\n";
  tooLarge = large + large;
  env_.WriteFile("CAB/General/A.MSG", Mail("small before", 1));
  env_.WriteFile("CAB/General/B.MSG", Mail("large", 2, large));
  env_.WriteFile("CAB/General/D.MSG", Mail("small after", 4));
  ExportMbox(Path("CAB/General"));  // what the server takes
  env_.WriteFile("CAB/General/C.MSG", Mail("too large", 3, tooLarge));
  ProgramResult result = Upload(Path("CAB/General"));
  EXPECT_EQ(result.status, 1);
  EXPECT_EQ(result.out, "Quire.General\t3\t0\n");
  EXPECT_NE(result.err.find(env_.Host("CAB/General/C.MSG") + " <"), std::string::npos) << result.err;
  EXPECT_NE(result.err.find("the server refused it: APPEND: "), std::string::npos) << result.err;
  EXPECT_EQ(CheckAgainstMbox().out, "OK 1 3\n");
}

}  // namespace
