/*
 * Exercises the INI routines by writing known text through a TestEnvironment, calling a routine,
 * then comparing its result and the file byte for byte. The private and Win.Ini routines work on a
 * section registered beforehand, and that registration is module state rather than part of a
 * fixture, so SetUp makes it anew for each test. Deleting the section also ends the registration,
 * after which calls return zero, false or empty text and put up an error box. The plain text
 * routines at the end need no registration, and the Win.Ini group also listens to a hook that
 * reports writes.
 */
#include <gtest/gtest.h>

#include <functional>

#include "platform/Drives.h"
#include "support/TestEnvironment.h"
#include "util/IniModule.h"

namespace {

using namespace std::string_literals;

// Registers [App] in a file where [Other] comes first, so a lookup that ignored section bounds
// would find Key=other and fail the tests.
class IniAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteFile("WINDOWS/APP.INI", "[Other]\r\nKey=other\r\n[App]\r\nName=Quire\r\nCount=12\r\nBad=abc\r\nNeg=-1\r\n");
    RegisterIniFile("App", "C:\\WINDOWS\\APP.INI", env.Drives());
  }
  std::string File() { return env.ReadFile("WINDOWS/APP.INI"); }
  // Forgets the registration, as a fresh program has none.
  void Unregister() {
    // Registering another section replaces the current registration, so the delete that follows
    // ends it without touching [App]. SCRATCH.INI is never created by this.
    RegisterIniFile("Scratch", "C:\\WINDOWS\\SCRATCH.INI", env.Drives());
    IniDeleteSection();
  }
  TestEnvironment env;
};

TEST_F(IniAccess, ReadsWithDefaults) {
  // The key is stored as Name, so this also shows that lookup ignores case.
  EXPECT_EQ(IniGetString("name", ""), "Quire");
  EXPECT_EQ(IniGetString("Missing", ""), "");
  EXPECT_EQ(IniGetString("Missing", "fallback"), "fallback");
  EXPECT_EQ(IniGetString("Key", "x"), "x");  // only the registered section counts
  EXPECT_EQ(IniGetInt("Count", 0), 12);
  EXPECT_EQ(IniGetInt("Missing", 7), 7);
  // The default stands in for a missing key, not for unreadable text: abc has no leading digits
  // and gives 0 instead of 7.
  EXPECT_EQ(IniGetInt("Bad", 7), 0);  // what the profile function makes of "abc"
  EXPECT_EQ(IniGetInt("Neg", 7), -1);
}

TEST_F(IniAccess, WritesStringsAndIntegers) {
  EXPECT_EQ(IniPutString("Name", "Other name"), 1);
  EXPECT_EQ(IniPutInt("Count", -1), 1);
  EXPECT_EQ(IniPutInt("New", 32767), 1);
  // Existing keys keep their place and take the new value, while New goes to the end of its
  // section. Comparing the whole file also proves that [Other] and the untouched keys survive.
  EXPECT_EQ(File(), "[Other]\r\nKey=other\r\n[App]\r\nName=Other name\r\nCount=-1\r\nBad=abc\r\nNeg=-1\r\nNew=32767\r\n");
  EXPECT_EQ(IniGetInt("COUNT", 0), -1);
}

TEST_F(IniAccess, CreatesFileAndSectionAsNeeded) {
  RegisterIniFile("Fresh", "C:\\WINDOWS\\FRESH.INI", env.Drives());
  EXPECT_EQ(IniPutString("k", "v"), 1);
  EXPECT_EQ(env.ReadFile("WINDOWS/FRESH.INI"), "[Fresh]\r\nk=v\r\n");
  // Writing the value that is already there still counts as success.
  EXPECT_EQ(IniPutString("k", "v"), 1);
  // A missing file is created but a missing directory is not, so this write reports 0.
  RegisterIniFile("Fresh", "C:\\NODIR\\FRESH.INI", env.Drives());
  EXPECT_EQ(IniPutString("k", "v"), 0);
}

TEST_F(IniAccess, RegistrationDropsTrailingBlanks) {
  RegisterIniFile("App   ", "C:\\WINDOWS\\APP.INI   ", env.Drives());
  EXPECT_EQ(IniGetString("Name", ""), "Quire");
  EXPECT_EQ(IniPutString("Added", "1"), 1);
  // Blanks left on the path would have made a second file with blanks in its name, and the write
  // would have missed APP.INI.
  EXPECT_FALSE(env.Exists("WINDOWS/APP.INI   "));
  EXPECT_NE(File().find("Added=1\r\n"), std::string::npos);
}

