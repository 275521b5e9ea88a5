/*
 * Fixes the rules of the case-blind text helpers and of the number reader through direct calls
 * that share no state.
 */
#include <gtest/gtest.h>

#include "filelist/TextCompare.h"

namespace {

TEST(TextCompareTest, ContainmentAndPrefixIgnoreCaseOfAsciiLettersOnly) {
  EXPECT_TRUE(ContainsNoCase("Lunch on FRIDAY", "friday"));
  EXPECT_TRUE(ContainsNoCase("anything", ""));
  EXPECT_FALSE(ContainsNoCase("", "a"));
  EXPECT_FALSE(ContainsNoCase("short", "longer text"));
  EXPECT_FALSE(ContainsNoCase("\xc9t\xc9", "\xe9t\xe9"));  // accented letters are not folded
  EXPECT_TRUE(StartsWithNoCase("FOLDER00.003", "folder00."));
  EXPECT_FALSE(StartsWithNoCase("FOLDER00", "folder00."));
  EXPECT_TRUE(EqualsNoCase("GENERAL", "general"));
  EXPECT_FALSE(EqualsNoCase("GENERAL1", "general"));
  // The match at 2 lies before the start position 3, so the next one counts, at 10.
  EXPECT_EQ(FindNoCase("xxFolderyyFOLDER", "folder", 3), 10u);
}

// Blanks are skipped even between digits, reading stops at a letter, and a number too large is
// held at the int32_t maximum.
TEST(TextCompareTest, LeadingNumberReadsLikeVal) {
  const std::pair<const char*, int32_t> table[] = {
      {"003", 3}, {"010", 10}, {"999", 999}, {" 12", 12}, {"1 2", 12}, {"7ab", 7},
      {"abc", 0}, {"", 0},     {"-12", -12}, {"+5", 5},   {"\0\0\0", 0},
      {"99999999999", 2147483647},
  };
  for (const auto& [text, value] : table) EXPECT_EQ(LeadingNumber(text), value) << '"' << text << '"';
}

}  // namespace
