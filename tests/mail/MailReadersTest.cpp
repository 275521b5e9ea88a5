// What quire export --mbox / --eml writes, read by real mail readers: Python's mailbox and
// email packages (tests/mail/check_mailbox.py) and mutt.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using fixture::MakeStamp;

const char* const kUnknown = "unknown@quire.invalid";

struct Mailbox {
  std::string name, address;
};

// One message as a reader must return it (texts in UTF-8, line ends LF).
struct Expected {
  Mailbox from;
  std::optional<Mailbox> to;
  std::string subject;
  std::optional<std::string> date;
  std::string body;
  std::string kind;
  std::string source = {};
  std::optional<std::string> forum = {}, section = {};
  std::optional<int> replyTo = {};  // index of the thread's first message in the mailbox
};

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", b);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Json(const std::optional<std::string>& text) { return text ? Json(*text) : "null"; }
std::string Json(const Mailbox& m) { return "[" + Json(m.name) + ", " + Json(m.address) + "]"; }

std::string Json(const std::vector<Expected>& messages) {
  std::string out = "[\n";
  for (size_t i = 0; i < messages.size(); ++i) {
    const Expected& e = messages[i];
    out += "{\"from\": " + Json(e.from) + ", \"to\": " + (e.to ? Json(*e.to) : "null") +
           ", \"subject\": " + Json(e.subject) + ", \"date\": " + Json(e.date) + ", \"body\": " + Json(e.body) +
           ", \"kind\": " + Json(e.kind) + ", \"source\": " + Json(e.source) + ", \"forum\": " + Json(e.forum) +
           ", \"section\": " + Json(e.section) +
           ", \"reply_to\": " + (e.replyTo ? std::to_string(*e.replyTo) : "null") + "}";
    out += i + 1 < messages.size() ? ",\n" : "\n";
  }
  return out + "]\n";
}

std::string Lines(const std::string& line, int count, const std::string& eol) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += line + " " + std::to_string(i) + eol;
  return text;
}

fixture::MailSpec Mail(const std::string& subject, const std::string& from, const std::string& to,
                       const std::string& body) {
  fixture::MailSpec mail = sample::Email(body);
  mail.header.subject = subject;
  mail.header.date = MakeStamp(1995, 1, 9, 8, 0, 5);
  mail.from = from;
  mail.hasRecipient = !to.empty();
  mail.to = to;
  return mail;
}

