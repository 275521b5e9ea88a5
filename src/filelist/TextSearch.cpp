/*
 * Decides whether a message's text holds each term the user typed. The query is split and folded
 * once; the matcher then keeps one finder per term and scans the text as it streams in, carrying a
 * short tail between pieces. The tester reuses that matcher for file after file, so its state is
 * reset before each one.
 */
#include "filelist/TextSearch.h"

#include <string.h>

#include <algorithm>

#include "platform/BinaryFile.h"
#include "platform/FileError.h"
#include "util/TextCompare.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void AddTerm(std::vector<std::string>& terms, std::string& term) {
  if (!term.empty()) terms.push_back(term);
  term.clear();
}

}  // namespace

TextQuery::TextQuery(std::string_view typed) {
  std::string term;
  bool quoted = false;
  for (char c : typed) {
    if (c == '"') {
      AddTerm(terms_, term);
      // A quote also ends the term before it, without a blank: ab"c d" gives the terms ab and c d.
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      AddTerm(terms_, term);
    } else {
      term += static_cast<char>(textcase::Fold(c));
    }
  }
  AddTerm(terms_, term);
}

TextMatcher::TextMatcher(const TextQuery& query) {
  for (const std::string& term : query.Terms()) {
    finders_.emplace_back(term);
    // Terms are never empty, so the subtraction cannot wrap; terms of 3 and 8 bytes give 7.
    keep_ = std::max(keep_, term.size() - 1);
  }
  Reset();
}

void TextMatcher::Reset() {
  found_.assign(finders_.size(), 0);
  remaining_ = finders_.size();
  tail_.clear();
}

void TextMatcher::LookFor(std::string_view text) {
  for (size_t t = 0; t < finders_.size() && remaining_ > 0; ++t) {
    // Skipping found terms makes remaining_ drop once per term.
    if (found_[t] || !finders_[t].FoundIn(text)) continue;
    found_[t] = 1;
    --remaining_;
  }
}

void TextMatcher::KeepTail(std::string_view text) {
  if (text.size() >= keep_) {
    tail_.assign(text.substr(text.size() - keep_));
    return;
  }
  tail_.append(text);
  // With keep_ 7, a tail of 5 and a piece of 4 make 9 bytes, and the oldest 2 go.
  if (tail_.size() > keep_) tail_.erase(0, tail_.size() - keep_);
}

// A term that ends in this piece yet starts before it lies in the tail and the first bytes
// of the piece: those are searched together, then the piece itself.
bool TextMatcher::Take(std::string_view text) {
  if (!tail_.empty()) {
    joint_.assign(tail_);
    // A split term has at least one byte in the tail, so at most keep_ bytes of it lie here.
    joint_.append(text.substr(0, std::min(text.size(), keep_)));
    LookFor(joint_);
  }
  LookFor(text);
  KeepTail(text);
  return remaining_ == 0;
}

namespace {

// The matcher, and a stop that may end the read of a long text early.
class StoppableSink : public MessageTextSink {
 public:
  StoppableSink(TextMatcher& matcher, const std::function<bool()>& stop) : matcher_(matcher), stop_(stop) {}
  bool Take(std::string_view text) override {
    // The stop is asked only while terms are missing, so it cannot undo a completed match.
    if (matcher_.Take(text)) return true;
    stopped_ = stop_();
    return stopped_;
  }
  bool Stopped() const { return stopped_; }

 private:
  TextMatcher& matcher_;
  const std::function<bool()>& stop_;
  bool stopped_ = false;
};

}  // namespace

bool MessageTextTester::Contains(const std::string& dosDir, const std::string& fileName,
                                 const std::function<bool()>& stop) {
  matcher_.Reset();
  if (matcher_.AllFound()) return true;  // nothing to look for does not filter
  TextStreamResult result = TextStreamResult::Failed;
  StoppableSink sink(matcher_, stop);
  try {
    if (!directory_ || directoryDos_ != dosDir) {
      directory_.reset();
      directory_.emplace(drives_, dosDir);
      directory_->OpenForNames();
      directoryDos_ = dosDir;
    }
    platform::BinaryFile file = platform::BinaryFile::OpenNamedFile(*directory_, fileName, kTextReadAhead);
    // Calling an empty std::function throws, so the wrapping sink is used only when a stop was
    // given.
    result = stop ? StreamMessageText(file, sink, dateStyle_, turn_) : StreamMessageText(file, matcher_, dateStyle_, turn_);
  } catch (const platform::FileError&) {
    return false;
  }
  // Failed is let through, so terms found before a read error still count.
  return result != TextStreamResult::NotMessage && !sink.Stopped() && matcher_.AllFound();
}
