#pragma once
// The search in the text of the messages themselves ("Text contains"): the words typed, and
// the test of one message file, which reads its text piece by piece and stops as soon as
// every word was found.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "cabinet/BodyTextStream.h"
#include "platform/Drives.h"
#include "util/TextFinder.h"

// Words separated by blanks, each of which must occur, in any order; a text in double quotes
// is one phrase, blanks and all (a quote left open runs to the end). Letters are folded to
// small letters (util/TextCompare.h), as the other criteria ignore case.
class TextQuery {
 public:
  explicit TextQuery(std::string_view typed);
  bool Empty() const { return terms_.empty(); }
  const std::vector<std::string>& Terms() const { return terms_; }

 private:
  std::vector<std::string> terms_;
};

// A sink that looks for every term of a query in the text it is given, piece by piece,
// ignoring case. A term that is split between two or more pieces is found.
class TextMatcher : public MessageTextSink {
 public:
  explicit TextMatcher(const TextQuery& query);
  void Reset();  // before the next message
  bool Take(std::string_view text) override;
  bool AllFound() const { return remaining_ == 0; }

 private:
  void LookFor(std::string_view text);
  void KeepTail(std::string_view text);

  std::vector<NoCaseFinder> finders_;
  std::vector<char> found_;
  size_t remaining_ = 0;
  size_t keep_ = 0;    // the tail kept from one piece to the next: the longest term less one
  std::string tail_;   // the last keep_ bytes of the text so far
  std::string joint_;  // the tail and the start of the next piece
};

// Tests message files against a query one after the other; the files of one directory are
// opened without resolving the directory again for each.
class MessageTextTester {
 public:
  // The files' paths resolve through drives; a thread's headings are read with their dates in
  // dateStyle; turn is given the window now and then while a text is read.
  MessageTextTester(const platform::DriveTable& drives, const TextQuery& query, int16_t dateStyle = AmericanStyle,
                    platform::EventTurn turn = {})
      : drives_(drives), matcher_(query), dateStyle_(dateStyle), turn_(std::move(turn)) {}

  // True when the text of the message file contains every term. A file that is not a
  // message file never matches; one whose reading fails matches on what was read before the
  // failure. An empty query does not filter: true, without reading the file. stop is asked
  // after every stretch of the text; when it says true the read ends and the file does not
  // match.
  bool Contains(const std::string& dosDir, const std::string& fileName, const std::function<bool()>& stop = nullptr);

 private:
  const platform::DriveTable& drives_;
  TextMatcher matcher_;
  int16_t dateStyle_;
  platform::EventTurn turn_;
  std::optional<platform::ResolvedDirectory> directory_;  // of the last file, kept open
  std::string directoryDos_;
};
