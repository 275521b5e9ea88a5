/*
 * Collects report rows, mailbox by mailbox, as finished text lines. Add appends each row to the
 * table and, when it has notes, also to a separate list of doubtful messages, both in the order
 * given.
 */
#include "mail/ExportReport.h"

#include <algorithm>

namespace mail {
namespace {

constexpr const char* kHeaderLine = "Source\tMailbox\tNumber\tMessage-ID\tNotes\n";

// A field holds no TAB or line end of its own.
std::string Field(std::string text) {
  // One space for each character, so "a\r\nb" becomes "a", two spaces, "b".
  std::replace_if(text.begin(), text.end(), [](char c) { return c == '\t' || c == '\r' || c == '\n'; }, ' ');
  return text;
}

std::string Joined(const std::vector<std::string>& notes) {
  std::string text;
  for (const std::string& note : notes) text += (text.empty() ? "" : "; ") + note;
  return text;
}

}  // namespace

void ExportReport::Add(const MailboxResult& result) {
  for (const ReportRow& row : result.rows) {
    const std::string notes = Joined(row.notes);
    // A number of 0 or less leaves its column empty, but the TABs stay and the columns keep their
    // places.
    lines_ += Field(row.source) + "\t" + Field(result.name) + "\t" + (row.number > 0 ? std::to_string(row.number) : "") +
              "\t" + (row.messageId.empty() ? "" : "<" + row.messageId + ">") + "\t" + Field(notes) + "\n";
    if (notes.empty()) continue;
    doubtfulLines_.push_back(row.source + ": " + notes);
  }
}

std::string ExportReport::Text() const { return kHeaderLine + lines_; }

std::vector<std::string> ExportReport::DoubtfulLines() const { return doubtfulLines_; }

}  // namespace mail
