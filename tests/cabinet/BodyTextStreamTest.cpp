// The streamed text of a message: the same text as LoadMessage and DecodeBodyText make, in
// whatever parts it arrives, without an overflow file.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>

#include "cabinet/BodyTextStream.h"
#include "cabinet/CabinetFixtures.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageText.h"
#include "platform/FileSystem.h"

using namespace cabinet_test;

namespace {

// Joins the parts it is handed into one text, so that a test can compare the whole whatever the
// cuts were. Returning true from Take asks the stream to stop; the part that reaches the limit is
// still kept and counted. The default limit, SIZE_MAX, is in practice never reached.
class Collector : public MessageTextSink {
 public:
  explicit Collector(size_t stopAfter = SIZE_MAX) : stopAfter_(stopAfter) {}
  bool Take(std::string_view text) override {
    text_ += text;
    return ++takes_ >= stopAfter_;
  }
  const std::string& Text() const { return text_; }
  size_t Takes() const { return takes_; }

 private:
  size_t stopAfter_;
  size_t takes_ = 0;
  std::string text_;
};

// Counts what lies in QUIRE at the moment of the call, so a test must call it before a LoadMessage
// that may write there, or after RemoveOverflowFiles.
size_t OverflowFileCount(const TestEnvironment& env) {
  size_t count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) count += entry.is_regular_file();
  return count;
}

// The whole text LoadMessage gives: Body, or the overflow file when the body overflowed.
std::string LoadedText(const platform::DriveTable& drives, const LoadedMessage& message) {
  // The overflow file has to exist still, so this comes before RemoveOverflowFiles.
  return message.Overflowed ? platform::ReadWholeFile(drives, message.OverflowFile) : message.Body;
}

// Needed between rounds: a file left by one LoadMessage would be counted against the next stream.
void RemoveOverflowFiles(const TestEnvironment& env) {
  for (const auto& entry : std::filesystem::directory_iterator(env.Host("QUIRE"))) std::filesystem::remove(entry);
}

// Test data from a fixed seed, so a failing round comes back on the next run with the same
// standard library.
class Random {
 public:
  explicit Random(uint32_t seed) : engine_(seed) {}
  // Gives 0 to n - 1. Zero is handled apart because n - 1 would wrap round to the largest size_t.
  size_t Below(size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<size_t>(0, n - 1)(engine_); }
  // Text dense in the bytes the decoding cares about: "@", "b", CR and LF.
  std::string Text(size_t size, const char* alphabet = "@b\r\nxx @") {
    std::string text(size, 'x');
    // The alphabet ends at its first NUL, and a repeated letter is drawn more often: "@" is two of
    // the eight default letters.
    const size_t letters = std::char_traits<char>::length(alphabet);
    for (char& c : text) c = alphabet[Below(letters)];
    return text;
  }
  // Mostly plain text with a special byte now and then, for long bodies.
  std::string LongText(size_t size) { return Text(size, "xxxxxxxxxxxxxxxxxxxxxxx @b\r\n"); }
  // One time in three the size is 0 to 299. Otherwise it is a listed size plus 0 to 2, so 9999
  // gives 9999, 10000 or 10001 and lands on either side of a limit.
  size_t BodySize() {
    static const size_t sizes[] = {0, 1, 2, 3, 9999, 10000, 10001, 29999, 30000, 30001, 31999, 32000, 32001, 45000};
    return Below(3) == 0 ? Below(300) : sizes[Below(std::size(sizes))] + Below(3);
  }

 private:
  std::mt19937 engine_;
};

TEST(BodyTextDecoderTest, AnySplitOfAPieceDecodesAsDecodeBodyTextDoes) {
  Random random(14);
  for (int round = 0; round < 5000; ++round) {
    const std::string text = random.Text(random.Below(40));
    BodyTextDecoder decoder;
    std::string out;
    for (size_t at = 0; at < text.size();) {
      size_t part = random.Below(5);  // empty parts too
      decoder.Decode(std::string_view(text).substr(at, part), out);
      // The last part may reach past the end: with 6 bytes and at = 4, a part of 4 takes the 2
      // bytes left, and at becomes 8, which ends the loop. An empty part leaves at where it was
      // and draws again.
      at += part;
    }
    // EndPiece is given the output too and may still add to it, so the comparison has to wait for
    // it.
    decoder.EndPiece(out);
    ASSERT_EQ(out, DecodeBodyText(text)) << "round " << round;
  }
}

