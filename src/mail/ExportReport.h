#pragma once
// The export's report: one TAB-separated UTF-8 line per message written or message file left
// out (source DOS path, mailbox, number in it, Message-ID, notes), after a header line.
#include <string>
#include <vector>

#include "mail/MailboxWriter.h"

namespace mail {

class ExportReport {
 public:
  // The rows of one mailbox, under the name it was given (or would have had).
  void Add(const MailboxResult& result);
  std::string Text() const;
  // Messages with a note (a date from a fallback, a cut body, NULs dropped, unreadable).
  int DoubtfulCount() const { return doubtful_; }
  std::vector<std::string> DoubtfulLines() const;  // "source: notes", one per doubtful row

 private:
  std::string lines_;
  std::vector<std::string> doubtfulLines_;
  int doubtful_ = 0;
};

}  // namespace mail
