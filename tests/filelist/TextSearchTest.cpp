// "Text contains": the words typed, and which message files hold them in their text.
#include <gtest/gtest.h>

#include <filesystem>

#include "filelist/TextSearch.h"
#include "util/TextCompare.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace {

// A blank or tab ends a word, and a quote mark ends the word before it as well, so the row with a,
// b c and d gives three terms. Inside a phrase blanks stay as typed. An empty phrase gives no
// term, but a phrase of one blank does, and without a closing quote the phrase runs to the end.
TEST(TextQueryTest, WordsAndQuotedPhrasesWithLettersFolded) {
  struct Case {
    const char* typed;
    std::vector<std::string> terms;
  };
  const Case table[] = {
      {"", {}},
      {"  \t ", {}},
      {"Modem", {"modem"}},
      {"  modem   BAUD\tRate ", {"modem", "baud", "rate"}},
      {"\"Lunch on Friday\"", {"lunch on friday"}},
      {"see \"lunch  on\" Friday", {"see", "lunch  on", "friday"}},
      {"\"unclosed phrase ", {"unclosed phrase "}},
      {"\"\" \" \" x", {" ", "x"}},
      {"a\"b c\"d", {"a", "b c", "d"}},
      {"kmori@example.com CAF\xC9 \x8a\x9f", {"kmori@example.com", "caf\xE9", "\x9a\xff"}},
  };
  for (const Case& c : table) EXPECT_EQ(TextQuery(c.typed).Terms(), c.terms) << c.typed;
  EXPECT_TRUE(TextQuery(" ").Empty());
  EXPECT_FALSE(TextQuery("x").Empty());
}

// Take returns true only once all terms have been seen since the last Reset, wherever the
// stretches cut them: marmalade arrives in three parts, on toast in two. After Reset the earlier
// marmalade no longer counts, so on toast alone is not enough.
TEST(TextMatcherTest, FindsEveryTermEvenWhenSplitBetweenStretches) {
  TextQuery query("marmalade \"on toast\"");
  TextMatcher matcher(query);
  EXPECT_FALSE(matcher.Take("Orange MARMA"));
  EXPECT_FALSE(matcher.Take("L"));
  EXPECT_FALSE(matcher.Take("ade, then eggs on"));
  EXPECT_TRUE(matcher.Take(" Toast."));
  matcher.Reset();
  EXPECT_FALSE(matcher.AllFound());
  EXPECT_FALSE(matcher.Take("on toast only"));
  EXPECT_TRUE(matcher.Take("... marmalade"));
}

// The finder against the plain search of the folded texts, over texts of every length around
// the blocks of 16 and words whose rare bytes sit anywhere in them; the matcher over the same
// texts cut into pieces at random.
TEST(TextMatcherTest, AgreesWithAPlainSearchOfTheFoldedText) {
  // The signs × and ÷ (D7 and F7) differ by 0x20 just as a capital and its small letter do, but
  // they are no such pair; a fold that only sets that bit would be caught here.
  const std::string letters = "aAbB \r\n\xc9\xe9\x8a\x9a\xd7\xf7zZ@q";
  uint32_t seed = 7;
  // The fixed seed gives the same texts in every run. The low 8 bits are dropped because in a
  // generator of this kind they repeat after a short period.
  auto roll = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 8) % n;
  };
  auto randomText = [&](size_t size) {
    std::string text;
    for (size_t i = 0; i < size; ++i) text += letters[roll(static_cast<uint32_t>(letters.size()))];
    return text;
  };
  for (int round = 0; round < 3000; ++round) {
    const std::string text = randomText(roll(70));
    // About one word in three is cut from the text itself, so that matches occur often enough. The
    // start is at most size minus 2, which leaves at least one byte, and substr shortens a cut
    // that would pass the end.
    const std::string word = roll(3) == 0 && text.size() > 2 ? text.substr(roll(static_cast<uint32_t>(text.size() - 1)), 1 + roll(5))
                                                             : randomText(1 + roll(4));
    const bool expected = FoldCase(text).find(FoldCase(word)) != std::string::npos;
    EXPECT_EQ(NoCaseFinder(word).FoundIn(text), expected) << '"' << text << "\" / \"" << word << '"';
    // The quotes keep a word with blanks in one term, and the letters above include no quote mark
    // that could split it.
    TextMatcher matcher(TextQuery("\"" + word + "\""));
    bool found = false;
    // An empty text never enters the loop and found stays false, which agrees with the plain
    // search because the word has at least one byte.
    for (size_t at = 0; at < text.size() && !found;) {
      const size_t piece = 1 + roll(8);
      found = matcher.Take(std::string_view(text).substr(at, piece));
      at += piece;
    }
    EXPECT_EQ(found, expected) << '"' << text << "\" / \"" << word << "\" in pieces";
  }
}

