#include <gtest/gtest.h>

#include "util/TextCompare.h"

namespace {

TEST(TextCompareTest, ContainmentAndPrefixIgnoreCase) {
  EXPECT_TRUE(ContainsNoCase("Lunch on FRIDAY", "friday"));
  EXPECT_TRUE(ContainsNoCase("anything", ""));
  EXPECT_FALSE(ContainsNoCase("", "a"));
  EXPECT_FALSE(ContainsNoCase("short", "longer text"));
  EXPECT_TRUE(ContainsNoCase("Herrn M\xdcLLER", "m\xfcller"));
  EXPECT_TRUE(StartsWithNoCase("FOLDER00.003", "folder00."));
  EXPECT_FALSE(StartsWithNoCase("FOLDER00", "folder00."));
  EXPECT_TRUE(EqualsNoCase("GENERAL", "general"));
  EXPECT_FALSE(EqualsNoCase("GENERAL1", "general"));
  EXPECT_EQ(FindNoCase("xxFolderyyFOLDER", "folder", 3), 10u);
}

TEST(TextCompareTest, FindNoCaseFindsTheFirstPlaceFromItsStart) {
  const struct {
    const char* text;
    const char* needle;
    size_t from, found;
  } cases[] = {
      {"FOLDER", "folder", 0, 0},
      {"xxFOLDfolder", "FOLDER", 0, 6},          // a first letter that leads nowhere
      {"xxFOLDE", "folder", 0, std::string::npos},  // cut off at the end
      {"\xdc" "BER \xfc" "ber", "\xfc" "BER", 1, 5},  // accented first letters fold too
      {"abc", "", 2, 2},
      {"abc", "", 4, std::string::npos},
      {"abc", "c", 3, std::string::npos},
  };
  for (const auto& c : cases) EXPECT_EQ(FindNoCase(c.text, c.needle, c.from), c.found) << c.text << " / " << c.needle;
}

// Every capital of code page 1252 with its small letter; the signs among them and the
// letters that have no capital stay as they are.
TEST(TextCompareTest, LettersOfCodePage1252FoldToTheirSmallLetters) {
  for (unsigned c = 0xC0; c <= 0xDE; ++c) {
    if (c == 0xD7) continue;
    EXPECT_EQ(textcase::kFold[c], c + 0x20) << std::hex << c;
    EXPECT_EQ(textcase::kFold[c + 0x20], c + 0x20) << std::hex << c;
  }
  const std::pair<unsigned, unsigned> pairs[] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};
  for (auto [capital, small] : pairs) {
    EXPECT_EQ(textcase::kFold[capital], small) << std::hex << capital;
    EXPECT_EQ(textcase::kFold[small], small) << std::hex << small;
  }
  for (unsigned same : {0xD7u, 0xF7u, 0xB5u, 0xDFu, 0x80u, 0x83u, 0xAAu, 0xBAu, 0x5Bu, 0x60u, 0x7Bu})
    EXPECT_EQ(textcase::kFold[same], same) << std::hex << same;
  unsigned folded = 0;
  for (unsigned c = 0; c < 256; ++c) folded += textcase::kFold[c] != c;
  EXPECT_EQ(folded, 26u + 30u + 4u);
}

TEST(TextCompareTest, AccentedWordsCompareEqualAndAsciiKeepsItsOrder) {
  EXPECT_EQ(CompareTextNoCase("\xc9mile", "\xe9MILE"), 0);
  EXPECT_EQ(CompareTextNoCase("\x8aKODA \x8c\x8e\x9f", "\x9akoda \x9c\x9e\xff"), 0);
  EXPECT_NE(CompareTextNoCase("\xd7", "\xf7"), 0);  // × and ÷ are no letters
  // ASCII letters fold to small ones, so the signs between Z and a stay before every letter.
  EXPECT_LT(CompareTextNoCase("[", "A"), 0);
  EXPECT_LT(CompareTextNoCase("_", "a"), 0);
  EXPECT_GT(CompareTextNoCase("{", "Z"), 0);
  EXPECT_LT(CompareTextNoCase("zebra", "\xc9mile"), 0);  // the accented letters follow z
  EXPECT_LT(CompareTextNoCase("", "a"), 0);
}

// Names of the host's files are UTF-8: É is C3 89, é C3 A9, Ê C3 8A, Ú C3 9A.
TEST(TextCompareTest, HostNamesFoldOnlyAsciiLetters) {
  EXPECT_TRUE(EqualsAsciiNoCase("Mail.MBOX", "mail.mbox"));
  EXPECT_FALSE(EqualsAsciiNoCase("\xc3\x8a", "\xc3\x9a"));
  EXPECT_FALSE(EqualsAsciiNoCase("\xc3\x89", "\xc3\xa9"));
  EXPECT_FALSE(EqualsAsciiNoCase("ab", "abc"));
}

TEST(TextCompareTest, LeadingNumberReadsLikeVal) {
  const std::pair<const char*, int32_t> table[] = {
      {"003", 3}, {"010", 10}, {"999", 999}, {" 12", 12}, {"1 2", 12}, {"7ab", 7},
      {"abc", 0}, {"", 0},     {"-12", -12}, {"+5", 5},   {"\0\0\0", 0},
      {"99999999999", 2147483647},
  };
  for (const auto& [text, value] : table) EXPECT_EQ(LeadingNumber(text), value) << '"' << text << '"';
}

}  // namespace