TEST(BodyTextDecoderTest, EachPieceStartsAfreshAsLoadMessageDecodesItsPieces) {
  // A CR LF split between two pieces comes out as CR CR LF, and "@" "@" as two "@".
  BodyTextDecoder decoder;
  std::string out;
  decoder.Decode("line\r", out);
  decoder.EndPiece(out);
  decoder.Decode("\nmail@", out);
  decoder.EndPiece(out);
  decoder.Decode("@home@b", out);
  decoder.EndPiece(out);
  EXPECT_EQ(out, DecodeBodyText("line\r") + DecodeBodyText("\nmail@") + DecodeBodyText("@home@b"));
  // The check above ties the decoder to DecodeBodyText; this one fixes the bytes themselves, so a
  // change made to both alike would still show.
  EXPECT_EQ(out, "line\r\r\nmail@@home@b");
}

// Random messages of every kind with a text, some cut short or with lengths that overrun the
// file: the streamed text is what LoadMessage makes, and streaming makes no overflow file.
class StreamAgainstLoadTest : public ::testing::Test {
 protected:
  void SetUp() override { env.AllowUnexpectedBoxes(); }  // LoadMessage reports the cut files

  // Builds one to five entries, mixing short texts full of special bytes with some of 15,000 to
  // 18,999 bytes, a few of which together make a long thread. Empty entries turn up in the middle
  // and, half the time, at the end.
  std::string RandomThread() {
    fixture::ThreadSpec thread = Thread();
    thread.entries.clear();
    for (size_t n = 1 + random.Below(5); n > 0; --n) {
      fixture::ThreadEntrySpec entry = Entry(random.Text(random.Below(8)), "");
      entry.senderAddress = random.Text(random.Below(4));
      entry.recipientName = random.Text(random.Below(6));
      entry.recipientAddress = random.Text(random.Below(4));
      entry.text = random.Below(4) == 0 ? random.LongText(15000 + random.Below(4000)) : random.Text(random.Below(200));
      // About one entry in six claims 1 to 3 bytes more than its text has.
      if (random.Below(6) == 0) entry.declaredLength = static_cast<int32_t>(entry.text.size() + 1 + random.Below(3));
      thread.entries.push_back(entry);
      if (entry.declaredLength >= 0) break;  // an overlong text runs to the end of the file
      if (random.Below(8) == 0) thread.entries.push_back(EmptyEntry());
    }
    if (random.Below(2) == 0) thread.entries.push_back(EmptyEntry());
    return fixture::MakeThread(thread);
  }

  std::string RandomMessage() {
    const std::string body = random.LongText(random.BodySize());
    // One time in five the declared length is off by -10,000 to +9,999. A body of 300 bytes then
    // claims between -9,700 and 10,299, so negative lengths occur as well as overruns. Only
    // articles and stories use it.
    int32_t declared = random.Below(5) == 0 ? static_cast<int32_t>(body.size() + random.Below(20000)) - 10000 : -1;
    // Threads take two of the six numbers, 2 and 5; the other kinds take one each.
    switch (random.Below(6)) {
      case 0: return fixture::MakeMail(Email(body));
      case 1: {
        fixture::MailSpec forum = ForumMessage();
        forum.body = body;
        return fixture::MakeMail(forum);
      }
      case 2: return RandomThread();
      case 3: return fixture::MakeArticle(ArticleHeader(), body, declared);
      case 4: {
        fixture::StorySpec story = Story();
        story.body = body;
        story.declaredLength = declared;
        return fixture::MakeEnsStory(story);
      }
      default: return RandomThread();
    }
  }

  TestEnvironment env;
  Random random{1995};
};

TEST_F(StreamAgainstLoadTest, GivesTheTextLoadMessageMakesWithoutAnOverflowFile) {
  for (int round = 0; round < 200; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const int16_t style = round % 3 == 0 ? EuropeanStyle : AmericanStyle;
    std::string bytes = RandomMessage();
    // About one file in six is cut to a random length, from empty up to its full size.
    if (random.Below(6) == 0) bytes.resize(random.Below(bytes.size() + 1));
    env.WriteFile("M.MSG", bytes);
    Collector streamed;
    TextStreamResult result = StreamMessageText(env.Drives(), env.Dos("M.MSG"), streamed, style);
    // This has to stand before LoadMessage, which may make an overflow file of its own.
    ASSERT_EQ(OverflowFileCount(env), 0u);
    LoadedMessage message;
    int16_t loaded = LoadMessage(env.Drives(), message, env.Dos("M.MSG"), env.Boxes(), style);
    // The texts are compared even when both readers fail, so a damaged file must give the same
    // partial text either way.
    ASSERT_TRUE(SameText(streamed.Text(), LoadedText(env.Drives(), message))) << "kind " << message.Header.Kind;
    EXPECT_EQ(result == TextStreamResult::Failed, loaded == 0);
    RemoveOverflowFiles(env);
  }
}