// Each case passes a default or value that differs from the expected result, such as 5 against 0
// or true against false. A routine that merely fell back to its default would therefore fail here.
// IniGenericGet is refused too, although it names its own file, and leaves both outputs as they
// were.
TEST_F(IniAccess, EveryPrivateRoutineRefusesWithoutARegistration) {
  struct Case {
    const char* name;
    std::function<void()> call;
  } cases[] = {
      {"IniGetString", [] { EXPECT_EQ(IniGetString("Name", "default"), ""); }},
      {"IniGetInt", [] { EXPECT_EQ(IniGetInt("Count", 5), 0); }},
      {"IniPutString", [] { EXPECT_EQ(IniPutString("Name", "x"), 0); }},
      {"IniPutInt", [] { EXPECT_EQ(IniPutInt("Count", 1), 0); }},
      {"IniGetBool", [] { EXPECT_FALSE(IniGetBool("Flag", true)); }},
      {"IniPutBool", [] { EXPECT_EQ(IniPutBool("Flag", true), 0); }},
      {"IniClearValue", [] { EXPECT_EQ(IniClearValue("Name"), 0); }},
      {"IniDeleteKey", [] { EXPECT_EQ(IniDeleteKey("Name"), 0); }},
      {"IniDeleteSection", [] { EXPECT_EQ(IniDeleteSection(), 0); }},
      {"IniFlushFile", [] { EXPECT_EQ(IniFlushFile(), 0); }},
      {"IniGetKeyList", [] { EXPECT_EQ(IniGetKeyList(), ""); }},
      {"IniGetKeysAndValues", [] { IniKeyTable t; EXPECT_EQ(IniGetKeysAndValues(t), 0); }},
      {"IniGetSectionList", [] { EXPECT_EQ(IniGetSectionList(), ""); }},
      {"IniGetSections", [] { std::vector<std::string> s; EXPECT_EQ(IniGetSections(s), 0); }},
      {"IniSectionExists", [] { EXPECT_FALSE(IniSectionExists()); }},
      {"IniGenericGet", [] {
         std::string text = "kept";
         int16_t flag = 1;
         IniGenericGet("App", "Count", 3, "", text, flag, "C:\\WINDOWS\\APP.INI");
         EXPECT_EQ(flag, 1);
         EXPECT_EQ(text, "kept");
       }},
  };
  Unregister();
  std::string before = File();
  for (const auto& c : cases) {
    // Boxes are cleared for each case so that the count of one below belongs to this call alone.
    // The answer is queued first because the refusal shows a box with an Ok button.
    env.Boxes().Clear();
    env.Boxes().QueueAnswer(platform::Answer::Ok);
    c.call();
    // Stops the test when no box was shown, since the next line reads the first element.
    ASSERT_EQ(env.Boxes().Shown().size(), 1u) << c.name;
    const auto& box = env.Boxes().Shown()[0];
    EXPECT_EQ(box.text, "[Section] and FileName Not Registered in Private.Ini!") << c.name;
    EXPECT_EQ(box.icon, platform::Icon::Stop);
    EXPECT_EQ(box.buttons, platform::Buttons::Ok);
    EXPECT_EQ(box.title, "IniFile Logic Error");
  }
  // Catches a put, clear or delete that showed the box but wrote to the file all the same.
  EXPECT_EQ(File(), before);
  EXPECT_FALSE(env.Exists("WINDOWS/SCRATCH.INI"));
}

