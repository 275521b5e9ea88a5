/*
 * Checks the list's sorting on three levels: the two raw sort routines with their key comparison,
 * a whole SortFileList run through a FileListCore, and the dialog functions that store a choice
 * and refill the list. The exact order of equal keys counts, so the tests compare record indexes
 * or file names, often against the oracle's reference sorts on pseudo-random input with fixed
 * seeds. A full sort goes by key descending and then by group descending, and the second pass
 * reverses equal groups that stand together. That is why a list of messages alone comes out
 * ascending.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "cabinet/DateStamps.h"
#include "filelist/ListFixtures.h"
#include "filelist/Sorting.h"
#include "platform/DoEvents.h"
#include "platform/ParallelChunks.h"
#include "support/FakeFileListView.h"
#include "support/SortOracle.h"
#include "support/TestEnvironment.h"

using namespace listfixture;

namespace {

// The index records where each key started, so the order after a sort also shows what happened to
// equal keys. It is narrowed to 16 bits, which limits a list to 32768 keys (indexes 0 to 32767);
// an empty list gives no records.
std::vector<SortRecord> NumberRecords(const std::vector<int32_t>& keys) {
  std::vector<SortRecord> records;
  for (size_t i = 0; i < keys.size(); ++i) records.push_back({static_cast<int16_t>(i), keys[i]});
  return records;
}

// Comparing indexes pins one exact permutation, where comparing keys would accept any arrangement
// of the equal ones.
std::vector<int16_t> Indexes(const std::vector<SortRecord>& records) {
  std::vector<int16_t> indexes;
  for (const SortRecord& r : records) indexes.push_back(r.Index);
  return indexes;
}

// Works only on records whose key holds a number: std::get throws on a text key.
std::vector<int32_t> NumberKeys(const std::vector<SortRecord>& records) {
  std::vector<int32_t> keys;
  for (const SortRecord& r : records) keys.push_back(std::get<int32_t>(r.Key));
  return keys;
}

// Goes through the stamp bytes and back to text, so the result has the form that StampText gives
// and that SortKeyOf turns into a day number.
std::string DateTextOf(int year, int month, int day) {
  return StampText(fixture::Bytes().StampBytes(fixture::MakeStamp(year, month, day)).str());
}

using oracle::LiteralBubbleSort;

// Keys of the shapes that the group pass meets: random with a few distinct values, all equal,
// already sorted either way.
std::vector<int32_t> KeysOfShape(int shape, size_t length, int distinct, std::mt19937& random) {
  // With distinct 3 the keys are drawn from -10, -3 and 4, so negative values occur as well.
  // distinct must be at least 1, or the remainder divides by zero. Shape 0 keeps the random order;
  // the other shapes overwrite or sort it.
  std::vector<int32_t> keys(length);
  for (auto& key : keys) key = static_cast<int32_t>(random() % static_cast<unsigned>(distinct)) * 7 - 10;
  if (shape == 1) std::fill(keys.begin(), keys.end(), 3);
  if (shape == 2) std::sort(keys.begin(), keys.end());
  if (shape == 3) std::sort(keys.begin(), keys.end(), std::greater<>());
  return keys;
}

// ---- The two sort routines ---------------------------------------------------------------

TEST(SortRoutinesTest, BubbleSortDescendingSwapsEqualKeys) {
  // Passes from the end to the front that swap neighbours whenever the left key is not above the
  // right one give this order. The whole array goes from 0 1 2 3 4 5 to 0 5 1 2 3 4, then 0 4 5 1
  // 2 3, then 0 4 3 5 1 2, then 0 4 3 1 5 2. So equal keys are neither kept in order nor simply
  // reversed when a lower key lies between them.
  auto records = NumberRecords({3, 1, 0, 1, 1, 1});
  BubbleSortByKey(records, 1);
  EXPECT_EQ(Indexes(records), (std::vector<int16_t>{0, 4, 3, 1, 5, 2}));
  EXPECT_EQ(NumberKeys(records), (std::vector<int32_t>{3, 1, 1, 1, 1, 0}));

  // With nothing but equal keys, such passes each carry the last record to the front of the
  // unsorted part: 3 0 1 2, then 3 2 0 1, then 3 2 1 0. The ascending result of a messages-only
  // list rests on this full reversal.
  auto equal = NumberRecords({7, 7, 7, 7});
  BubbleSortByKey(equal, 1);
  EXPECT_EQ(Indexes(equal), (std::vector<int16_t>{3, 2, 1, 0}));
}

// Ascending order is stable: the records with key 1 stay in the order 1, 3, 4, 5, between the 0
// from index 2 and the 3 from index 0.
TEST(SortRoutinesTest, BubbleSortAscendingKeepsEqualKeysInOrder) {
  auto records = NumberRecords({3, 1, 0, 1, 1, 1});
  BubbleSortByKey(records, 0);
  EXPECT_EQ(Indexes(records), (std::vector<int16_t>{2, 1, 3, 4, 5, 0}));
}

// Only 0 and 1 are directions. Even -1, which the list stores for a sort that is switched on, is
// not taken for descending here.
TEST(SortRoutinesTest, BubbleSortWithAnotherDirectionLeavesTheArray) {
  for (int16_t direction : {int16_t{2}, int16_t{-1}}) {
    auto records = NumberRecords({1, 3, 2});
    BubbleSortByKey(records, direction);
    EXPECT_EQ(Indexes(records), (std::vector<int16_t>{0, 1, 2})) << "direction " << direction;
  }
  // The empty array is a case of its own, since a bound computed as size minus one would wrap for
  // an unsigned size.
  std::vector<SortRecord> none;
  BubbleSortByKey(none, 1);
  EXPECT_TRUE(none.empty());
}

TEST(SortRoutinesTest, BubbleSortOnTextKeysTreatsCaseVariantsAsEqual) {
  auto text = [](std::vector<std::string> keys) {
    std::vector<SortRecord> records;
    for (size_t i = 0; i < keys.size(); ++i) records.push_back({static_cast<int16_t>(i), keys[i]});
    return records;
  };
  // A and a are equal, so the descending sort swaps them when they meet as neighbours. Once the
  // first pass has brought c to the front, the second and the third pass each swap them, and so
  // they end in their first order 1, 2.
  auto descending = text({"b", "A", "a", "c"});
  BubbleSortByKey(descending, 1);
  EXPECT_EQ(Indexes(descending), (std::vector<int16_t>{3, 0, 1, 2}));
  auto ascending = text({"b", "A", "a", "c"});
  BubbleSortByKey(ascending, 0);
  EXPECT_EQ(Indexes(ascending), (std::vector<int16_t>{1, 2, 0, 3}));
}

TEST(SortRoutinesTest, BubbleSortGivesTheSameOrderForNumbersAndForTheirTexts) {
  std::mt19937 random(7);
  for (int round = 0; round < 100; ++round) {
    std::vector<int32_t> keys(static_cast<size_t>(random() % 30));
    for (auto& key : keys) key = static_cast<int32_t>(random() % 4) * 5;
    for (int16_t direction : {int16_t{0}, int16_t{1}}) {
      auto numbers = NumberRecords(keys);
      std::vector<SortRecord> texts;
      // Adding 10 makes the texts 10, 15, 20 and 25, all with two digits, so their text order is
      // also their number order. The bare keys would put 5 after 10.
      for (size_t i = 0; i < keys.size(); ++i) texts.push_back({static_cast<int16_t>(i), std::to_string(keys[i] + 10)});
      BubbleSortByKey(numbers, direction);
      BubbleSortByKey(texts, direction);
      ASSERT_EQ(Indexes(numbers), Indexes(texts)) << "round " << round << " direction " << direction;
    }
  }
}

TEST(SortRoutinesTest, BubbleSortGivesTheOrderOfTheLiteralLoop) {
  std::mt19937 random(1994);
  for (int round = 0; round < 330; ++round) {
    // The first 300 rounds stay below 64 records, because a bubble sort takes quadratic time; the
    // last 30 go up to 2999.
    const size_t length = round < 300 ? random() % 64 : random() % 3000;
    const int distinct = 1 + static_cast<int>(random() % 6);
    const int shape = static_cast<int>(random() % 4);
    const std::vector<int32_t> keys = KeysOfShape(shape, length, distinct, random);
    for (int16_t direction : {int16_t{0}, int16_t{1}}) {
      auto fast = NumberRecords(keys);
      auto literal = NumberRecords(keys);
      BubbleSortByKey(fast, direction);
      LiteralBubbleSort(literal, direction);
      ASSERT_EQ(Indexes(fast), Indexes(literal))
          << "round " << round << " length " << length << " keys " << distinct << " shape " << shape;
    }
  }
}

TEST(SortRoutinesTest, BubbleSortOnTextKeysGivesTheOrderOfTheLiteralLoop) {
  const char* const words[] = {"", "alpha", "ALPHA", "Beta", "beta", "gamma", "Re: x"};
  std::mt19937 random(31);
  for (int round = 0; round < 100; ++round) {
    std::vector<SortRecord> fast;
    // The length is drawn once, in the loop's start. Drawn in the condition, it would change the
    // limit at every step.
    for (size_t i = 0, length = random() % 200; i < length; ++i) {
      fast.push_back({static_cast<int16_t>(i), std::string(words[random() % 7])});
    }
    // Copied before the sort, so both routines start from the same arrangement, on which the order
    // of equal keys depends.
    auto literal = fast;
    BubbleSortByKey(fast, 1);
    LiteralBubbleSort(literal, 1);
    ASSERT_EQ(Indexes(fast), Indexes(literal)) << "round " << round;
  }
}

TEST(SortRoutinesTest, HeapSortGivesTheOrderOfTheLiteralHeap) {
  // The long ones agree in their first 16 folded bytes and differ (or differ in case) after.
  const char* const words[] = {"",
                               "alpha",
                               "ALPHA",
                               "Beta",
                               "beta",
                               "gamma",
                               "Re: x",
                               "\xe9t\xe9",
                               "_x",
                               "Subject number 1",
                               "subject number 1 ",
                               "Subject number 1 part A",
                               "SUBJECT NUMBER 1 PART a",
                               "subject number 1 part B",
                               "subject number 1 part \xc9",
                               "subject number 1 part \xe9"};
  // The first of the long words has exactly 16 bytes, so it ends just where the common start of
  // the others ends.
  constexpr unsigned kWords = sizeof(words) / sizeof(words[0]);
  std::mt19937 random(4004);
  for (int round = 0; round < 300; ++round) {
    const size_t length = random() % 400;
    std::vector<SortRecord> numbers, texts;
    for (size_t i = 0; i < length; ++i) {
      numbers.push_back({static_cast<int16_t>(i), static_cast<int32_t>(random() % 9) - 4});
      texts.push_back({static_cast<int16_t>(i), std::string(words[random() % kWords])});
    }
    // A heap sort does not keep equal keys in order, and nine number keys over up to 399 records
    // make ties common. The indexes must therefore agree with the reference record by record, for
    // numbers and texts alike.
    for (std::vector<SortRecord>* records : {&numbers, &texts}) {
      auto literal = *records;
      HeapSortDescending(*records);
      oracle::LiteralHeapSort(literal);
      ASSERT_EQ(Indexes(*records), Indexes(literal)) << "round " << round;
    }
  }
}

// The two fives come out as 3 before 1, the later record first. This tie order is part of the
// expected result, because the group pass that follows in a full sort builds on it.
TEST(SortRoutinesTest, HeapSortGivesTheDescendingKeysOfThePartExample) {
  auto records = NumberRecords({2, 5, 1, 5});
  HeapSortDescending(records);
  EXPECT_EQ(NumberKeys(records), (std::vector<int32_t>{5, 5, 2, 1}));
  EXPECT_EQ(Indexes(records), (std::vector<int16_t>{3, 1, 0, 2}));
}

TEST(SortRoutinesTest, HeapSortOrdersAnyArrayDescending) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 200; ++round) {
    std::vector<int32_t> keys(static_cast<size_t>(random() % 40));
    for (auto& key : keys) key = static_cast<int32_t>(random() % 12) - 3;
    auto records = NumberRecords(keys);
    HeapSortDescending(records);
    std::vector<int32_t> expected = keys;
    std::sort(expected.begin(), expected.end(), std::greater<>());
    ASSERT_EQ(NumberKeys(records), expected) << "round " << round;
    // Equal keys could hide a record that was copied over another one. Once sorted, the indexes
    // must read 0, 1, 2 and so on, which proves that each record is still there exactly once.
    std::vector<int16_t> indexes = Indexes(records);
    std::sort(indexes.begin(), indexes.end());
    for (size_t i = 0; i < indexes.size(); ++i) ASSERT_EQ(indexes[i], static_cast<int16_t>(i));
  }
}

TEST(SortRoutinesTest, TextKeysCompareWithLettersFoldedToLowerCase) {
  struct Case {
    const char *a, *b;
    int order;
  };
  // The sign [ is 0x5B, below a (0x61) but above A (0x41), so folding to capitals would turn that
  // row round. The same holds for _ (0x5F) against Z. As a signed byte, \xe9 would be negative and
  // come before z.
  const Case table[] = {
      {"", "a", -1},          {"", "", 0},
      {"apple", "Banana", -1}, {"MIXED case", "mixed CASE", 0},
      {"abc", "abcd", -1},    {"[", "A", -1},  // '[' is below 'a' once letters are folded
      {"_x", "Zx", -1},       {"zebra", "\xe9t\xe9", -1},  // bytes above 127 are unsigned
      {"Re: b", "re: A", 1},
  };
  for (const Case& c : table) {
    int order = CompareSortKeys(std::string(c.a), std::string(c.b));
    // Only the sign is compared, so the routine is free to return values other than -1, 0 and 1.
    EXPECT_EQ((order > 0) - (order < 0), c.order) << '"' << c.a << "\" vs \"" << c.b << '"';
  }
  EXPECT_LT(CompareSortKeys(int32_t{-5}, int32_t{3}), 0);
  // Two empty keys are equal, so a sort by an unknown key consists of ties alone.
  EXPECT_EQ(CompareSortKeys(SortKeyValue{}, SortKeyValue{}), 0);
}

TEST(SortRoutinesTest, SortKeyOfEachKind) {
  FileEntry entry = Entry("Subject", 20, 2, DateTextOf(1995, 3, 14), "Sender", "Recipient");
  EXPECT_EQ(SortKeyOf(entry, SORT_SUBJECT), SortKeyValue(std::string("Subject")));
  // The key is the serial day number that counts 1900-01-01 as 2: 1995-01-01 is 34700, and 14
  // March lies 72 days later (31 + 28 + 13).
  EXPECT_EQ(SortKeyOf(entry, SORT_DATE), SortKeyValue(int32_t{34772}));
  EXPECT_EQ(SortKeyOf(entry, SORT_TO), SortKeyValue(std::string("Recipient")));
  EXPECT_EQ(SortKeyOf(entry, SORT_FROM), SortKeyValue(std::string("Sender")));
  EXPECT_EQ(SortKeyOf(entry, SORT_TYPE), SortKeyValue(int32_t{2}));
  // On either side of the known keys the result stays empty and no error is raised.
  EXPECT_EQ(SortKeyOf(entry, 0), SortKeyValue{});
  EXPECT_EQ(SortKeyOf(entry, 6), SortKeyValue{});
}

// ---- SortFileList -------------------------------------------------------------------------

class SortFileListTest : public ::testing::Test {
 protected:
  // Puts the parent entry in front, runs a complete sort and returns the captions without the
  // parent, so expected lists name just the other entries. The parent must stay at position 0
  // whatever the key. EXPECT is used because ASSERT returns without a value, which does not
  // compile in a function that has a result.
  std::vector<std::string> SortedCaptions(std::vector<FileEntry> entries, int16_t key, int16_t enabled) {
    entries.insert(entries.begin(), Parent());
    core.SetEntries(entries);
    core.SetSortOrder(key, enabled);
    SortFileList(core);
    EXPECT_EQ(core.Entries()[0].Caption, "..");
    std::vector<std::string> captions = Captions(core.Entries());
    captions.erase(captions.begin());
    return captions;
  }

  // core is built from view and from env's run object, so it comes last: members are constructed
  // in this order and destroyed in reverse.
  TestEnvironment env;
  FakeFileListView view;
  FileListCore core{view, env.Run()};
};

// With nothing to order, the window still turns busy and idle again, but neither phase shows its
// progress text.
TEST_F(SortFileListTest, OnlyTheParentEntryIsLeftAlone) {
  core.SetEntries({Parent()});
  SortFileList(core);
  ASSERT_EQ(core.Entries().size(), 1u);
  EXPECT_EQ(view.busyHistory, (std::vector<bool>{true, false}));
  EXPECT_TRUE(env.Progress().Texts().empty());
}

// All entries share group 20, so the group pass does nothing but turn the descending key order
// round. The empty caption is the lowest key and therefore comes first.
TEST_F(SortFileListTest, MessagesOnlyBySubjectComeOutAscendingIgnoringCase) {
  auto captions = SortedCaptions({Entry("delta", 20), Entry("Alpha", 20), Entry("charlie", 20), Entry("BRAVO", 20),
                                  Entry("", 20)},
                                 SORT_SUBJECT, 1);
  EXPECT_EQ(captions, (std::vector<std::string>{"", "Alpha", "BRAVO", "charlie", "delta"}));
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"Sorting", "Shuffling Files"}));
  EXPECT_FALSE(view.busy);
}

// The accented letters of code page 1252 sort with their capitals (É C9 with é E9, Š 8A with
// š 9A), after z; the whole list goes through the ranks of the folded texts.
TEST_F(SortFileListTest, AccentedCapitalsSortWithTheirSmallLetters) {
  // Folded to small letters, the first bytes order as e (65), z (7A), š (9A), é (E9), so Ebert and
  // Zoe lead and the š pair comes before é. The split literal keeps the c of clair out of the hex
  // escape, which would otherwise take it as another digit.
  auto captions = SortedCaptions({Entry("\xe9mile b", 20), Entry("Zoe", 20), Entry("\xc9mile a", 20),
                                  Entry("\xe9" "clair", 20), Entry("Ebert", 20), Entry("\x9akoda", 20),
                                  Entry("\x8aKODA", 20)},
                                 SORT_SUBJECT, 1);
  ASSERT_EQ(captions.size(), 7u);
  EXPECT_EQ(std::vector<std::string>(captions.begin(), captions.begin() + 2), (std::vector<std::string>{"Ebert", "Zoe"}));
  // These two are equal once folded, so they are compared as a set; the order of ties has tests of
  // its own.
  EXPECT_EQ((std::set<std::string>{captions[2], captions[3]}), (std::set<std::string>{"\x8aKODA", "\x9akoda"}));
  EXPECT_EQ(std::vector<std::string>(captions.begin() + 4, captions.end()),
            (std::vector<std::string>{"\xe9" "clair", "\xc9mile a", "\xe9mile b"}));
}

TEST_F(SortFileListTest, EqualKeysComeOutInTheReverseOfTheHeapOrder) {
  std::vector<FileEntry> same = {Entry("same", 20), Entry("SAME", 20), Entry("Same", 20)};
  same[0].FileName = "A";
  same[1].FileName = "B";
  same[2].FileName = "C";
  // The captions are equal and only the file names tell the entries apart. The group pass reverses
  // the heap's B, C, A into A, C, B, which no stable sort followed by a reversal would give.
  SortedCaptions(same, SORT_SUBJECT, 1);
  std::vector<std::string> names;
  for (size_t i = 1; i < core.Entries().size(); ++i) names.push_back(core.Entries()[i].FileName);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "C", "B"}));
}

TEST_F(SortFileListTest, MixedGroupsFollowTheExactProcedure) {
  struct Case {
    const char* name;
    std::vector<FileEntry> entries;
    int16_t key, enabled;
    std::vector<std::string> expected;
  };
  // In the row by subject, the key pass gives zeta, delta, Beta, alpha with the groups 0, 20, 20,
  // 10. The group pass orders them by falling group and swaps the equal pair, which leaves Beta,
  // delta, alpha, zeta. With the key sort off, the listing order goes straight into the group
  // pass, and so b and d change places.
  const Case table[] = {
      {"no key sort: messages reversed, then directories, then others",
       {Entry("a", 0, 0), Entry("b", 20), Entry("c", 10, 10), Entry("d", 20)},
       SORT_SUBJECT, 0, {"d", "b", "c", "a"}},
      {"by subject",
       {Entry("zeta", 0, 0), Entry("Beta", 20), Entry("alpha", 10, 10), Entry("delta", 20)},
       SORT_SUBJECT, 1, {"Beta", "delta", "alpha", "zeta"}},
      {"by type: messages by kind, folders, directories, others",
       {Entry("D1", 10, 10), Entry("m1", 20, 1), Entry("P", 0, 0), Entry("a5", 20, 5), Entry("F", 11, 11)},
       SORT_TYPE, 1, {"m1", "a5", "F", "D1", "P"}},
      {"equal subjects among other entries",
       {Entry("b", 20), Entry("x", 0, 0), Entry("B", 20)},
       SORT_SUBJECT, 1, {"b", "B", "x"}},
      {"a SortKey outside 1 to 5 leaves the keys empty",
       {Entry("c", 20), Entry("a", 20), Entry("b", 20)},
       9, 1, {"c", "b", "a"}},
  };
  // In the last row all keys are empty and thus equal: the heap gives a, b, c from the positions
  // 1, 2, 0, and the group pass reverses that. The result only happens to follow the alphabet
  // backwards; with the key sort off it would be b, a, c.
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SortedCaptions(c.entries, c.key, c.enabled), c.expected);
  }
}

// Texts alike in their first 16 bytes, differing after them only in case or not at all, one
// the start of another, with NUL and high bytes: the order is the old sort's for every text key.
TEST_F(SortFileListTest, LongTextsAlikeInTheirStartFollowTheOldSort) {
  // Lengths are passed explicitly where a NUL would otherwise end the text early. The common start
  // has 16 bytes, so one text stops exactly there and another goes on with NUL and y.
  const std::string words[] = {"Subject of the day number one",
                               "SUBJECT OF THE DAY NUMBER ONE",
                               "Subject of the day number",
                               "Subject of the day",
                               std::string("Subject of the d\0y", 18),
                               std::string("Subject of the d", 16),
                               "subject of the day number two",
                               "Subject of the \xe9t\xe9",
                               "Re: Subject of the day"};
  std::mt19937 random(1616);
  for (int round = 0; round < 40; ++round) {
    std::vector<FileEntry> list = {Parent()};
    const size_t length = 1 + random() % 200;
    for (size_t i = 0; i < length; ++i) {
      const std::string& word = words[random() % std::size(words)];
      // About a quarter of the entries get group 0, so the group pass has entries to move. The
      // recipient equals the subject, so these two keys lead to the same order, while the sender
      // is drawn separately.
      FileEntry entry = Entry(word, random() % 4 == 0 ? 0 : 20, 1, "", words[random() % std::size(words)], word);
      // Captions repeat, so the starting position serves as the file name and makes each entry
      // traceable after the sort.
      entry.FileName = std::to_string(i);
      list.push_back(entry);
    }
    for (int16_t key : {SORT_SUBJECT, SORT_TO, SORT_FROM}) {
      std::vector<FileEntry> expected = oracle::OldSortOrder(list, key, true);
      core.SetEntries(list);
      core.SetSortOrder(key, 1);
      SortFileList(core);
      std::vector<std::string> got, wanted;
      for (size_t i = 0; i < list.size(); ++i) {
        got.push_back(core.Entries()[i].FileName);
        wanted.push_back(expected[i].FileName);
      }
      ASSERT_EQ(got, wanted) << "round " << round << ", key " << key;
    }
  }
}

// The folded form of two texts compares as the texts do: texts alike in their first 16 bytes,
// shorter ones with and without NUL bytes, case variants, high bytes.
TEST(FoldedTextTest, FoldedTextsCompareAsTheirTexts) {
  // The NUL rows matter if a short text's start is filled up with zero bytes: ab, ab with one NUL
  // and ab with two would then look alike, and something more, such as the length, has to separate
  // them.
  const std::string texts[] = {"",
                               std::string("\0", 1),
                               "ab",
                               "AB",
                               std::string("ab\0", 3),
                               std::string("ab\0\0", 4),
                               std::string("ab\0c", 4),
                               "abc",
                               "Subject of the d",
                               "subject of the D",
                               std::string("Subject of the d\0", 17),
                               "Subject of the da",
                               "Subject of the day",
                               "Subject of the dAY",
                               "Subject of the ",
                               "\xc9mile",
                               "\xe9mile",
                               "\xe9mile and a longer tail",
                               "\xff"};
  // Each pair is compared both ways round and each text with itself, so a wrong sign and a missed
  // equality both show.
  for (const std::string& a : texts) {
    for (const std::string& b : texts) {
      const int expected = CompareTextNoCase(a, b);
      const int got = CompareFolded(FoldText(a, 0), FoldText(b, 1));
      EXPECT_EQ((got > 0) - (got < 0), (expected > 0) - (expected < 0)) << testing::PrintToString(a) << " against "
                                                                        << testing::PrintToString(b);
    }
  }
}

// A long list without a scan before it: its keys are sorted in runs on a few threads and
// merged. Many equal texts and texts alike in their start: the order is the old sort's.
TEST_F(SortFileListTest, ALongListSortedInRunsFollowsTheOldSort) {
  const std::string words[] = {"Subject of the day number one", "SUBJECT OF THE DAY NUMBER ONE", "Article 9",
                               "article 10", std::string("Subject of the d\0y", 18), "Subject of the d",
                               "Re: Subject of the day", "\xc9mile", "\xe9mile", "", "Z"};
  // The cap allows up to four threads; the resulting order may not depend on how the entries were
  // divided into runs.
  env.Run().SetReadThreadsCap(4);
  std::mt19937 random(3232);
  std::vector<FileEntry> list = {Parent()};
  for (size_t i = 0; i < 5000; ++i) {
    // Eleven words over 5000 entries give each about 450 entries, so ties reach across the borders
    // of the runs, where a merge can easily pick another order than a single heap does.
    const std::string& word = words[random() % std::size(words)];
    FileEntry entry = Entry(word, random() % 8 == 0 ? 0 : 20, 1, "", words[random() % std::size(words)], word);
    entry.FileName = std::to_string(i);
    list.push_back(entry);
  }
  for (int16_t key : {SORT_SUBJECT, SORT_FROM}) {
    std::vector<std::string> wanted;
    for (const FileEntry& entry : oracle::OldSortOrder(list, key, true)) wanted.push_back(entry.FileName);
    core.SetEntries(list);
    core.SetSortOrder(key, 1);
    SortFileList(core);
    std::vector<std::string> got;
    for (const FileEntry& entry : core.Entries()) got.push_back(entry.FileName);
    EXPECT_EQ(got, wanted) << "key " << key;
  }
}

// The scan folds the sort texts of the key in force for the sort after it; a sort by another
// key, of changed entries, or after a scan that made no keys orders by the texts as they are.
TEST_F(SortFileListTest, ASortAfterTheScanOrdersByTheTextsInForce) {
  const std::string words[] = {"Subject of the day number one", "SUBJECT OF THE DAY NUMBER TWO", "subject of the day",
                               "Re: Subject of the day", "\xc9mile", "\xe9mile", "alpha", "Alpha", ""};
  for (int i = 0; i < 40; ++i) {
    // Steps of 7 and 5 walk through all nine words, since neither shares a factor with 9. A step
    // of 3 reaches only the words 0, 3 and 6 and so gives the third field many more ties.
    const std::string& subject = words[(i * 7) % std::size(words)];
    env.WriteFile("D/M" + std::to_string(i) + ".MSG",
                  Mail(subject, words[(i * 5) % std::size(words)], words[(i * 3) % std::size(words)]));
  }
  struct Case {
    const char* name;
    int16_t scanKey, scanEnabled, sortKey;
    bool clearOne;
  };
  const Case table[] = {
      {"the scan's own keys", SORT_SUBJECT, 1, SORT_SUBJECT, false},
      {"the recipient's keys", SORT_TO, 1, SORT_TO, false},
      {"another key after the scan", SORT_SUBJECT, 1, SORT_FROM, false},
      {"an entry dropped after the scan", SORT_SUBJECT, 1, SORT_SUBJECT, true},
      {"no key sort during the scan", SORT_SUBJECT, 0, SORT_SUBJECT, false},
  };
  for (const Case& c : table) {
    SCOPED_TRACE(c.name);
    core.SetCurrentDir(env.DosDir("D"));
    core.SetSortOrder(c.scanKey, c.scanEnabled);
    core.ScanDirectory();
    // Dropping an entry moves those behind it one place up, so sort texts kept by position since
    // the scan would no longer belong to the entries at those places.
    if (c.clearOne) {
      core.ClearEntry(5);
      core.CompactFileList();
    }
    core.SetSortOrder(c.sortKey, 1);
    std::vector<std::string> wanted;
    // Worked out before the sort, because SortFileList rearranges the core's list and the order of
    // ties depends on the starting order.
    for (const FileEntry& entry : oracle::OldSortOrder(core.Entries(), c.sortKey, true)) wanted.push_back(entry.FileName);
    SortFileList(core);
    std::vector<std::string> got;
    for (const FileEntry& entry : core.Entries()) got.push_back(entry.FileName);
    EXPECT_EQ(got, wanted);
  }
}

TEST_F(SortFileListTest, ByDateAndBySenderAndRecipient) {
  std::vector<FileEntry> entries = {
      Entry("late", 20, 1, DateTextOf(1999, 12, 31), "bob", "Zed"),
      Entry("early", 20, 1, DateTextOf(1990, 1, 2), "Carol", "amy"),
      Entry("middle", 20, 2, DateTextOf(1995, 6, 15), "alice", "Mike"),
      Entry("SUBDIR", 10, 10),
  };
  // The names mix capitals and small letters: compared as raw bytes, Carol would come before alice
  // and Zed before amy. SUBDIR stays last for each key because its group 10 is below the messages'
  // 20.
  EXPECT_EQ(SortedCaptions(entries, SORT_DATE, 1), (std::vector<std::string>{"early", "middle", "late", "SUBDIR"}));
  EXPECT_EQ(SortedCaptions(entries, SORT_FROM, 1), (std::vector<std::string>{"middle", "late", "early", "SUBDIR"}));
  EXPECT_EQ(SortedCaptions(entries, SORT_TO, 1), (std::vector<std::string>{"early", "middle", "late", "SUBDIR"}));
}

TEST_F(SortFileListTest, DontSortShowsAMessagesOnlyDirectoryInReverseListingOrder) {
  for (const char* name : {"A.MSG", "B.MSG", "C.MSG", "D.MSG", "E.MSG"}) {
    env.WriteFile(std::string("D/") + name, Mail(std::string("Subject of ") + name, "x", "y"));
  }
  // The expected order is read from the directory itself, since the order in which a host lists
  // files is not fixed.
  std::vector<std::string> order = ListingOrder(env.Drives(), env.DosDir("D"));
  core.SetCurrentDir(env.DosDir("D"));
  // Only the switch changes; the key stays as it was. With the key phase skipped no Sorting text
  // appears, and the group pass alone turns the listing round.
  core.SetSortOrder(core.SortKey(), 0);
  core.BuildFileList();
  std::vector<std::string> names;
  for (size_t i = 1; i < core.Entries().size(); ++i) names.push_back(core.Entries()[i].FileName);
  std::reverse(order.begin(), order.end());
  EXPECT_EQ(names, order);
  EXPECT_EQ(env.Progress().Texts(), (std::vector<std::string>{"Analyzing Files", "Shuffling Files"}));
}

TEST_F(SortFileListTest, TheSortYieldsOnlyWhileTheWindowIsBusy) {
  bool yieldedWhileIdle = false;
  int yields = 0;
  env.Run().SetEventTurnHook([&] {
    ++yields;
    if (!view.busy) yieldedWhileIdle = true;
  });
  SortedCaptions({Entry("b", 20), Entry("a", 20), Entry("c", 0, 0)}, SORT_SUBJECT, 1);
  // The hook refers to two locals of this test, while env lives on after the body ends. Clearing
  // it keeps a later turn from writing to dead variables.
  env.Run().SetEventTurnHook({});
  EXPECT_GT(yields, 0);
  EXPECT_FALSE(yieldedWhileIdle);
}

// ---- The sort dialog ------------------------------------------------------------------------

TEST_F(SortFileListTest, DialogPresetsFromTheValuesInForce) {
  SortChoice choice;
  // Both 1 here and -1 further down count as on.
  PresetSortChoice(choice, SORT_TYPE, 1);
  EXPECT_EQ(choice.key, SORT_TYPE);
  EXPECT_TRUE(choice.sortOn);
  EXPECT_TRUE(KeyOptionsEnabled(choice));

  // The stored key is selected even while sorting is off; only the key options are disabled.
  PresetSortChoice(choice, SORT_DATE, 0);
  EXPECT_EQ(choice.key, SORT_DATE);
  EXPECT_FALSE(choice.sortOn);
  EXPECT_FALSE(KeyOptionsEnabled(choice));

  PresetSortChoice(choice, 42, -1);  // no option of its own: the last one stays
  EXPECT_EQ(choice.key, SORT_DATE);
  EXPECT_TRUE(choice.sortOn);
}

TEST_F(SortFileListTest, DialogResultSetsTheSortValuesAndRefillsTheList) {
  core.SetEntries({Parent(), Entry("b", 20, 5), Entry("a", 20, 1)});
  // The choice is stored as -1, not 1. Kind 1 comes before kind 5, so a precedes b in the refilled
  // view.
  ApplySortChoice(core, SortChoice{true, SORT_TYPE});
  EXPECT_EQ(core.SortEnabled(), -1);
  EXPECT_EQ(core.SortKey(), SORT_TYPE);
  EXPECT_EQ(view.Captions(), (std::vector<std::string>{"..", "a", "b"}));
  EXPECT_FALSE(env.Progress().IsVisible());

  SortChoice reopened;
  PresetSortChoice(reopened, core.SortKey(), core.SortEnabled());
  EXPECT_EQ(reopened.key, SORT_TYPE);

  // A choice without a key switches sorting off but leaves the key in force, so the dialog can
  // offer it again.
  ApplySortChoice(core, SortChoice{false, 0});  // no key option selected
  EXPECT_EQ(core.SortEnabled(), 0);
  EXPECT_EQ(core.SortKey(), SORT_TYPE);
  for (int16_t key : {SORT_SUBJECT, SORT_DATE, SORT_TO, SORT_FROM}) {
    ApplySortChoice(core, SortChoice{true, key});
    EXPECT_EQ(core.SortKey(), key);
  }
}

}  // namespace