// Bodies of the sizes where the pieces change, with an "@@" and a CR LF across every place
// where LoadMessage may cut them into pieces.
TEST_F(StreamAgainstLoadTest, PiecesAreCutWhereLoadMessageCutsThem) {
  const size_t sizes[] = {9999, 10000, 10001, 20001, 30000, 30001, 31999, 32000, 32001, 64001, 64002};
  for (size_t size : sizes) {
    std::string body = random.LongText(size);
    // Bytes cut - 1 and cut are overwritten, 9999 and 10000 the first time, so the pair straddles
    // the limit and the size of the body stays the same.
    for (size_t cut = 10000; cut < size; cut += 10000) body.replace(cut - 1, 2, "@@");
    // A pair is written only if another byte follows it: 32001 and 64001 miss their last one,
    // while 64002 gets one at 32000 and one at 64000. At these sizes no pair overlaps an "@@".
    for (size_t cut = 32000; cut + 1 < size; cut += 32000) body.replace(cut - 1, 2, "\r\n");
    fixture::StorySpec story = Story();
    story.body = body;
    const std::string messages[] = {fixture::MakeMail(Email(body)), fixture::MakeArticle(ArticleHeader(), body),
                                    fixture::MakeEnsStory(story)};
    for (const std::string& bytes : messages) {
      env.WriteFile("M.MSG", bytes);
      Collector streamed;
      EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("M.MSG"), streamed), TextStreamResult::Ended);
      LoadedMessage message;
      // These messages are undamaged, so the load must succeed, unlike in the random rounds.
      ASSERT_EQ(LoadMessage(env.Drives(), message, env.Dos("M.MSG"), env.Boxes()), 1);
      EXPECT_TRUE(SameText(streamed.Text(), LoadedText(env.Drives(), message))) << "kind " << message.Header.Kind << ", " << size;
      RemoveOverflowFiles(env);
    }
  }
}

TEST_F(StreamAgainstLoadTest, AThreadEndsWhereItsMessageCountOverflows) {
  fixture::ThreadSpec thread = Thread();
  // 32,767 is the largest 16-bit signed count, so the entry after these is the one that overflows
  // it. The empty entries give no text, so an empty result shows that the text of the last entry
  // was never passed on.
  thread.entries.assign(32767, EmptyEntry());
  thread.entries.push_back(Entry("Ann", "One entry too many"));
  env.WriteFile("M.MSG", fixture::MakeThread(thread));
  Collector streamed;
  EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("M.MSG"), streamed), TextStreamResult::Failed);
  LoadedMessage message;
  EXPECT_EQ(LoadMessage(env.Drives(), message, env.Dos("M.MSG"), env.Boxes()), 0);
  EXPECT_EQ(streamed.Text(), "");
  EXPECT_EQ(LoadedText(env.Drives(), message), "");
}

TEST(BodyTextStreamTest, TheSinkEndsTheReadAtOnce) {
  TestEnvironment env;
  env.WriteFile("BIG.MSG", fixture::MakeMail(Email(std::string(95000, 'x'))));
  Collector all, first(1);
  EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("BIG.MSG"), all), TextStreamResult::Ended);
  EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("BIG.MSG"), first), TextStreamResult::Stopped);
  // A body of plain "x" has nothing to decode, so the sizes in the file and in the text agree.
  EXPECT_EQ(all.Text().size(), 95000u);
  EXPECT_EQ(first.Takes(), 1u);
  // The stream hands over a first piece of 10,000 bytes, and the sink's answer ends the read
  // there, with 85,000 bytes left.
  EXPECT_EQ(first.Text().size(), 10000u);
  EXPECT_EQ(OverflowFileCount(env), 0u);
}

TEST(BodyTextStreamTest, FilesWithoutTextGiveNothing) {
  TestEnvironment env;
  fixture::MailSpec infoplex = Email("Text that is never read");
  // Kind 4 is recognised as a message, so the stream ends normally, but its body is not passed on.
  infoplex.header.kind = 4;
  struct Case {
    const char* name;
    std::string bytes;
    TextStreamResult result;
  } cases[] = {
      {"plain text", "Dear Jane, a text file with words in it.", TextStreamResult::NotMessage},
      {"magic in small letters", "vis" + fixture::MakeMail(Email()).substr(3), TextStreamResult::NotMessage},
      {"infoplex message", fixture::MakeMail(infoplex), TextStreamResult::Ended},
      {"only the magic", "VIS", TextStreamResult::Failed},
  };
  for (const Case& c : cases) {
    env.WriteFile("F.MSG", c.bytes);
    Collector sink;
    EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("F.MSG"), sink), c.result) << c.name;
    EXPECT_EQ(sink.Text(), "") << c.name;
  }
  Collector sink;
  // A missing file and a missing directory are both reported through the result, as Failed.
  EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("MISSING.MSG"), sink), TextStreamResult::Failed);
  EXPECT_EQ(StreamMessageText(env.Drives(), env.Dos("NODIR\\MISSING.MSG"), sink), TextStreamResult::Failed);
}

}  // namespace