TEST_F(IniAccess, BooleansReadFromTheTwoWordLists) {
  env.WriteFile("WINDOWS/APP.INI",
                "[App]\r\na=yes  \r\nb=Yes\r\nc=y\r\nd=TRUE\r\ne=t\r\nf=On\r\ng=1\r\nh=-1\r\n"
                "i=no\r\nj=OFF\r\nk=0\r\nl=f\r\nm=maybe\r\nn=\r\n");
  // The default is the opposite of the expected result in both loops, so the answer must come from
  // the stored word. Case and trailing blanks do not matter, as with a and b.
  for (const char* key : {"a", "b", "c", "d", "e", "f", "g", "h"}) EXPECT_TRUE(IniGetBool(key, false)) << key;
  // The key m holds maybe, which is in neither list of words: it reads as false even though the
  // default is true.
  for (const char* key : {"i", "j", "k", "l", "m"}) EXPECT_FALSE(IniGetBool(key, true)) << key;
  EXPECT_TRUE(IniGetBool("missing", true));
  EXPECT_FALSE(IniGetBool("missing", false));
  EXPECT_FALSE(IniGetBool("n", true));  // a present empty value is no default
  EXPECT_EQ(IniPutBool("a", false), 1);
  EXPECT_EQ(IniPutBool("z", true), 1);
  // Booleans are stored as the words true and false, whatever spelling the key held before: yes
  // with two blanks becomes false.
  EXPECT_NE(File().find("a=false\r\n"), std::string::npos);
  EXPECT_NE(File().find("z=true\r\n"), std::string::npos);
}

TEST_F(IniAccess, ClearsDeletesAndFlushes) {
  EXPECT_EQ(IniClearValue("Name"), 1);
  EXPECT_EQ(IniDeleteKey("Bad"), 1);
  EXPECT_EQ(IniFlushFile(), 1);
  // Clearing keeps the key with nothing after the equals sign, while deleting takes the whole Bad
  // line away.
  EXPECT_EQ(File(), "[Other]\r\nKey=other\r\n[App]\r\nName=\r\nCount=12\r\nNeg=-1\r\n");
  EXPECT_EQ(IniDeleteSection(), 1);
  EXPECT_EQ(File(), "[Other]\r\nKey=other\r\n");
  // The registration went with the section.
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  // With the old registration still in force this put would create [App] again, so the refusal
  // protects a deleted section from coming back.
  EXPECT_EQ(IniPutString("Name", "x"), 0);
  EXPECT_EQ(env.Boxes().Shown().size(), 1u);
  EXPECT_EQ(File(), "[Other]\r\nKey=other\r\n");
}

TEST_F(IniAccess, ListsKeysValuesAndSections) {
  // Each name ends in a NUL and one more NUL closes the list. The s suffix keeps those NULs in the
  // expected string; a plain literal would be compared only up to the first one.
  EXPECT_EQ(IniGetKeyList(), "Name\0Count\0Bad\0Neg\0\0"s);
  IniKeyTable table;
  ASSERT_EQ(IniGetKeysAndValues(table), 4);
  // The table holds keys in row 0 and values in row 1, matched by index: Count at 1 goes with 12
  // at 1.
  EXPECT_EQ(table[0], (std::vector<std::string>{"Name", "Count", "Bad", "Neg"}));
  EXPECT_EQ(table[1], (std::vector<std::string>{"Quire", "12", "abc", "-1"}));
  EXPECT_EQ(IniGetSectionList(), "Other\0App\0\0"s);
  std::vector<std::string> sections;
  EXPECT_EQ(IniGetSections(sections), 2);
  EXPECT_EQ(sections, (std::vector<std::string>{"Other", "App"}));
  // APP finds [App], so section names are matched without regard to case.
  RegisterIniFile("APP", "C:\\WINDOWS\\APP.INI", env.Drives());
  EXPECT_TRUE(IniSectionExists());
  RegisterIniFile("Nope", "C:\\WINDOWS\\APP.INI", env.Drives());
  EXPECT_FALSE(IniSectionExists());
  // An empty key list is a single NUL, whereas an empty section list is two, as the next test
  // shows. Code that walks these lists must cope with both.
  EXPECT_EQ(IniGetKeyList(), "\0"s);
  EXPECT_EQ(IniGetKeysAndValues(table), 0);
}

TEST_F(IniAccess, SectionListTakesOnlyBracketedLines) {
  env.WriteFile("WINDOWS/APP.INI", "[A]\r\n [B]\r\n[C] \r\n[D]x\r\nk=[v]\r\n[E]");
  // A header must open with the bracket in the first column and close with it as the last
  // character. That rules out the indented B, C with its trailing blank, and D with text after it.
  // E counts although the file ends without a line break.
  EXPECT_EQ(IniGetSectionList(), "A\0E\0\0"s);
  env.WriteFile("WINDOWS/APP.INI", "no sections\r\n");
  EXPECT_EQ(IniGetSectionList(), "\0\0"s);
  // The stale entry shows that the vector is emptied even when no section is found, rather than
  // appended to.
  std::vector<std::string> sections{"stale"};
  EXPECT_EQ(IniGetSections(sections), 0);
  EXPECT_TRUE(sections.empty());
  RegisterIniFile("App", "C:\\WINDOWS\\NONE.INI", env.Drives());
  EXPECT_EQ(IniGetSectionList(), "\0\0"s);
}

