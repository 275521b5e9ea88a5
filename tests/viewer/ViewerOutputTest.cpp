/*
 * Checks what leaves the viewer for the clipboard or a saved file, using files that a
 * TestEnvironment holds. A message marked as overflowed has its body in a file under QUIRE, so the
 * text passed as shown must give way to that file's bytes. Failures are judged from two sides: the
 * error the caller receives and what is left in the output directory. The sweep at the end repeats
 * one save with injected faults and compares directory snapshots from before and after.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cabinet/MessageText.h"
#include "platform/FileError.h"
#include "support/FaultSweep.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"
#include "viewer/ViewerOutput.h"

namespace {

class ViewerOutputTest : public ::testing::Test {
 protected:
  // Points the message at an overflow file without creating it. A test writes that file first, or
  // leaves it out to provoke the missing-file error.
  LoadedMessage Overflowed(const std::string& relative) {
    LoadedMessage message;
    message.Header.Path = env.Dos("CAB/A.MSG");
    message.Header.KindText = "E-Mail Message";
    message.Header.Kind = 1;
    message.Overflowed = 1;
    message.OverflowFile = env.Dos(relative);
    return message;
  }
  // Directory iteration has no fixed order, so comparing the result with a literal list is
  // dependable for at most one entry.
  std::vector<std::string> Names(const std::string& relative) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(env.Host(relative)))
      names.push_back(entry.path().filename().string());
    return names;
  }

  TestEnvironment env;
  ScratchMount mounts;  // after env: unmounted before its directory goes
};

TEST_F(ViewerOutputTest, ReadsAFileInPiecesOfAtMostTheSizeAsked) {
  struct Case {
    size_t length;
    std::vector<size_t> pieces;
  };
  // The lengths sit around the 15000-byte limit: an empty file makes no callback at all, 15001
  // leaves a last piece of one byte, and 40000 splits into 15000, 15000 and 10000.
  const Case cases[] = {
      {0, {}},
      {1, {1}},
      {15000, {15000}},
      {15001, {15000, 1}},
      {40000, {15000, 15000, 10000}},
  };
  for (const Case& c : cases) {
    std::string bytes;
    // The pattern repeats after 256 bytes, and 15000 is not a multiple of 256, so the second full
    // piece starts at another point of the pattern. A piece delivered twice or out of order would
    // therefore change the joined text.
    for (size_t i = 0; i < c.length; ++i) bytes.push_back(static_cast<char>(i * 7));
    env.WriteFile("QUIRE/ovf1234.tmp", bytes);
    std::vector<size_t> sizes;
    std::string joined;
    ReadInPieces(env.Drives(), env.Dos("QUIRE/ovf1234.tmp"), CLIP_PIECE_SIZE, [&](const std::string& piece) {
      sizes.push_back(piece.size());
      joined += piece;
    });
    EXPECT_EQ(sizes, c.pieces) << c.length;
    EXPECT_EQ(joined, bytes) << c.length;
  }
}

TEST_F(ViewerOutputTest, AMissingOverflowFileIsAnErrorOfItsOwn) {
  try {
    ClipboardText(env.Drives(), Overflowed("QUIRE/ovf1000.tmp"), "shown");
    FAIL() << "no error";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.Number(), platform::ERR_FILE_NOT_FOUND);
  }
}

TEST_F(ViewerOutputTest, ADiskThatFillsUpKeepsTheOldFileAndLeavesNoPartOfTheNew) {
  // The mount comes before old.txt is written, since mounting over OUT later would hide the file.
  // At 64k the disk cannot hold the 200000-byte body, so the save has to run out of space.
  SKIP_UNLESS_MOUNTED(mounts.Tmpfs(env.Host("OUT"), "64k"));
  env.WriteFile("OUT/old.txt", "old content");
  env.WriteFile("QUIRE/ovf2000.tmp", std::string(200000, 'x'));
  try {
    SaveViewerText(env.Drives(), env.Dos("OUT/old.txt"), Overflowed("QUIRE/ovf2000.tmp"), "shown");
    FAIL() << "no error";
  } catch (const platform::FileError& error) {
    EXPECT_EQ(error.Number(), platform::ERR_DISK_FULL);
  }
  EXPECT_EQ(env.ReadFile("OUT/old.txt"), "old content");
  // Listing the directory also catches a partial file left under some temporary name, which
  // reading old.txt alone would miss.
  EXPECT_EQ(Names("OUT"), std::vector<std::string>{"old.txt"});

  // A new name on the same full disk leaves no file at all.
  EXPECT_THROW(SaveViewerText(env.Drives(), env.Dos("OUT/new.txt"), Overflowed("QUIRE/ovf2000.tmp"), "shown"),
               platform::FileError);
  EXPECT_EQ(Names("OUT"), std::vector<std::string>{"old.txt"});
}

// Read-only is the mode bits' word, also for root, who could write the file anyway.
TEST_F(ViewerOutputTest, AReadOnlyFileIsNotReplacedAndTheRefusalIsError70) {
  env.WriteFile("OUT/kept.txt", "read-only content");
  // This replaces the whole mode with owner-read, so no write bit remains for anyone.
  std::filesystem::permissions(env.Host("OUT/kept.txt"), std::filesystem::perms::owner_read);
  LoadedMessage message;
  message.Header.Path = env.Dos("CAB/A.MSG");
  EXPECT_EQ(ErrorOf([&] { SaveViewerText(env.Drives(), env.Dos("OUT/kept.txt"), message, "new text"); }),
            platform::ERR_PERMISSION_DENIED);
  EXPECT_EQ(env.ReadFile("OUT/kept.txt"), "read-only content");
  EXPECT_EQ(Names("OUT"), std::vector<std::string>{"kept.txt"});
}

TEST_F(ViewerOutputTest, TheClipboardGetsLineFeedsWhereTheMessageHasCarriageReturns) {
  // A CR LF pair becomes one line feed and a lone CR becomes one too, so "\r\r\n\n" counts as CR,
  // CR LF, LF and gives three. The explicit lengths 7 and 6 keep the embedded NUL from ending the
  // strings early.
  const std::pair<std::string, std::string> cases[] = {
      {"one\r\ntwo\r\n", "one\ntwo\n"},
      {"lone\rcr and lone\nlf", "lone\ncr and lone\nlf"},
      {"\r\r\n\n", "\n\n\n"},
      {"", ""},
      {std::string("nul\0\xE9\r\n", 7), std::string("nul\0\xE9\n", 6)},
  };
  for (const auto& [text, expected] : cases) EXPECT_EQ(WithClipboardLineEnds(text), expected) << text;
}

TEST_F(ViewerOutputTest, SavesTheOverflowFileByteForByteAfterTheHeader) {
  std::string whole;
  for (int i = 0; i < 70000; ++i) whole.push_back(static_cast<char>(i % 251));  // NULs and high bytes too
  env.WriteFile("QUIRE/ovf3000.tmp", whole);
  env.MakeDir("OUT");
  const LoadedMessage message = Overflowed("QUIRE/ovf3000.tmp");
  SaveViewerText(env.Drives(), env.Dos("OUT/saved.txt"), message, "only the part shown");
  EXPECT_EQ(env.ReadFile("OUT/saved.txt"), BuildHeaderText(message) + whole);
  // The body contains bytes 13 and 10, yet the same unconverted text is expected as in the saved
  // file. Changing line ends is the separate job of WithClipboardLineEnds.
  EXPECT_EQ(ClipboardText(env.Drives(), message, "only the part shown"), BuildHeaderText(message) + whole);
}

}  // namespace

namespace {

// Every call of a Save As over an old file made to fail in turn: the old file stays or the
// new one is complete, nothing temporary is left, and a failure always reaches the caller.
TEST(ViewerOutputSweep, SaveAsOverAnOldFile) {
  faultsweep::Sweep([](TestEnvironment& env, const faultsweep::Run&, const std::function<void()>& arm) {
    env.WriteFile("OUT/SAVED.TXT", "old text");
    env.WriteFile("QUIRE/BODY.DAT", std::string(70000, 'b'));  // the viewer's long body
    LoadedMessage message;
    message.Header.Path = env.Dos("CAB/A.MSG");
    message.Header.KindText = "E-Mail Message";
    message.Header.Kind = 1;
    message.Overflowed = 1;
    message.OverflowFile = env.Dos("QUIRE/BODY.DAT");
    // The expected text is built before arm(), so that reading the body for it is not part of the
    // save under test.
    const std::string complete = ClipboardText(env.Drives(), message, "");
    const faultsweep::Snapshot old = faultsweep::TakeSnapshot(env.Host("OUT"));
    const faultsweep::Snapshot body = faultsweep::TakeSnapshot(env.Host("QUIRE"));
    bool failed = false;
    arm();
    try {
      SaveViewerText(env.Drives(), env.Dos("OUT/SAVED.TXT"), message, "");
    } catch (const platform::FileError&) {
      failed = true;
    }
    const faultsweep::Snapshot now = faultsweep::TakeSnapshot(env.Host("OUT"));
    // The overflow file is input, so it must be unchanged whether the save worked or failed.
    EXPECT_EQ(faultsweep::TakeSnapshot(env.Host("QUIRE")), body);
    faultsweep::ExpectWholeOrAbsent(now, {{"SAVED.TXT", complete}}, old);
    EXPECT_EQ(faultsweep::Leftovers(env), std::vector<std::string>{});
    // The reported outcome is held against the actual content, so a swallowed failure shows up
    // even when the old file survived intact.
    faultsweep::ExpectHonestReport(failed, now.at("SAVED.TXT") == complete);
  });
}

}  // namespace
