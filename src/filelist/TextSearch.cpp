#include "filelist/TextSearch.h"

#include <string.h>

#include <algorithm>

#include "platform/BinaryFile.h"
#include "platform/FileError.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

char Folded(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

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
      quoted = !quoted;
    } else if (!quoted && IsBlank(c)) {
      AddTerm(terms_, term);
    } else {
      term += Folded(c);
    }
  }
  AddTerm(terms_, term);
}

TextMatcher::TextMatcher(const TextQuery& query) : terms_(query.Terms()) {
  for (const std::string& term : terms_) keep_ = std::max(keep_, term.size() - 1);
  Reset();
}

void TextMatcher::Reset() {
  found_.assign(terms_.size(), 0);
  remaining_ = terms_.size();
  window_.clear();
}

bool TextMatcher::Take(std::string_view text) {
  const size_t tail = window_.size();
  window_.resize(tail + text.size());
  char* out = window_.data() + tail;
  for (size_t i = 0; i < text.size(); ++i) out[i] = Folded(text[i]);
  for (size_t t = 0; t < terms_.size() && remaining_ > 0; ++t) {
    // memmem: the C library finds a short needle far faster than a byte-by-byte search.
    if (found_[t] || !::memmem(window_.data(), window_.size(), terms_[t].data(), terms_[t].size())) continue;
    found_[t] = 1;
    --remaining_;
  }
  if (window_.size() > keep_) window_.erase(0, window_.size() - keep_);
  return remaining_ == 0;
}

namespace {

// The matcher, and a stop that may end the read of a long text early.
class StoppableSink : public MessageTextSink {
 public:
  StoppableSink(TextMatcher& matcher, const std::function<bool()>& stop) : matcher_(matcher), stop_(stop) {}
  bool Take(std::string_view text) override {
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
      directory_.emplace(dosDir);
      directory_->OpenForNames();
      directoryDos_ = dosDir;
    }
    platform::BinaryFile file = platform::BinaryFile::OpenNamedFile(*directory_, fileName, kTextReadAhead);
    result = stop ? StreamMessageText(file, sink) : StreamMessageText(file, matcher_);
  } catch (const platform::FileError&) {
    return false;
  }
  return result != TextStreamResult::NotMessage && !sink.Stopped() && matcher_.AllFound();
}