TEST_F(IniAccess, GenericReadAndWriteNameTheirOwnFile) {
  env.WriteFile("WINDOWS/ELSE.INI", "[S]\r\nn=-3\r\nt=text\r\ne=\r\n");
  std::string text = "kept";
  int16_t flag = 1;
  // The flag is both input and output: 1 asks for a number, which then replaces the flag, and 0
  // asks for text and leaves the flag alone. It is set again before each change of mode because a
  // read such as -3 or 9 overwrites it.
  IniGenericGet("s", "N", 9, "", text, flag, "C:\\WINDOWS\\ELSE.INI");
  EXPECT_EQ(flag, -3);
  flag = 1;
  IniGenericGet("S", "missing", 9, "", text, flag, "C:\\WINDOWS\\ELSE.INI");
  EXPECT_EQ(flag, 9);
  flag = 0;
  IniGenericGet("S", "t", 9, "", text, flag, "C:\\WINDOWS\\ELSE.INI");
  EXPECT_EQ(text, "text");
  IniGenericGet("S", "e", 9, "", text, flag, "C:\\WINDOWS\\ELSE.INI");
  EXPECT_EQ(text, "text");  // an empty value leaves the result alone
  IniGenericGet("S", "missing", 9, "dflt", text, flag, "C:\\WINDOWS\\ELSE.INI");
  // A default that is not empty does replace the text, unlike the empty value just before.
  EXPECT_EQ(text, "dflt");
  EXPECT_EQ(flag, 0);

  Unregister();
  EXPECT_EQ(IniGenericPut("S", "t", "new", "C:\\WINDOWS\\ELSE.INI"), 1);  // needs no registration
  EXPECT_EQ(env.ReadFile("WINDOWS/ELSE.INI"), "[S]\r\nn=-3\r\nt=new\r\ne=\r\n");
  EXPECT_TRUE(env.Boxes().Shown().empty());
}

// The result loses trailing blanks and tabs, but the line passed in is only cut at the semicolon
// and keeps them. A semicolon in the first column is the exception: the line stays whole and the
// result is empty.
TEST(IniTextRoutines, StripIniComment) {
  struct Case {
    std::string line;
    std::string result;
    std::string lineAfter;
  } cases[] = {
      {"; all comment", "", "; all comment"},
      {"device=x.386   ; the driver", "device=x.386", "device=x.386   "},
      {"device=x.386\t;tabbed", "device=x.386", "device=x.386\t"},
      {"plain  ", "plain", "plain  "},
      {"", "", ""},
      {" ;not first", "", " "},
  };
  for (auto c : cases) {
    // Works on a copy because the routine changes its argument, and the messages need the original
    // text.
    std::string line = c.line;
    EXPECT_EQ(StripIniComment(line), c.result) << c.line;
    EXPECT_EQ(line, c.lineAfter) << c.line;
  }
}

