// Valid fixtures of every kind, mutated many times with a fixed seed: the readers must
// return or raise a file error, never crash, hang or read outside the file (the sanitizer
// build catches that).
#include <gtest/gtest.h>

#include <random>

#include "cabinet/CabinetFixtures.h"
#include "cabinet/MessageFile.h"
#include "platform/BinaryFile.h"
#include "platform/FileError.h"

using namespace cabinet_test;

namespace {

std::vector<std::string> Seeds() {
  fixture::MailSpec longMail = Email(std::string(31000, 'm') + "@@@b\n");
  fixture::ThreadSpec thread = Thread();
  thread.entries.insert(thread.entries.begin(), Entry("Cy", std::string(300, '@')));
  fixture::StorySpec story = Story();
  story.body = std::string(33000, 's');
  fixture::MailSpec infoplex = Email();
  infoplex.header.kind = 4;
  return {fixture::MakeMail(Email()),
          fixture::MakeMail(ForumMessage()),
          fixture::MakeMail(longMail),
          fixture::MakeThread(thread),
          fixture::MakeArticle(ArticleHeader(), "Article @b\r text\n"),
          fixture::MakeArticle(ArticleHeader(), std::string(32500, 'a')),
          fixture::MakeEnsStory(Story()),
          fixture::MakeEnsStory(story),
          fixture::MakeMail(infoplex)};
}

// Mutations that aim at lengths and counts: random bytes, 0xFF and 0x7F runs, cuts, and
// inserted or removed bytes near the blocks.
std::string Mutate(std::string bytes, std::mt19937& random) {
  auto pick = [&](size_t limit) { return std::uniform_int_distribution<size_t>(0, limit)(random); };
  int edits = 1 + static_cast<int>(pick(3));
  for (int e = 0; e < edits && !bytes.empty(); ++e) {
    // Most mutations go to the first few hundred bytes, where the blocks are.
    size_t at = pick(3) == 0 ? pick(bytes.size() - 1) : pick(std::min<size_t>(bytes.size() - 1, 400));
    switch (pick(6)) {
      case 0: bytes[at] = static_cast<char>(pick(255)); break;
      case 1: bytes[at] = '\xFF'; break;
      case 2: bytes.replace(at, std::min<size_t>(2, bytes.size() - at), "\xFF\x7F"); break;
      case 3: bytes.resize(at); break;
      case 4: bytes.insert(at, pick(8) + 1, static_cast<char>(pick(255))); break;
      case 5: bytes.erase(at, pick(8) + 1); break;
      default: bytes[at] = '\0'; break;
    }
  }
  return bytes;
}

TEST(MessageMutation, ReadersSurviveMutatedFiles) {
  TestEnvironment env;
  env.AllowUnexpectedBoxes();
  std::mt19937 random(20240611);
  int loaded = 0, failed = 0, summaryErrors = 0;
  const std::vector<std::string> seeds = Seeds();
  for (int round = 0; round < 300; ++round) {
    for (const std::string& seed : seeds) {
      std::string bytes = Mutate(seed, random);
      env.WriteFile("FUZZ.MSG", bytes);
      LoadedMessage message;
      int16_t result = LoadMessage(env.Drives(), message, env.Dos("FUZZ.MSG"), env.Boxes());
      ASSERT_TRUE(result == 0 || result == 1);
      (result == 1 ? loaded : failed)++;
      if (result == 1 && message.Overflowed == 0) {
        EXPECT_LE(message.Body.size(), 2 * bytes.size() + 64);
      }
      auto file = platform::BinaryFile::OpenRead(env.Drives(), env.Dos("FUZZ.MSG"));
      MessageSummary summary;
      try {
        int16_t kind = ReadMessageSummary(summary, file);
        ASSERT_TRUE(kind == 0 || kind == 1);
      } catch (const platform::FileError& error) {
        EXPECT_TRUE(error.Number() == platform::ERR_INPUT_PAST_END || error.Number() == platform::ERR_OVERFLOW)
            << error.what();
        ++summaryErrors;
      }
    }
    env.Boxes().Clear();
  }
  // Both outcomes must occur, or the mutations do not reach the readers.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(failed, 0);
  EXPECT_GT(summaryErrors, 0);
}

}  // namespace