TEST(TextMatcherTest, FindsTheLettersOfCodePage1252InEitherCase) {
  // The first stretch holds two of the three terms, each in the other case; the third comes with
  // the second stretch.
  TextMatcher matcher(TextQuery("m\xfcller \x9akoda \xc9MILE"));
  EXPECT_FALSE(matcher.Take("Herrn M\xdcLLER fährt \x8aKODA"));
  EXPECT_TRUE(matcher.Take(", \xe9mile auch"));
  TextMatcher signs(TextQuery("\xd7"));  // × is no letter: ÷ is not it
  EXPECT_FALSE(signs.Take("\xf7"));
}

class TextSearchTest : public ::testing::Test {
 protected:
  // Each call overwrites the same file and starts with a new query and tester, so nothing carries
  // over between the rows of a table.
  bool Holds(const std::string& bytes, const std::string& typed) {
    env.WriteFile("D/M.MSG", bytes);
    TextQuery query(typed);
    MessageTextTester tester(env.Drives(), query);
    return tester.Contains(env.DosDir("D"), "M.MSG");
  }
  // Counts every entry in the directory, whatever its name; the iterator throws if the directory
  // does not exist.
  size_t OverflowFiles() const {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(env.Host("QUIRE")),
                                             std::filesystem::directory_iterator()));
  }

  TestEnvironment env;
};

std::string MailWithBody(const std::string& body) { return fixture::MakeMail(sample::Email(body)); }

TEST_F(TextSearchTest, CaseSeveralWordsAndPhrases) {
  const std::string mail = MailWithBody("Dear Ann,\r\nthe Modem arrived on FRIDAY.\r\nRegards\r\n");
  struct Case {
    const char* typed;
    bool holds;
  };
  // Single words may stand anywhere and in any order, but all of them must occur, while a phrase
  // must match as a whole. Punctuation belongs to the term: dear with a comma fails because a
  // blank follows Dear.
  const Case table[] = {
      {"modem", true},          {"MODEM", true},         {"mOdEm arrived", true},
      {"friday modem", true},   {"modem zebra", false},  {"\"modem arrived\"", true},
      {"\"arrived modem\"", false}, {"\"the modem\"", true}, {"\"on friday\" regards", true},
      {"\"friday. regards\"", false},  // a line end is not a blank
      {"dear,", false},         {"ann,", true},          {"Lunch", false},  // the subject is not the text
  };
  for (const Case& c : table) EXPECT_EQ(Holds(mail, c.typed), c.holds) << c.typed;
}

TEST_F(TextSearchTest, EveryKindWithATextIsSearched) {
  fixture::MailSpec forum = sample::ForumMessage();
  forum.body = "Try the custard tarts.\r\n";
  fixture::StorySpec story = sample::Story();
  story.body = "Stocks closed higher.";
  struct Case {
    const char* name;
    std::string bytes;
    const char* word;
  } cases[] = {
      {"e-mail", MailWithBody("See you at noon"), "NOON"},
      {"forum message", fixture::MakeMail(forum), "custard"},
      {"article", fixture::MakeArticle(sample::ArticleHeader(), "Choose Go from the Services menu"), "services"},
      {"story", fixture::MakeEnsStory(story), "HIGHER"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Holds(c.bytes, c.word)) << c.name;
    // This word is in none of the texts and guards against a tester that accepts every file it can
    // read.
    EXPECT_FALSE(Holds(c.bytes, "marmalade")) << c.name;
  }
}

TEST_F(TextSearchTest, ThreadEntriesWithTheirFromAndToLines) {
  fixture::ThreadSpec thread = sample::Thread();
  thread.entries.clear();
  fixture::ThreadEntrySpec first = sample::Entry("Ann Archer", "First post about baud rates.");
  first.senderAddress = "71234,567";
  first.recipientName = "All";
  fixture::ThreadEntrySpec second = sample::Entry("Bob Baker", "A reply on parity.");
  second.recipientName = "Ann Archer";
  second.recipientAddress = "71234,567";
  thread.entries = {first, second, sample::EmptyEntry()};
  const std::string bytes = fixture::MakeThread(thread);
  struct Case {
    const char* typed;
    bool holds;
  };
  // Terms are gathered over the whole thread, so two words may come from different entries. The
  // search also covers the lines built around each entry, not just the stored bodies.
  const Case table[] = {
      {"parity baud", true},                   // words of two entries
      {"\"From: Bob Baker @\"", true},         // the From line as built
      {"\"To:Ann Archer @ 71234,567\"", true},  // the To line, no blank after the colon
      {"\"ann archer @ 71234,567\"", true},
      {"created: received:", true},
      {"\"rates.\r\n-----\"", true},  // an entry ends with CR LF, the next begins with the rule
      {"\"To: All\"", false},
  };
  for (const Case& c : table) EXPECT_EQ(Holds(bytes, c.typed), c.holds) << c.typed;
}