TEST(IniTextRoutines, FileNameOfPath) {
  struct Case {
    const char* path;
    bool strip;
    const char* name;
  } cases[] = {
      {"c:\\windows\\system\\vpd.386", false, "VPD.386"}, {"c:\\windows\\system\\vpd.386", true, "VPD"},
      {"d:mydev.386", false, "MYDEV.386"},               {"*vpicd", false, "*VPICD"},
      {"c:\\dir.x\\name.tar.gz", true, "NAME"},          {"c:\\dir\\", false, ""},
      {"", true, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(FileNameOfPath(c.path, c.strip), c.name) << c.path;
}

TEST(IniTextRoutines, DirectoryOfPath) {
  TestEnvironment env;
  // Both letters map to the same host directory, so D: exists for the d:file.txt case while Q:
  // stays unknown.
  env.Drives() = platform::DriveTable("C=" + env.HostRoot() + ";D=" + env.HostRoot());
  struct Case {
    const char* path;
    const char* directory;
  } cases[] = {
      {"c:\\windows\\system.ini", "C:\\WINDOWS\\"}, {"c:\\windows\\", "C:\\WINDOWS\\"},
      {"d:file.txt", "D:\\"},                        {"file.txt", "C:\\"},
      {"q:file.txt", "Q:\\"},                        // no such drive: its root, no crash
  };
  for (const auto& c : cases) EXPECT_EQ(DirectoryOfPath(env.Drives(), c.path), c.directory) << c.path;
}

// --- Win.Ini ---

class WinIniGroup : public ::testing::Test {
 protected:
  void SetUp() override {
    env.WriteFile("WINDOWS/Win.Ini", "[windows]\r\nload=\r\n[Quire]\r\nFlag=on\r\n");
    // The hook holds a pointer to this fixture and outlives it unless removed, which is why
    // TearDown clears it.
    SetWinIniChangeHook([this](const std::string& section) { announced.push_back(section); });
    RegisterWinIniSection("Quire   ", env.Drives());
  }
  void TearDown() override { SetWinIniChangeHook(nullptr); }
  TestEnvironment env;
  std::vector<std::string> announced;
};

TEST_F(WinIniGroup, ReadsAndWritesTheRegisteredSectionAndAnnouncesEveryWrite) {
  EXPECT_TRUE(WinIniGetBool("flag", false));
  // The key load exists only under [windows], so the registered section yields the default.
  EXPECT_EQ(WinIniGetString("load", "d"), "d");
  EXPECT_EQ(WinIniPutString("Path", "C:\\Q\\"), 1);
  EXPECT_EQ(WinIniPutInt("Count", -2), 1);
  EXPECT_EQ(WinIniPutBool("Flag", false), 1);
  EXPECT_EQ(WinIniClearValue("Path"), 1);
  EXPECT_EQ(WinIniDeleteKey("Count"), 1);
  EXPECT_EQ(env.ReadFile("WINDOWS/Win.Ini"), "[windows]\r\nload=\r\n[Quire]\r\nFlag=false\r\nPath=\r\n");
  // Five calls wrote: three puts, one clear and one delete. The name arrives without the blanks it
  // was registered with.
  EXPECT_EQ(announced, std::vector<std::string>(5, "Quire"));
  // The key now holds the word false, which has no digits and so reads as 0, not as the default 4.
  EXPECT_EQ(WinIniGetInt("Flag", 4), 0);
  EXPECT_EQ(WinIniGetKeyList(), "Flag\0Path\0\0"s);
  IniKeyTable table;
  EXPECT_EQ(WinIniGetKeysAndValues(table), 2);
  EXPECT_EQ(WinIniGetSectionList(), "windows\0Quire\0\0"s);
  std::vector<std::string> sections;
  EXPECT_EQ(WinIniGetSections(sections), 2);
  EXPECT_TRUE(WinIniSectionExists());
  EXPECT_EQ(WinIniFlush(), 1);
  EXPECT_EQ(announced.size(), 5u);  // reads and the flush write nothing
}

TEST_F(WinIniGroup, DeletingTheSectionEndsTheRegistration) {
  EXPECT_EQ(WinIniDeleteSection(), 1);
  EXPECT_EQ(env.ReadFile("WINDOWS/Win.Ini"), "[windows]\r\nload=\r\n");
  EXPECT_EQ(announced, std::vector<std::string>{"Quire"});
  env.Boxes().QueueAnswer(platform::Answer::Ok);
  // The refusal gives empty text, not the default x, just as the private routines do.
  EXPECT_EQ(WinIniGetString("Flag", "x"), "");
  ASSERT_EQ(env.Boxes().Shown().size(), 1u);
  EXPECT_EQ(env.Boxes().Shown()[0].text, "[Section] Not Registered in Win.Ini!");
  EXPECT_EQ(env.Boxes().Shown()[0].icon, platform::Icon::Stop);
  EXPECT_EQ(env.Boxes().Shown()[0].title, "IniFile Logic Error");
}

TEST_F(WinIniGroup, IsIndependentOfThePrivateRegistration) {
  // Both registrations use the same section and key names, so a shared one would make the two
  // reads below agree.
  RegisterIniFile("Quire", "C:\\WINDOWS\\OWN.INI", env.Drives());
  EXPECT_EQ(IniPutString("Flag", "private"), 1);
  EXPECT_EQ(WinIniGetString("Flag", ""), "on");
  EXPECT_EQ(IniGetString("Flag", ""), "private");
}

}  // namespace
