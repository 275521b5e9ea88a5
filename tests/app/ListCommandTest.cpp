/*
 * Runs the list command as a separate program and compares its printed lines with exact expected
 * text. The first tests use a small directory of two messages, a text file and a subdirectory, and
 * cover escaping, sort keys, searches, folder titles and refused arguments. The last test fills a
 * directory with some 300 mixed entries, reads their fields back from an unsorted run, orders them
 * with the old sort in the test process and expects the program to print the same order for every
 * key.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <random>

#include "filelist/Sorting.h"
#include "platform/FileSystem.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/QuireProgram.h"
#include "support/SortOracle.h"
#include "support/TestEnvironment.h"

namespace fs = std::filesystem;

namespace {

std::string Mail(const std::string& subject, const std::string& from, const std::string& to,
                 const fixture::Stamp& date) {
  return fixture::MakeMail(sample::PlainMail(subject, from, to, date, "Body"));
}

class ListCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs::exists(QuireExecutable())) << QuireExecutable();
    // The subject and recipient carry a tab, a backslash, control characters and a line break,
    // which would break the one-line, tab-separated output if printed raw. The file names run
    // against the subjects: A.MSG is Zebra, B.MSG is apple.
    env_.WriteFile("D/A.MSG", Mail("Zebra\tcrossing \\ here\x01\x7f\xe9", "Alice", "Bob\r\nJr",
                                   fixture::MakeStamp(1995, 3, 14)));
    // Later in date, sender and recipient than A.MSG but earlier in subject, so the subject order
    // is the reverse of the other three.
    env_.WriteFile("D/B.MSG", Mail("apple", "Carol", "Dan", fixture::MakeStamp(1996, 1, 2, 8, 30, 5)));
    env_.WriteFile("D/NOTES.TXT", "plain text, not a message");
    env_.MakeDir("D/SUB");
  }
  ProgramResult Run(const std::string& args) { return RunQuire(env_, "list", args); }
  std::string Dir(const std::string& relative) const { return "'" + env_.Host(relative) + "'"; }

  TestEnvironment env_;
};

// A line has seven fields: kind, group, caption, file name, date, sender and recipient. The parent
// entry leaves the last four empty but keeps their tabs.
const std::string kParentLine = "13\t0\t..\t\t\t\t\n";
// Control characters and the backslash are printed as escapes, while the byte 0xe9 passes through
// unchanged.
const std::string kZebraLine =
    "1\t20\tZebra\\tcrossing \\\\ here\\x01\\x7f\xe9\tA.MSG\t12:00:00   3-14-1995\tAlice\tBob\\r\\nJr\n";
const std::string kAppleLine = "1\t20\tapple\tB.MSG\t8:30:05   1-2-1996\tCarol\tDan\n";
const std::string kOthers = "10\t10\tSUB\tSUB\t\t\t\n0\t0\tNOTES.TXT\tNOTES.TXT\t\t\t\n";

TEST_F(ListCommandTest, ListsEveryEntryInTheFinalOrderWithFieldsEscaped) {
  ProgramResult result = Run(Dir("D"));
  ASSERT_EQ(result.status, 0) << result.err;
  EXPECT_EQ(result.out, kParentLine + kAppleLine + kZebraLine + kOthers);
  EXPECT_EQ(result.err, "");
}

TEST_F(ListCommandTest, SortKeyChoosesTheOrderWithinTheMessages) {
  EXPECT_EQ(Run("--sort date " + Dir("D")).out, kParentLine + kZebraLine + kAppleLine + kOthers);
  EXPECT_EQ(Run("--sort from " + Dir("D")).out, kParentLine + kZebraLine + kAppleLine + kOthers);
  EXPECT_EQ(Run("--sort to " + Dir("D")).out, kParentLine + kZebraLine + kAppleLine + kOthers);
  // Both messages are of kind 1, so this key does not separate them and only the status is
  // checked.
  EXPECT_EQ(Run("--sort type " + Dir("D")).status, 0);
  // Without a sort the order is whatever the directory gives, so only the parent line's place and
  // the total length are compared.
  std::string unsorted = Run("--sort none " + Dir("D")).out;
  EXPECT_EQ(unsorted.substr(0, kParentLine.size()), kParentLine);
  EXPECT_EQ(unsorted.size(), (kParentLine + kAppleLine + kZebraLine + kOthers).size());
}

TEST_F(ListCommandTest, SearchNarrowsTheListToMatchingMessages) {
  struct Case {
    const char* args;
    std::string expected;
  };
  // A search drops the subdirectory and the text file but keeps the parent line, even when nothing
  // matches. Both date limits include their own day: --after 1/2/96 keeps the message of 8:30:05
  // on that day. Several criteria must all hold, and so must all the words of --text.
  const Case table[] = {
      {"--search", kParentLine + kAppleLine + kZebraLine},
      {"--search --subject APPLE", kParentLine + kAppleLine},
      {"--search --sender ali", kParentLine + kZebraLine},
      {"--search --recipient dan --sender carol", kParentLine + kAppleLine},
      {"--search --after 1/2/96", kParentLine + kAppleLine},
      {"--search --after 3/14/95 --before 3-14-1995", kParentLine + kZebraLine},
      {"--search --after 1/1/97", kParentLine},
      {"--sort date --search", kParentLine + kZebraLine + kAppleLine},
      {"--search --text BODY", kParentLine + kAppleLine + kZebraLine},
      {"--search --text body --sender carol", kParentLine + kAppleLine},
      {"--search --text 'body apple'", kParentLine},  // the subject is not the text
      {"--search --text '\"no body\"'", kParentLine},
  };
  for (const Case& c : table) {
    ProgramResult result = Run(std::string(c.args) + " " + Dir("D"));
    EXPECT_EQ(result.status, 0) << c.args << ": " << result.err;
    EXPECT_EQ(result.out, c.expected) << c.args;
  }
}

TEST_F(ListCommandTest, CabinetFoldersCarryTheirTitles) {
  env_.WriteFile("CAB/CABINET.DAT", fixture::MakeCabinetDat({{3, "Travel"}}));
  env_.MakeDir("CAB/FOLDER00.003");
  env_.MakeDir("CAB/GENERAL");
  ProgramResult result = Run(Dir("CAB"));
  ASSERT_EQ(result.status, 0) << result.err;
  // Number 3 in CABINET.DAT is matched to FOLDER00.003 and gives it the title; GENERAL has no
  // entry there and keeps its own name.
  EXPECT_NE(result.out.find("11\t11\tTravel - Folder 3\tFOLDER00.003\t\t\t\n"), std::string::npos) << result.out;
  EXPECT_NE(result.out.find("11\t11\tGENERAL\tGENERAL\t\t\t\n"), std::string::npos) << result.out;
}

TEST_F(ListCommandTest, BadArgumentsAreRefused) {
  // "@" stands for the fixture directory.
  const std::string cases[] = {"", "--sort size @", "--sort", "--subject x @", "--search --subject", "--text x @",
                               "--frobnicate @", "@ @"};
  for (std::string args : cases) {
    const std::string shown = args;
    // Each pass searches from the start again, so the loop ends only because the directory's path
    // has no "@" in it. "@ @" becomes two paths, one too many.
    for (size_t at; (at = args.find('@')) != std::string::npos;) args.replace(at, 1, Dir("D"));
    ProgramResult result = Run(args);
    EXPECT_EQ(result.status, 2) << '"' << shown << '"';
    EXPECT_EQ(result.out, "") << shown;
  }
  // Dates are read month first, so 13 is no month.
  ProgramResult badDate = Run("--search --before 13/1/95 " + Dir("D"));
  EXPECT_EQ(badDate.status, 2);
  EXPECT_NE(badDate.err.find("not in date format"), std::string::npos) << badDate.err;
  // A path that is not there is no mistake of the command line.
  ProgramResult missing = Run(Dir("NOWHERE"));
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("NOWHERE: No such file or directory"), std::string::npos) << missing.err;
}

}  // namespace

// ---- The order of a big mixed directory, for every key, against the old sort ---------------

namespace listorder {

std::vector<std::string> Fields(const std::string& line) {
  // Starting with one empty field makes n tabs give n + 1 fields, and empty ones at the end are
  // kept: six tabs give seven.
  std::vector<std::string> fields(1);
  for (char c : line) {
    if (c == '\t') {
      fields.emplace_back();
    } else {
      fields.back() += c;
    }
  }
  return fields;
}

// The printed line of each entry, and the entry as far as the sort looks at it (the texts of
// this directory need no escapes, so the printed fields are the entry's own).
struct PrintedEntry {
  std::string line;
  FileEntry entry;
};

std::map<std::string, PrintedEntry> EntriesByFileName(const std::string& out) {
  std::map<std::string, PrintedEntry> entries;
  size_t at = 0;
  while (at < out.size()) {
    const size_t end = out.find('\n', at);
    // The stored line keeps its newline so that lines can be joined into expected output; the
    // fields are split without it. This relies on each line of the output ending in a newline.
    const std::string line = out.substr(at, end + 1 - at);
    std::vector<std::string> f = Fields(line.substr(0, line.size() - 1));
    at = end + 1;
    // The parent line has no file name to serve as a key and is skipped. A line with another
    // number of fields is skipped too, and the test then reports that file name as missing.
    if (f.size() != 7 || f[2] == "..") continue;
    FileEntry entry;
    entry.Kind = static_cast<int16_t>(std::stoi(f[0]));
    entry.Group = static_cast<int16_t>(std::stoi(f[1]));
    entry.Caption = f[2];
    entry.FileName = f[3];
    entry.DateText = f[4];
    entry.From = f[5];
    entry.To = f[6];
    entries[entry.FileName] = {line, entry};
  }
  return entries;
}

// A few hundred entries of every kind, with keys that repeat in different case.
void WriteMixedDirectory(TestEnvironment& env) {
  const char* const subjects[] = {"Re: modems", "re: MODEMS", "Travel", "travel", "", "Zebra", "apple pie"};
  const char* const people[] = {"Alice", "alice", "Bob", "", "Forum Sysop"};
  // The fixed seed gives the same sequence of numbers on each run, so a failure can be repeated.
  std::mt19937 random(1996);
  // The table is taken by reference to stay an array; as a pointer, sizeof would no longer give
  // its number of elements.
  auto pick = [&random](auto& table) { return table[random() % (sizeof table / sizeof table[0])]; };
  for (int i = 0; i < 320; ++i) {
    const std::string name = "MIX/F" + std::to_string(i);
    // Three years and three months make only nine dates, so many entries tie and the order among
    // equal keys is tested as well.
    const fixture::Stamp date = fixture::MakeStamp(1994 + static_cast<int>(random() % 3), 1 + static_cast<int>(random() % 3), 1);
    switch (random() % 8) {
      case 0: env.MakeDir(name); break;
      case 1: env.WriteFile(name + ".TXT", "plain text"); break;
      case 2: {
        fixture::HeaderSpec header;
        header.kind = static_cast<uint8_t>(4 + random() % 3);
        header.subject = pick(subjects);
        header.date = date;
        env.WriteFile(name + ".MSG", fixture::MakeArticle(header, "body"));
        break;
      }
      // Five of the eight values land here, so about 200 of the 320 entries are mail.
      default: {
        fixture::MailSpec mail;
        mail.header.kind = static_cast<uint8_t>(1 + random() % 2);
        mail.header.subject = pick(subjects);
        mail.header.date = date;
        mail.from = pick(people);
        mail.to = pick(people);
        mail.body = "body";
        env.WriteFile(name + ".MSG", fixture::MakeMail(mail));
      }
    }
  }
}

}  // namespace listorder

TEST_F(ListCommandTest, EveryKeyPrintsTheOrderOfTheOldSortOnAMixedDirectory) {
  using namespace listorder;
  WriteMixedDirectory(env_);
  // Entry 0 is the parent, placed ahead of the entries found, as the old sort is given the whole
  // listing.
  std::vector<FileEntry> listing(1);
  listing[0].Caption = "..";
  const std::map<std::string, PrintedEntry> printed = EntriesByFileName(Run("--sort none " + Dir("MIX")).out);
  // The map is ordered by file name and supplies only the fields. The starting order, which
  // decides ties, comes from the directory listing.
  for (const auto& found : platform::ListDirectory(env_.Drives(), env_.DosDir("MIX"))) {
    if (found.name == "." || found.name == "..") continue;
    ASSERT_TRUE(printed.count(found.name)) << found.name;
    listing.push_back(printed.at(found.name).entry);
  }
  // Guards against comparing two nearly empty lists; 320 entries and the parent should give 321.
  ASSERT_GT(listing.size(), 300u);
  const char* const keys[] = {"subject", "date", "to", "from", "type", "none"};
  // keys is indexed by key - 1, so its names must stay in the order of the SORT_ constants. The
  // extra round past SORT_TYPE is "none", with sorting off.
  for (int16_t key = SORT_SUBJECT; key <= SORT_TYPE + 1; ++key) {
    SCOPED_TRACE(keys[key - 1]);
    const bool sortOn = key <= SORT_TYPE;
    std::string expected = kParentLine;
    for (size_t i = 0; const FileEntry& entry : oracle::OldSortOrder(listing, key, sortOn)) {
      // The parent's line is already in expected, and its empty file name is not in the map, so
      // looking it up would throw.
      if (i++ > 0) expected += printed.at(entry.FileName).line;  // entry 0 is ".."
    }
    ProgramResult result = Run(std::string("--sort ") + keys[key - 1] + " " + Dir("MIX"));
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, expected);
  }
}
