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
  // "source: notes", one per message with a note (a date from a fallback, a cut body, NULs
  // dropped, unreadable).
  std::vector<std::string> DoubtfulLines() const;

 private:
  std::string lines_;
  std::vector<std::string> doubtfulLines_;
};

}  // namespace mail
