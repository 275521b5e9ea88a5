// What quire export --mbox / --eml writes, read by real mail readers: Python's mailbox and
// email packages (tests/mail/check_mailbox.py) and mutt.
#include <gtest/gtest.h>
#include <sys/time.h>
#include <sys/wait.h>

#include <ctime>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "support/MessageFileWriter.h"
#include "support/QuireProgram.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

using fixture::MakeStamp;

// The address expected wherever a message stores a name and no address. A sender of Walter Brandt
// must read back as that name paired with this address.
const char* const kUnknown = "unknown@quire.invalid";

// One side of a message. An address stored without a name gives an empty name. In the JSON a
// mailbox is a two-element array, name first.
struct Mailbox {
  std::string name, address;
};

// One message as a reader must return it (texts in UTF-8, line ends LF).
struct Expected {
  // The writers below fill this struct by position, so a field moved or inserted here shifts the
  // values of every braced list.
  Mailbox from;
  // Empty when the message has no recipient. The JSON then holds null, which differs from a
  // recipient with empty texts.
  std::optional<Mailbox> to;
  std::string subject;
  std::optional<std::string> date;
  std::string body;
  std::string kind;
  // Add sets this from the file's DOS path. Only the thread entries, which are pushed directly,
  // give it themselves.
  std::string source;
  std::optional<std::string> forum, section;
  std::optional<int> replyTo;  // index of the thread's first message in the mailbox
  std::optional<std::string> dateFrom, received, damaged;
};

std::string Json(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Where char is signed, the bytes of é are negative and would pass the test for control
    // characters below.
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

// Writes one object per line, in mailbox order. The keys are the contract with check_mailbox.py,
// so a renamed key must change there too. An empty list still gives a valid array.
std::string Json(const std::vector<Expected>& messages) {
  std::string out = "[\n";
  for (size_t i = 0; i < messages.size(); ++i) {
    const Expected& e = messages[i];
    out += "{\"from\": " + Json(e.from) + ", \"to\": " + (e.to ? Json(*e.to) : "null") +
           ", \"subject\": " + Json(e.subject) + ", \"date\": " + Json(e.date) + ", \"body\": " + Json(e.body) +
           ", \"kind\": " + Json(e.kind) + ", \"source\": " + Json(e.source) + ", \"forum\": " + Json(e.forum) +
           ", \"section\": " + Json(e.section) +
           ", \"reply_to\": " + (e.replyTo ? std::to_string(*e.replyTo) : "null") +
           ", \"date_from\": " + Json(e.dateFrom) + ", \"received\": " + Json(e.received) +
           ", \"damaged\": " + Json(e.damaged) + "}";
    // JSON allows no comma after the last element.
    out += i + 1 < messages.size() ? ",\n" : "\n";
  }
  return out + "]\n";
}

// Numbers the lines from 1. The line end is a parameter so that one call can build the stored body
// with CRLF and another the expected text with LF.
std::string Lines(const std::string& line, int count, const std::string& eol) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += line + " " + std::to_string(i) + eol;
  return text;
}

// Builds a letter on top of the sample with a fixed first stamp, which is why most letters below
// expect 1995-01-09 08:00:05. Cases about dates overwrite the stamp afterwards.
fixture::MailSpec Mail(const std::string& subject, const std::string& from, const std::string& to,
                       const std::string& body) {
  fixture::MailSpec mail = sample::Email(body);
  mail.header.subject = subject;
  mail.header.date = MakeStamp(1995, 1, 9, 8, 0, 5);
  mail.from = from;
  // An empty recipient means that the letter has none at all, and its expectation then holds
  // std::nullopt.
  mail.hasRecipient = !to.empty();
  mail.to = to;
  return mail;
}