TEST_F(TextSearchTest, LongBodiesAreSearchedWholeWithoutAnOverflowFile) {
  // A word across the cut between the first two pieces of 10,000 bytes, and one that only
  // the part beyond 30,000 bytes holds, which LoadMessage would put in an overflow file.
  std::string body(45000, 'x');
  // The word starts at 9997, so mar ends the first piece and malade opens the next. Ten characters
  // replace nine, which makes the body 45,001 bytes long.
  body.replace(9996, 9, " marmalade");
  body.replace(40000, 7, " zebra ");
  const std::string mail = MailWithBody(body);
  EXPECT_TRUE(Holds(mail, "marmalade"));
  EXPECT_TRUE(Holds(mail, "ZEBRA"));
  EXPECT_TRUE(Holds(mail, "zebra marmalade"));
  EXPECT_FALSE(Holds(mail, "zebras"));
  EXPECT_TRUE(Holds(fixture::MakeArticle(sample::ArticleHeader(), body), "zebra marmalade"));
  EXPECT_EQ(OverflowFiles(), 0u);
}

TEST_F(TextSearchTest, EscapesAreDecodedBeforeMatching) {
  const std::string mail = MailWithBody("Write to kmori@@example.com@b\nor call.");
  EXPECT_TRUE(Holds(mail, "kmori@example.com"));
  EXPECT_FALSE(Holds(mail, "kmori@@example"));
  EXPECT_FALSE(Holds(mail, "\"com@b\""));
  EXPECT_TRUE(Holds(mail, "\"com\r\nor\""));
  // The signs are read in pairs from the left: @@@b is @@ and then @b, which leaves a single @
  // followed by the line break, here a lone CR.
  EXPECT_TRUE(Holds(MailWithBody("a@@@b\rc"), "\"a@\rc\""));
  EXPECT_FALSE(Holds(MailWithBody("a@@@b\rc"), "a@@"));
}

TEST_F(TextSearchTest, NonMessageFilesNeverMatch) {
  // The word stands in the body of both mails, so the kind alone decides that they do not match.
  fixture::MailSpec infoplex = sample::Email("modem");
  infoplex.header.kind = 4;
  fixture::MailSpec kindZero = sample::Email("modem");
  kindZero.header.kind = 0;
  EXPECT_FALSE(Holds("modem modem modem", "modem"));
  // Only the first three bytes are replaced; the rest is a mail that holds the word.
  EXPECT_FALSE(Holds("vis" + MailWithBody("modem").substr(3), "modem"));
  EXPECT_FALSE(Holds(fixture::MakeMail(infoplex), "modem"));
  EXPECT_FALSE(Holds(fixture::MakeMail(kindZero), "modem"));
  TextQuery query("modem");
  MessageTextTester tester(env.Drives(), query);
  // A missing file and a missing directory both count as no match and raise no error.
  EXPECT_FALSE(tester.Contains(env.DosDir("D"), "MISSING.MSG"));
  EXPECT_FALSE(tester.Contains(env.DosDir("NOWHERE"), "M.MSG"));
}

TEST_F(TextSearchTest, StopEndsTheReadAndTheFileDoesNotMatch) {
  std::string body(45000, 'x');
  body += " zebra";
  env.WriteFile("D/M.MSG", MailWithBody(body));
  TextQuery query("zebra");
  MessageTextTester tester(env.Drives(), query);
  int asked = 0;
  // The callback asks for the stop at its second call. A count of exactly 2 shows that it is asked
  // again after a no, but not after the yes.
  EXPECT_FALSE(tester.Contains(env.DosDir("D"), "M.MSG", [&asked] { return ++asked == 2; }));
  EXPECT_EQ(asked, 2);
  // The same tester can read the file again after a stop, this time to its end.
  EXPECT_TRUE(tester.Contains(env.DosDir("D"), "M.MSG", [] { return false; }));
}

TEST_F(TextSearchTest, FilesOfSeveralDirectoriesAndNamesInAnyCase) {
  env.WriteFile("A/ONE.MSG", MailWithBody("apples"));
  env.WriteFile("B/two.msg", MailWithBody("pears"));
  TextQuery query("apples");
  // One tester serves several directories in turn, so nothing it keeps from A may answer for B.
  // The last call names directory and file in small letters, though both were written in capitals.
  MessageTextTester tester(env.Drives(), query);
  EXPECT_TRUE(tester.Contains(env.DosDir("A"), "ONE.MSG"));
  EXPECT_FALSE(tester.Contains(env.DosDir("B"), "two.msg"));
  EXPECT_TRUE(tester.Contains(env.DosDir("a"), "one.msg"));
}

}  // namespace