// A cabinet with messages of every kind and the texts a mail reader trips over, and what
// each of its mailboxes must hold.
class MailReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    env_.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{1, "Travel"}, {2, "Vintage Computers"}}));
    WriteGeneral();
    WriteTravel();
    env_.MakeDir("CAB/FOLDER00.002");
    env_.MakeDir("OUT");
  }

  void Add(std::vector<Expected>& box, const std::string& file, const std::string& bytes, Expected expected) {
    env_.WriteFile("CAB/" + file, bytes);
    expected.source = env_.Dos("CAB/" + file);
    box.push_back(expected);
  }

  void WriteGeneral() {
    std::vector<Expected>& box = expected_["General"];
    const std::string e = "E-Mail Message";
    Add(box, "GENERAL/A.MSG",
        fixture::MakeMail(Mail("Au caf\xE9: prices in \x80", "INTERNET:kmori@example.com", "Jane Doe",
                               "From the desk of Kenji\r\n>From the archive\r\n>>From deeper\r\nkmori@@example.com\r\n")),
        {{"", "kmori@example.com"}, Mailbox{"Jane Doe", kUnknown}, "Au café: prices in €", "1995-01-09 08:00:05",
         "From the desk of Kenji\n>From the archive\n>>From deeper\nkmori@example.com\n", e});
    Add(box, "GENERAL/B.MSG",
        fixture::MakeMail(Mail("Budget for 1996", "76543,210", "INTERNET:bob@example.org", "Numbers@b\nfollow\r\n")),
        {{"", "76543.210@compuserve.com"}, Mailbox{"", "bob@example.org"}, "Budget for 1996", "1995-01-09 08:00:05",
         "Numbers\nfollow\n", e});
    Add(box, "GENERAL/C.MSG",
        fixture::MakeMail(Mail("Conference notes, long", "Walter Brandt", "", Lines("Line of the notes", 1500, "\r\n"))),
        {{"Walter Brandt", kUnknown}, std::nullopt, "Conference notes, long", "1995-01-09 08:00:05",
         Lines("Line of the notes", 1500, "\n"), e});
    const std::string wide(1500, 'x');
    Add(box, "GENERAL/D.MSG",
        fixture::MakeMail(Mail("Data dump", "Doe, Jane", "72000,123", "short\r\n" + wide + "\xE9\r\nFrom end \r\n")),
        {{"Doe, Jane", kUnknown}, Mailbox{"", "72000.123@compuserve.com"}, "Data dump", "1995-01-09 08:00:05",
         "short\n" + wide + "é\nFrom end \n", e});
    fixture::MailSpec infoplex = Mail("Events calendar", "", "", "never read\r\n");
    infoplex.header.kind = 4;
    Add(box, "GENERAL/E.MSG", fixture::MakeMail(infoplex),
        {{"Infoplex Message", kUnknown}, std::nullopt, "Events calendar", "1995-01-09 08:00:05", "", "Infoplex Message"});
    fixture::HeaderSpec article = sample::ArticleHeader();
    article.subject = "First steps";
    Add(box, "GENERAL/F.MSG", fixture::MakeArticle(article, "Choose Go @@ once\r\n"),
        {{"Display Article", kUnknown}, std::nullopt, "First steps", "1993-05-06 07:08:09", "Choose Go @ once\n",
         "Display Article"});
    fixture::StorySpec story = sample::Story();
    story.header.subject = "Gazette";  // the list sorts by the header's subject
    Add(box, "GENERAL/G.MSG", fixture::MakeEnsStory(story),
        {{"AP Online", kUnknown}, std::nullopt, "Markets close higher", "1994-11-02 16:45:00",
         "NEW YORK (AP) @@ stays\n", "ENS Story"});
    fixture::MailSpec undated = Mail("Hmm, no date", "Sue Okafor", "", "x\r\n");
    undated.header.date = MakeStamp(1995, 13, 1);
    Add(box, "GENERAL/H.MSG", fixture::MakeMail(undated),
        {{"Sue Okafor", kUnknown}, std::nullopt, "Hmm, no date", std::nullopt, "x\n", e});
    std::string accents, accentsUtf8;
    for (int i = 0; i < 12; ++i) accents += "\xE0\xE9\xE8\xF9 ", accentsUtf8 += "àéèù ";
    Add(box, "GENERAL/I.MSG", fixture::MakeMail(Mail("\xCEles et ch\xE2teaux " + accents, "J\xFCrgen M\xFCller",
                                                     "Kenji Mori", "Bonjour\r\n")),
        {{"Jürgen Müller", kUnknown}, Mailbox{"Kenji Mori", kUnknown}, "Îles et châteaux " + accentsUtf8,
         "1995-01-09 08:00:05", "Bonjour\n", e});
    env_.WriteFile("CAB/GENERAL/README.TXT", "not a message\r\n");
  }

  void WriteTravel() {
    std::vector<Expected>& box = expected_["Travel"];
    Add(box, "FOLDER00.001/FORUM.MSG", fixture::MakeMail(sample::ForumMessage()),
        {{"Jane Doe", kUnknown}, Mailbox{"", "76543.210@compuserve.com"}, "Amiga parts", "1995-03-14 09:05:07",
         "Any 8-bit cards?\n", "Forum Message", "", "Vintage Computing Forum", "Hardware"});
    fixture::ThreadSpec thread = sample::Thread();
    fixture::ThreadEntrySpec third = sample::Entry("Cy", "Third\r\nFrom Cy\r\n");
    third.senderAddress = "INTERNET:cy@example.net";
    third.recipientName = "Ann";
    third.recipientAddress = "72000,123";
    thread.entries.insert(thread.entries.end() - 1, third);
    const std::string t = "Forum Thread", subject = "SE/30 capacitors", forum = "Apple II/Mac Forum";
    const std::string date = "1996-07-04 08:03:09";
    env_.WriteFile("CAB/FOLDER00.001/THREAD.MSG", fixture::MakeThread(thread));
    const std::string source = env_.Dos("CAB/FOLDER00.001/THREAD.MSG");
    const Mailbox all{"All", kUnknown};
    box.push_back({{"Ann", "72000.123@compuserve.com"}, all, subject, date, "First\n", t, source, forum, "Classic Macs"});
    box.push_back({{"Bob", "72000.123@compuserve.com"}, all, subject, date, "Second\n", t, source, forum,
                   "Classic Macs", 1});
    box.push_back({{"Cy", "cy@example.net"}, Mailbox{"Ann", "72000.123@compuserve.com"}, subject, date,
                   "Third\nFrom Cy\n", t, source, forum, "Classic Macs", 1});
    expected_["Vintage Computers"];
  }

  ProgramResult Export(const std::string& format) {
    return RunQuire(env_, "export", "--to '" + env_.Host("OUT") + "' " + format + " '" + env_.Host("CAB") + "'");
  }

  // Runs a shell command; its exit status, and its output in *out.
  int Shell(const std::string& command, std::string* out = nullptr) {
    const int raw = std::system((command + " >'" + env_.Host(".shell-out") + "' 2>&1 </dev/null").c_str());
    if (out) *out = env_.ReadFile(".shell-out");
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  void CheckWithPython(const std::string& option, const std::string& name) {
    env_.WriteFile("expected.json", Json(expected_[name]));
    const std::string script = (fs::path(__FILE__).parent_path() / "check_mailbox.py").string();
    std::string out;
    int status = Shell("python3 '" + script + "' " + option + " '" + env_.Host("OUT/" + name) + "' '" +
                           env_.Host("expected.json") + "'",
                       &out);
    EXPECT_EQ(status, 0) << name << ":\n" << out;
    EXPECT_EQ(out, "OK " + std::to_string(expected_[name].size()) + "\n") << name;
  }

  std::string CountLines() const {
    return "General\t9\nTravel\t4\nVintage Computers\t0\n";
  }

  TestEnvironment env_;
  std::map<std::string, std::vector<Expected>> expected_;
};