// A cabinet with messages of every kind and the texts a mail reader trips over, and what
// each of its mailboxes must hold.
class MailReadersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so a program that was not built
    // shows up as this one message.
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    // The number beside a title is the extension of its folder: Travel is FOLDER00.001 and Facts
    // is FOLDER00.003. General has a directory of its own name and no entry here.
    env_.WriteFile("CAB/CABINET.DAT",
                   fixture::MakeCabinetDat({{1, "Travel"}, {2, "Vintage Computers"}, {3, "Facts"}}));
    WriteGeneral();
    WriteTravel();
    WriteFacts();
    // A folder without files must still come out as a mailbox, with a count of 0.
    env_.MakeDir("CAB/FOLDER00.002");
    env_.MakeDir("OUT");
  }

  // Writes the file and records what it must become in one step, so that the two stay together. It
  // suits files that give exactly one message. The order of the calls is the order expected in the
  // mailbox.
  void Add(std::vector<Expected>& box, const std::string& file, const std::string& bytes, Expected expected) {
    env_.WriteFile("CAB/" + file, bytes);
    expected.source = env_.Dos("CAB/" + file);
    box.push_back(expected);
  }

  // The subjects run alphabetically from Au to Îles, since the export follows the list's sort by
  // subject. A new message has to be added at its sorted place, and the count in CountLines
  // raised.
  void WriteGeneral() {
    // Creates the mailbox entry on first use. References into a std::map stay valid when other
    // keys are added.
    std::vector<Expected>& box = expected_["General"];
    const std::string e = "E-Mail Message";
    // 0xE9 and 0x80 are é and € in code page 1252. The body has From lines with no, one and two
    // leading marks, and each must come back exactly as stored, whatever quoting the mbox used.
    // The doubled @@ stands for a single @.
    Add(box, "GENERAL/A.MSG",
        fixture::MakeMail(Mail("Au caf\xE9: prices in \x80", "INTERNET:kmori@example.com", "Jane Doe",
                               "From the desk of Kenji\r\n>From the archive\r\n>>From deeper\r\nkmori@@example.com\r\n")),
        {{"", "kmori@example.com"}, Mailbox{"Jane Doe", kUnknown}, "Au café: prices in €", "1995-01-09 08:00:05",
         "From the desk of Kenji\n>From the archive\n>>From deeper\nkmori@example.com\n", e});
    // The comma of the number turns into a dot before the domain is added. In the body, @b must
    // vanish from the text and the lone LF must count as a line end.
    Add(box, "GENERAL/B.MSG",
        fixture::MakeMail(Mail("Budget for 1996", "76543,210", "INTERNET:bob@example.org", "Numbers@b\nfollow\r\n")),
        {{"", "76543.210@compuserve.com"}, Mailbox{"", "bob@example.org"}, "Budget for 1996", "1995-01-09 08:00:05",
         "Numbers\nfollow\n", e});
    Add(box, "GENERAL/C.MSG",
        fixture::MakeMail(Mail("Conference notes, long", "Walter Brandt", "", Lines("Line of the notes", 1500, "\r\n"))),
        {{"Walter Brandt", kUnknown}, std::nullopt, "Conference notes, long", "1995-01-09 08:00:05",
         Lines("Line of the notes", 1500, "\n"), e});
    // A line of 1500 characters is over the 998 that a mail message allows, so it can't be sent as
    // it stands, yet the reader must get it back unbroken. The same letter has a comma in the
    // sender's name, which would split an unquoted address list, and a blank at a line's end.
    const std::string wide(1500, 'x');
    Add(box, "GENERAL/D.MSG",
        fixture::MakeMail(Mail("Data dump", "Doe, Jane", "72000,123", "short\r\n" + wide + "\xE9\r\nFrom end \r\n")),
        {{"Doe, Jane", kUnknown}, Mailbox{"", "72000.123@compuserve.com"}, "Data dump", "1995-01-09 08:00:05",
         "short\n" + wide + "é\nFrom end \n", e});
    fixture::MailSpec infoplex = Mail("Events calendar", "", "", "never read\r\n");
    // A message of this kind is expected with an empty body although text is stored in it, and
    // with the name of its kind as the sender.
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
    // The subject read comes from the story, not from the header, whose Gazette only decides the
    // place in the list. Unlike in letters and articles, @@ stays doubled here.
    Add(box, "GENERAL/G.MSG", fixture::MakeEnsStory(story),
        {{"AP Online", kUnknown}, std::nullopt, "Markets close higher", "1994-11-02 16:45:00",
         "NEW YORK (AP) @@ stays\n", "ENS Story"});
    fixture::MailSpec undated = Mail("Hmm, no date", "Sue Okafor", "", "x\r\n");
    // There is no month 13, so the date must come from the second stamp, and the reader must find
    // that fallback named.
    undated.header.date = MakeStamp(1995, 13, 1);
    Add(box, "GENERAL/H.MSG", fixture::MakeMail(undated),
        {{"Sue Okafor", kUnknown}, std::nullopt, "Hmm, no date", "1995-03-15 10:00:00", "x\n", e, "", {}, {}, {},
         "second stamp"});
    std::string accents, accentsUtf8;
    // Twelve rounds make 108 bytes of UTF-8. An encoded-word may have at most 75 characters, so
    // the subject needs several, and a letter of two bytes must not be torn between them.
    for (int i = 0; i < 12; ++i) accents += "\xE0\xE9\xE8\xF9 ", accentsUtf8 += "àéèù ";
    Add(box, "GENERAL/I.MSG", fixture::MakeMail(Mail("\xCEles et ch\xE2teaux " + accents, "J\xFCrgen M\xFCller",
                                                     "Kenji Mori", "Bonjour\r\n")),
        {{"Jürgen Müller", kUnknown}, Mailbox{"Kenji Mori", kUnknown}, "Îles et châteaux " + accentsUtf8,
         "1995-01-09 08:00:05", "Bonjour\n", e});
    // Has no entry in the expectations, so General must still count nine messages.
    env_.WriteFile("CAB/GENERAL/README.TXT", "not a message\r\n");
  }

  void WriteTravel() {
    std::vector<Expected>& box = expected_["Travel"];
    Add(box, "FOLDER00.001/FORUM.MSG", fixture::MakeMail(sample::ForumMessage()),
        {{"Jane Doe", kUnknown}, Mailbox{"", "76543.210@compuserve.com"}, "Amiga parts", "1995-03-14 09:05:07",
         "Any 8-bit cards?\n", "Forum Message", "", "Vintage Computing Forum", "Hardware"});
    fixture::ThreadSpec thread = sample::Thread();
    // Put before the sample's last entry, which is not expected as a message of its own. Its
    // second line begins with From, so quoting is tested inside a thread too.
    fixture::ThreadEntrySpec third = sample::Entry("Cy", "Third\r\nFrom Cy\r\n");
    third.senderAddress = "INTERNET:cy@example.net";
    third.recipientName = "Ann";
    third.recipientAddress = "72000,123";
    thread.entries.insert(thread.entries.end() - 1, third);
    const std::string t = "Forum Thread", subject = "SE/30 capacitors", forum = "Apple II/Mac Forum";
    const std::string date = "1996-07-04 08:03:09";
    // Written without Add, because this one file gives three messages that share a source.
    env_.WriteFile("CAB/FOLDER00.001/THREAD.MSG", fixture::MakeThread(thread));
    const std::string source = env_.Dos("CAB/FOLDER00.001/THREAD.MSG");
    const Mailbox all{"All", kUnknown};
    // Compared as the header's full text, unlike the date. The zone -0000 is how a mail date says
    // that the local zone is not known.
    const std::string received = "Fri, 5 Jul 1996 18:30:00 -0000";
    box.push_back({{"Ann", "72000.123@compuserve.com"}, all, subject, date, "First\n", t, source, forum, "Classic Macs",
                   {}, {}, received});
    // The forum message has index 0 and Ann's entry index 1, so both replies point to 1. Another
    // message sorted before the thread would shift this number.
    box.push_back({{"Bob", "72000.123@compuserve.com"}, all, subject, date, "Second\n", t, source, forum,
                   "Classic Macs", 1, {}, received});
    box.push_back({{"Cy", "cy@example.net"}, Mailbox{"Ann", "72000.123@compuserve.com"}, subject, date,
                   "Third\nFrom Cy\n", t, source, forum, "Classic Macs", 1, {}, received});
    // The lookup alone creates an empty list, so the loops over the map also check the empty
    // mailbox.
    expected_["Vintage Computers"];
  }

  // The facts a mail reader lost before: addresses in every form the service wrote (also in
  // the address block's hidden strings), dates that are no dates, NUL bytes, line breaks in a name.
  void WriteFacts() {
    std::vector<Expected>& box = expected_["Facts"];
    const std::string e = "E-Mail Message", when = "1995-01-09 08:00:05";
    // For letters only. F10 is an article and calls Add directly. The numbers in the subjects keep
    // the sorted order equal to the order of these calls.
    auto add = [&](const std::string& file, fixture::MailSpec mail, Expected expected) {
      Add(box, "FOLDER00.003/" + file, fixture::MakeMail(mail), expected);
    };
    fixture::MailSpec hidden = Mail("Facts 01 hidden addresses", "Walter Brandt", "Kenji Mori", "a\r\n");
    // The visible texts are plain names, and the addresses stand only in these two strings: the
    // first belongs to the sender, the third to the recipient. The brackets around the number must
    // go.
    hidden.firstString = "INTERNET:walter@example.de";
    hidden.thirdString = "[70000,123]";
    add("F01.MSG", hidden, {{"Walter Brandt", "walter@example.de"}, Mailbox{"Kenji Mori", "70000.123@compuserve.com"},
                            "Facts 01 hidden addresses", when, "a\n", e});
    add("F02.MSG", Mail("Facts 02 gateway forms", ">INTERNET:gt@example.com", "76543,210@compuserve.com", "b\r\n"),
        {{"", "gt@example.com"}, Mailbox{"", "76543.210@compuserve.com"}, "Facts 02 gateway forms", when, "b\n", e});
    add("F03.MSG", Mail("Facts 03 named forms", "Sue Ok <sue@example.org>", "ann@example.org (Ann Lee)", "c\r\n"),
        {{"Sue Ok", "sue@example.org"}, Mailbox{"Ann Lee", "ann@example.org"}, "Facts 03 named forms", when, "c\n", e});
    add("F04.MSG", Mail("Facts 04 numbers", "70000, 123", "MCIMAIL:123-4567", "d\r\n"),
        {{"", "70000.123@compuserve.com"}, Mailbox{"", "123-4567@mcimail.com"}, "Facts 04 numbers", when, "d\n", e});
    const std::string second = "1995-03-15 10:00:00";
    fixture::MailSpec february = Mail("Facts 05 30 February", "Sue Okafor", "", "e\r\n");
    // Month and day are each in range by themselves, so only a check against the length of
    // February finds the fault.
    february.header.date = MakeStamp(1995, 2, 30);
    add("F05.MSG", february,
        {{"Sue Okafor", kUnknown}, std::nullopt, "Facts 05 30 February", second, "e\n", e, "", {}, {}, {}, "second stamp"});
    fixture::MailSpec future = Mail("Facts 06 year 2225", "Sue Okafor", "", "f\r\n");
    // The year is kept as an offset, and 1970 + 255 gives 2225. The rest of the date is valid, so
    // it is the year that must be refused.
    future.header.date.yearSince1970 = 255;
    add("F06.MSG", future,
        {{"Sue Okafor", kUnknown}, std::nullopt, "Facts 06 year 2225", second, "f\n", e, "", {}, {}, {}, "second stamp"});
    fixture::MailSpec early = Mail("Facts 07 year 1975", "Sue Okafor", "", "g\r\n");
    // A real calendar date, refused because its year is too early for a message.
    early.header.date = MakeStamp(1975, 5, 5);
    add("F07.MSG", early,
        {{"Sue Okafor", kUnknown}, std::nullopt, "Facts 07 year 1975", second, "g\n", e, "", {}, {}, {}, "second stamp"});
    fixture::MailSpec none = Mail("Facts 08 no stamp at all", "Sue Okafor", "", "h\r\n");
    // Month 0 spoils the first stamp and hour 25 the second, which leaves the time of the file as
    // the last source.
    none.header.date = MakeStamp(1995, 0, 1);
    none.header.secondDate = MakeStamp(1995, 1, 1, 25);
    add("F08.MSG", none, {{"Sue Okafor", kUnknown}, std::nullopt, "Facts 08 no stamp at all", "1998-06-01 12:00:00",
                          "h\n", e, "", {}, {}, {}, "file time"});
    // Must follow the call that writes the file, since writing sets the modification time anew.
    SetLocalTime("CAB/FOLDER00.003/F08.MSG", 1998, 6, 1, 12);
    // The length is given because a plain literal would end at its NUL. CR and LF in the name each
    // become a blank, hence two blanks before Bcc. Kept as they are, they would start a header of
    // their own.
    add("F09.MSG", Mail("Facts 09 NUL and a broken name", "Ann\r\nBcc: x", "", std::string("a\0b\r\n", 5)),
        {{"Ann  Bcc: x", kUnknown}, std::nullopt, "Facts 09 NUL and a broken name", when, "ab\n", e});
    fixture::HeaderSpec article = sample::ArticleHeader();
    article.subject = "Facts 10 cut short";
    // The argument 5000 makes the 16 bytes of text count as a body cut short. The text ends where
    // the file does, so the position reported is the size of the file.
    const std::string cut = fixture::MakeArticle(article, "Only this much\r\n", 5000);
    Expected damaged{{"Display Article", kUnknown}, std::nullopt, article.subject, "1993-05-06 07:08:09",
                     "Only this much\n", "Display Article"};
    damaged.damaged = "body cut short at byte " + std::to_string(cut.size());
    Add(box, "FOLDER00.003/F10.MSG", cut, damaged);
    // Standard error names the host path, while the message's source is the DOS path.
    cutLine_ = "quire export: " + env_.Host("CAB/FOLDER00.003/F10.MSG") + ": body cut short at byte " +
               std::to_string(cut.size()) + "\n";
  }

  // Gives a file an access and modification time from local clock fields. The tm struct counts
  // years from 1900 and months from 0, so June 1998 is stored as 98 and 5.
  void SetLocalTime(const std::string& file, int year, int month, int day, int hours) {
    std::tm local{};
    local.tm_year = year - 1900, local.tm_mon = month - 1, local.tm_mday = day, local.tm_hour = hours;
    // Lets mktime find out whether summer time applies on that day. A fixed 0 could move the hour
    // in zones that have it.
    local.tm_isdst = -1;
    const std::time_t when = std::mktime(&local);
    const struct timeval times[2] = {{when, 0}, {when, 0}};
    ASSERT_EQ(::utimes(env_.Host(file).c_str(), times), 0);
  }

  // Exports the whole cabinet. The format is passed unquoted, so it may carry several options, as
  // in --mbox --unread.
  ProgramResult Export(const std::string& format) {
    return RunQuire(env_, "export", "--to '" + env_.Host("OUT") + "' " + format + " '" + env_.Host("CAB") + "'");
  }

  // Runs a shell command; its exit status, and its output in *out.
  int Shell(const std::string& command, std::string* out = nullptr) {
    // Standard input is empty, so a command that asks a question gets end of file and can't hang
    // the test.
    const int raw = std::system((command + " >'" + env_.Host(".shell-out") + "' 2>&1 </dev/null").c_str());
    if (out) *out = env_.ReadFile(".shell-out");
    // std::system returns a wait status, which holds an exit code only after a normal exit. A
    // command killed by a signal gives -1.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  // Rewrites expected.json for the given mailbox and lets the script compare. Exit status 0 is not
  // enough: the script must also report the expected number of messages, so a mailbox read only in
  // part fails.
  void CheckWithPython(const std::string& option, const std::string& name) {
    env_.WriteFile("expected.json", Json(expected_[name]));
    const std::string script = (fs::path(QUIRE_TESTS_SOURCE_DIR) / "mail" / "check_mailbox.py").string();
    std::string out;
    int status = Shell("python3 '" + script + "' " + option + " '" + env_.Host("OUT/" + name) + "' '" +
                           env_.Host("expected.json") + "'",
                       &out);
    EXPECT_EQ(status, 0) << name << ":\n" << out;
    EXPECT_EQ(out, "OK " + std::to_string(expected_[name].size()) + "\n") << name;
  }

  // The exact standard output of an export, sorted by mailbox name. Travel has 4 from one forum
  // message and three thread entries. The numbers are written out and must follow any change to
  // the files above.
  std::string CountLines() const {
    return "Facts\t10\nGeneral\t9\nTravel\t4\nVintage Computers\t0\n";
  }

  // The mail program copies every message it found, in thread order, into an mbox of its own.
  void CheckWithMailProgram(const std::string& program) {
    env_.MakeDir("Mail");  // else the program asks whether to create it
    for (const auto& [name, messages] : expected_) {
      const std::string copy = env_.Host("copy-" + std::to_string(messages.size()));
      // Tags all messages and copies them in one step, which works through auto_tag. An empty
      // mailbox has nothing to tag, so the program only opens and leaves it.
      const std::string keys =
          messages.empty() ? "<exit>" : "<tag-pattern>~A<enter><copy-message>" + copy + "<enter><exit>";
      // No configuration of the machine is read, and -R opens the mailbox read-only. The sort
      // option decides the order of the copy, and mbox_type makes it an mbox even from a Maildir.
      // The quotes are escaped because the whole command is set inside the double quotes of script
      // -qec below.
      const std::string run = program + " -n -F /dev/null -R -f \\\"" + env_.Host("OUT/" + name) +
                              "\\\" -e 'set sort=threads confirmcreate=no auto_tag=yes mbox_type=mbox' -e 'push \\\"" +
                              keys + "\\\"'";
      // The program needs a terminal, and script gives it one, since Shell connects none. The
      // timeout ends a program that waits for a key.
      ASSERT_EQ(Shell("HOME='" + env_.HostRoot() + "' TERM=vt100 timeout 30 script -qec \"" + run + "\" /dev/null"), 0)
          << program << " " << name;
      if (messages.empty()) continue;
      std::string copied = env_.ReadFile("copy-" + std::to_string(messages.size()));
      // Counted by their Message-IDs: a copy from a Maildir need not quote the body's From lines.
      size_t count = 0;
      for (size_t at = copied.find("\nMessage-ID: "); at != std::string::npos; at = copied.find("\nMessage-ID: ", at + 1))
        ++count;
      EXPECT_EQ(count, messages.size()) << program << " " << name;
      EXPECT_EQ(copied.find('\r'), std::string::npos) << program << " " << name;
      if (name == "Travel") {
        // Thread order: the forum message, then the thread's first entry with its replies below it.
        size_t ann = copied.find("From: Ann"), bob = copied.find("From: Bob"), cy = copied.find("From: Cy");
        // Bob and Cy are both compared with Ann only. They carry the same date, so their order
        // among themselves is left open.
        EXPECT_LT(copied.find("Subject: Amiga parts"), ann) << program;
        EXPECT_LT(ann, bob) << program;
        EXPECT_LT(ann, cy) << program;
      }
      fs::remove(copy);
    }
  }

  // Asks for script as well, because the program can't be driven without it.
  bool Installed(const std::string& program) {
    return Shell("command -v " + program) == 0 && Shell("command -v script") == 0;
  }

  TestEnvironment env_;
  // Keyed by mailbox name, filled in SetUp and read by the checks.
  std::map<std::string, std::vector<Expected>> expected_;
  std::string cutLine_;  // what standard error says of the cut file
};

