/*
 * Checks how a loaded message is turned into the captions and values of the viewer panel. Record
 * fills the fields with distinct texts, so a value landing in the wrong box is noticed, and
 * ViewerPanelOf is then called with a kind and the date style held by the fixture's RunContext.
 * One table covers the kinds, and separate tests cover the date order and a zero message count.
 */
#include <gtest/gtest.h>

#include <string>

#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "util/RunContext.h"
#include "viewer/ViewerPanel.h"

namespace {

// A record with every field the panel may show set to a text of its own.
LoadedMessage Record(int16_t kind) {
  LoadedMessage m;
  m.Header.Kind = kind;
  m.Header.Subject = "Caf\xe9 plans";
  m.Header.Date = "9:05:07   3-14-1995";
  m.To = "76543,210";
  m.From = "Jane Doe";
  m.Forum = "Vintage Computing Forum";
  m.Section = "Hardware";
  m.MessageCount = 12;
  return m;
}

struct KindCase {
  int16_t kind;
  ViewerPanel fields;  // the eight kind-dependent texts; the first three are checked apart
};

class ViewerPanelTest : public ::testing::Test {
 protected:
  // Sets the style before each test, so the expected dates do not depend on a default.
  void SetUp() override { run.SetDateStyle(AmericanStyle); }
  RunContext run;
};

TEST_F(ViewerPanelTest, EachKindShowsItsOwnCaptionsAndValues) {
  // The same fields change meaning with the kind: a thread shows its message count where mail
  // shows the sender, and a story shows the To text as its number. An unknown kind such as 99
  // leaves all eight texts empty.
  const KindCase cases[] = {
      {KIND_EMAIL, {"", "", "", "To:", "76543,210", "From:", "Jane Doe", "", "", "", ""}},
      {KIND_FORUM_MESSAGE,
       {"", "", "", "To:", "76543,210", "From:", "Jane Doe", "Forum:", "Vintage Computing Forum", "Section:",
        "Hardware"}},
      {KIND_FORUM_THREAD,
       {"", "", "", "", "", "Thread:", "12 messages.", "Forum:", "Vintage Computing Forum", "Section:", "Hardware"}},
      {KIND_INFOPLEX, {}},
      {KIND_ARTICLE, {}},
      {KIND_ENS_STORY, {"", "", "", "Story #", "76543,210", "Service:", "Jane Doe", "", "", "", ""}},
      {KIND_NONCABINET, {}},
      {KIND_DIRECTORY, {}},
      {99, {}},
  };
  for (const KindCase& c : cases) {
    const ViewerPanel panel = ViewerPanelOf(Record(c.kind), run.GetDateStyle());
    const ViewerPanel& want = c.fields;
    EXPECT_EQ(panel.ToLabel, want.ToLabel) << "kind " << c.kind;
    EXPECT_EQ(panel.ToBox, want.ToBox) << "kind " << c.kind;
    EXPECT_EQ(panel.FromLabel, want.FromLabel) << "kind " << c.kind;
    EXPECT_EQ(panel.FromBox, want.FromBox) << "kind " << c.kind;
    EXPECT_EQ(panel.ForumLabel, want.ForumLabel) << "kind " << c.kind;
    EXPECT_EQ(panel.ForumBox, want.ForumBox) << "kind " << c.kind;
    EXPECT_EQ(panel.SectionLabel, want.SectionLabel) << "kind " << c.kind;
    EXPECT_EQ(panel.SectionBox, want.SectionBox) << "kind " << c.kind;
    EXPECT_EQ(panel.TypeBox, KindName(c.kind)) << "kind " << c.kind;
    EXPECT_EQ(panel.SubjectBox, "Caf\xe9 plans") << "kind " << c.kind;
  }
}

TEST_F(ViewerPanelTest, TheDateFollowsTheDateStyle) {
  EXPECT_EQ(ViewerPanelOf(Record(KIND_EMAIL), run.GetDateStyle()).DateBox, "9:05:07   3-14-1995");
  run.SetDateStyle(EuropeanStyle);
  // Day 14 cannot be a month, so the swap is unmistakable. The first number fills two columns,
  // hence three spaces before 3 but two before 14.
  EXPECT_EQ(ViewerPanelOf(Record(KIND_EMAIL), run.GetDateStyle()).DateBox, "9:05:07  14-3-1995");
}

TEST_F(ViewerPanelTest, AThreadOfNoMessagesSaysSo) {
  LoadedMessage thread = Record(KIND_FORUM_THREAD);
  thread.MessageCount = 0;
  EXPECT_EQ(ViewerPanelOf(thread, run.GetDateStyle()).FromBox, "0 messages.");
}

}  // namespace
