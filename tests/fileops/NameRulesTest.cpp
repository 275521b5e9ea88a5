/*
 * Runs the rules for typed file names over tables of inputs and checks three results: the text
 * left in the box, the verdict and the message shown. CheckCases does this for a rule passed as a
 * callable that edits the text in place and returns true when it accepts it; lambdas supply a
 * rule's further arguments. The last test calls the helpers for numbered bases, extensions and
 * stored names directly.
 */
#include <gtest/gtest.h>

#include "fileops/NameRules.h"
#include "support/TestEnvironment.h"

namespace {

struct RuleCase {
  std::string typed;
  std::string left;     // the box's text afterwards
  std::string message;  // the box shown, if any
};

// Runs a rule over every case and checks what the box holds and what was shown.
template <typename Rule>
void CheckCases(const std::vector<RuleCase>& cases, Rule rule) {
  for (const RuleCase& c : cases) {
    // A new environment for each case, so that the texts compared below come from this case alone.
    TestEnvironment env;
    if (!c.message.empty()) env.Boxes().QueueAnswer(platform::Answer::Ok);
    std::string text = c.typed;
    // The verdict cannot be read from the text: an empty input is accepted and stays empty, while
    // a refused one is emptied.
    EXPECT_EQ(rule(text, env.Boxes()), c.message.empty()) << c.typed;
    EXPECT_EQ(text, c.left) << c.typed;
    EXPECT_EQ(env.Boxes().ShownTexts(), c.message.empty() ? std::vector<std::string>{}
                                                          : std::vector<std::string>{c.message})
        << c.typed;
  }
}

const char* kBadStub = "Not valid characters for a filename.";
const char* kBadName = "Not a valid filename";

TEST(NameRulesTest, StubIsCutToFourAndRefusedWithAForbiddenCharacter) {
  std::vector<RuleCase> cases = {
      {"zorb", "zorb", ""},   {"abcdef", "abcd", ""}, {"a", "a", ""},           {"", "", ""},
      {"abcd.x", "abcd", ""},  // cut first: the dot is gone before the test
      {"ab.c", "", kBadStub}, {"a\"b", "", kBadStub}, {"a b", "", kBadStub},     {"x=", "", kBadStub},
  };
  // The character comes second, inside the four that are kept, so the cut cannot remove it before
  // the test.
  for (char c : std::string(" |\\,.<>?/:;[]*+=\"")) cases.push_back({std::string("q") + c, "", kBadStub});
  CheckCases(cases, [](std::string& text, platform::MessageBoxes& boxes) { return ApplyStubRules(text, boxes); });
}

TEST(NameRulesTest, ExportNameGetsTxtWhenItHasNoExtension) {
  CheckCases(
      {
          {"report", "report.txt", ""},
          {"report.doc", "report.doc", ""},
          {"A.", "A.", ""},
          {"", "", ""},
          {"my report", "", kBadName},
          {"toolongname", "", kBadName},
          {"a.b.c", "", kBadName},
          {"name.html", "", kBadName},
      },
      [](std::string& text, platform::MessageBoxes& boxes) { return ApplyExportNameRules(text, boxes); });
}

TEST(NameRulesTest, RenameNameKeepsTheOldExtension) {
  // The returned rule holds its own copy of the old name and so does not depend on the argument's
  // lifetime.
  const auto withOld = [](const std::string& oldName) {
    return [oldName](std::string& text, platform::MessageBoxes& boxes) { return ApplyRenameNameRules(text, oldName, boxes); };
  };
  CheckCases({{"new", "new.MSG", ""}, {"new.txt", "new.txt", ""}, {"", "", ""}, {"n w", "", kBadName}},
             withOld("OLD.MSG"));
  CheckCases({{"new", "new", ""}}, withOld("NOEXT"));
  // The old name's dot is carried over even with nothing after it: NOEXT gives "new", DOT. gives
  // "new.".
  CheckCases({{"new", "new.", ""}}, withOld("DOT."));
}

TEST(NameRulesTest, NumberedBasesAndStoredNames) {
  EXPECT_EQ(NumberedBase("zorb", 1), "zorb0001");
  EXPECT_EQ(NumberedBase("a", 42), "a0042");
  EXPECT_EQ(NumberedBase("zorb", 9999), "zorb9999");
  EXPECT_EQ(ExtensionOf("A.MSG"), "MSG");
  // The extension starts after the first dot, not the last.
  EXPECT_EQ(ExtensionOf("A.B.C"), "B.C");
  EXPECT_EQ(ExtensionOf("NOEXT"), "");
  EXPECT_EQ(StoredName("zorb0001."), "zorb0001");
  EXPECT_EQ(StoredName("A.MSG"), "A.MSG");
  // A trailing dot is dropped from a stored name, but a lone dot stays, as nothing would be left
  // of it.
  EXPECT_EQ(StoredName("."), ".");
}

}  // namespace