TEST_F(MailReadersTest, PythonReadsEveryMessageOfTheMboxesAsTheMessageHoldsIt) {
  ProgramResult result = Export("--mbox");
  ASSERT_EQ(result.status, 0) << result.err;
  // The cut body is the only complaint allowed, and it leaves the exit status at 0, because the
  // message was still exported.
  EXPECT_EQ(result.err, cutLine_);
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

TEST_F(MailReadersTest, PythonReadsEveryMaildirAsTheMboxHoldsIt) {
  ProgramResult result = Export("--maildir");
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, CountLines());
  for (const auto& [name, messages] : expected_) CheckWithPython("--maildir", name);
}

TEST_F(MailReadersTest, UnreadLeavesEveryMessageUnreadInEachFormat) {
  for (const std::string format : {"--mbox", "--eml", "--maildir"}) {
    // With the earlier output in place, Travel would be taken and the next export would write
    // under a numbered name.
    fs::remove_all(env_.Host("OUT"));
    env_.MakeDir("OUT");
    ProgramResult result = Export(format + " --unread");
    ASSERT_EQ(result.status, 0) << result.err;
    CheckWithPython(format + " --unread", "Travel");
  }
}

TEST_F(MailReadersTest, HeaderLinesStayWithinTheFoldWidth) {
  ASSERT_EQ(Export("--mbox").status, 0);
  const std::string box = env_.ReadFile("OUT/General");
  bool inHeaders = false;
  size_t start = 0;
  for (size_t end = box.find('\n'); end != std::string::npos; start = end + 1, end = box.find('\n', start)) {
    const std::string line = box.substr(start, end - start);
    // A From line starts a message only at the start of the file or after an empty line. The
    // character at start - 1 ends the line before, so a line feed at start - 2 means that line was
    // empty. The headers then last until the next empty line. X-Quire-Source is exempt, since a
    // path may offer no blank to fold at.
    if (line.rfind("From ", 0) == 0 && (start == 0 || box[start - 2] == '\n')) inHeaders = true;
    else if (line.empty()) inHeaders = false;
    else if (inHeaders && line.rfind("X-Quire-Source:", 0) != 0) EXPECT_LE(line.size(), 78u) << line;
  }
}

// Runs the fixture's cabinet once for each pair of mail program and mailbox format.
class MailProgramTest : public MailReadersTest, public ::testing::WithParamInterface<std::tuple<std::string, std::string>> {};

TEST_P(MailProgramTest, OpensEachMailboxWithAllItsMessagesAndGroupsTheThread) {
  const auto& [program, format] = GetParam();
  if (!Installed(program)) GTEST_SKIP() << program << " is not installed";
  ASSERT_EQ(Export(format).status, 0);
  CheckWithMailProgram(program);
}

INSTANTIATE_TEST_SUITE_P(MuttAndNeomutt, MailProgramTest,
                         ::testing::Combine(::testing::Values("mutt", "neomutt"), ::testing::Values("--mbox", "--maildir")),
                         [](const auto& info) {
                           // Test names may hold only letters, digits and underscores, so the two
                           // dashes are cut off, giving mutt_mbox.
                           return std::get<0>(info.param) + "_" + std::get<1>(info.param).substr(2);
                         });

}  // namespace