TEST_F(MailReadersTest, PythonReadsEveryMessageOfTheMboxesAsTheMessageHoldsIt) {
  ProgramResult result = Export("--mbox");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.err, "");
  EXPECT_EQ(result.out, CountLines());
  for (const auto& [name, messages] : expected_) CheckWithPython("--mbox", name);
}

TEST_F(MailReadersTest, PythonReadsEveryEmlFileAsTheMessageHoldsIt) {
  ProgramResult result = Export("--eml");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, CountLines());
  for (const auto& [name, messages] : expected_) {
    ASSERT_TRUE(fs::is_directory(env_.Host("OUT/" + name))) << name;
    CheckWithPython("--eml", name);
  }
}

TEST_F(MailReadersTest, HeaderLinesStayWithinTheFoldWidth) {
  ASSERT_EQ(Export("--mbox").status, 0);
  const std::string box = env_.ReadFile("OUT/General");
  bool inHeaders = false;
  size_t start = 0;
  for (size_t end = box.find('\n'); end != std::string::npos; start = end + 1, end = box.find('\n', start)) {
    const std::string line = box.substr(start, end - start);
    if (line.rfind("From ", 0) == 0 && (start == 0 || box[start - 2] == '\n')) inHeaders = true;
    else if (line.empty()) inHeaders = false;
    else if (inHeaders && line.rfind("X-Quire-Source:", 0) != 0) {
      EXPECT_LE(line.size(), 78u) << line;
    }
  }
}

TEST_F(MailReadersTest, MuttOpensEachMboxWithAllItsMessagesAndGroupsTheThread) {
  if (Shell("command -v mutt") != 0 || Shell("command -v script") != 0) GTEST_SKIP() << "mutt is not installed";
  ASSERT_EQ(Export("--mbox").status, 0);
  env_.MakeDir("Mail");  // else mutt asks whether to create it
  for (const auto& [name, messages] : expected_) {
    // mutt copies every message it found, in thread order, into a mailbox of its own.
    const std::string copy = env_.Host("copy-" + std::to_string(messages.size()));
    const std::string keys = messages.empty() ? "<exit>" : "<tag-pattern>~A<enter><copy-message>" + copy + "<enter><exit>";
    const std::string mutt = "mutt -n -F /dev/null -R -f \\\"" + env_.Host("OUT/" + name) +
                             "\\\" -e 'set sort=threads confirmcreate=no auto_tag=yes' -e 'push \\\"" + keys + "\\\"'";
    ASSERT_EQ(Shell("HOME='" + env_.HostRoot() + "' TERM=vt100 timeout 30 script -qec \"" + mutt + "\" /dev/null"), 0)
        << name;
    if (messages.empty()) continue;
    std::string copied = env_.ReadFile("copy-" + std::to_string(messages.size()));
    size_t count = copied.rfind("From ", 0) == 0 ? 1 : 0;
    for (size_t at = copied.find("\nFrom "); at != std::string::npos; at = copied.find("\nFrom ", at + 1)) ++count;
    EXPECT_EQ(count, messages.size()) << name;
    if (name == "Travel") {
      // Thread order: the forum message, then the thread's first entry with its replies below it.
      size_t ann = copied.find("From: Ann"), bob = copied.find("From: Bob"), cy = copied.find("From: Cy");
      EXPECT_LT(copied.find("Subject: Amiga parts"), ann);
      EXPECT_LT(ann, bob);
      EXPECT_LT(ann, cy);
    }
    fs::remove(env_.Host("copy-" + std::to_string(messages.size())));
  }
}

}  // namespace
