// libFuzzer entry point for the mail writer: the input is read as a message file, and each
// message it becomes (one, or one per entry of a thread) is rendered in memory, as an upload
// and a file take it (CR LF) and as a mailbox holds it (its "From " line and LF). The bytes
// must be mail that a mail program takes: every line within 998 octets and ended by CR LF,
// headers that parse, with one Date header; in the mailbox, a "From " line that parses and
// no body line that would start a second message.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "FuzzWorkspace.h"
#include "cabinet/MessageKinds.h"
#include "mail/MailMessage.h"
#include "mail/MailSource.h"
#include "platform/FileError.h"

namespace {

constexpr size_t kMaxInput = 256 * 1024;
constexpr size_t kMaxLine = 998;

[[noreturn]] void Fault() { __builtin_trap(); }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "Name:" with a name of printable characters other than the colon.
bool IsHeaderField(std::string_view line) {
  const size_t colon = line.find(':');
  if (colon == 0 || colon == std::string_view::npos) return false;
  for (char c : line.substr(0, colon))
    if (c <= ' ' || c > '~') return false;
  return true;
}

// The rendered message as an upload takes it: CR LF after every line, lines within limit,
// header fields (or their folds) up to the blank line, exactly one Date among them.
void CheckRendered(const std::string& bytes) {
  bool inHeader = true;
  int dates = 0;
  for (size_t at = 0; at < bytes.size();) {
    const size_t lf = bytes.find('\n', at);
    if (lf == std::string::npos || lf == at || bytes[lf - 1] != '\r') Fault();  // a line without CR LF
    const std::string_view line(bytes.data() + at, lf - 1 - at);
    if (line.find('\r') != std::string_view::npos) Fault();  // a bare CR
    if (line.size() > kMaxLine) Fault();
    if (inHeader && line.empty()) {
      inHeader = false;
    } else if (inHeader) {
      const bool fold = line[0] == ' ' || line[0] == '\t';
      if (fold ? at == 0 : !IsHeaderField(line)) Fault();
      if (line.substr(0, 5) == "Date:") ++dates;
    }
    at = lf + 1;
  }
  if (inHeader || dates != 1) Fault();
}

bool IsOneOf(std::string_view word, const char* const* words, int count) {
  for (int i = 0; i < count; ++i)
    if (word == words[i]) return true;
  return false;
}

// "From ADDRESS Www Mmm dd hh:mm:ss yyyy", the address without blanks.
void CheckFromLine(const std::string& line) {
  static const char* const kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* const kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string_view text(line);
  if (text.substr(0, 5) != "From " || text.find_first_of("\r\n") != std::string_view::npos) Fault();
  const size_t blank = text.find(' ', 5);
  if (blank == 5 || blank == std::string_view::npos) Fault();
  const std::string_view date = text.substr(blank + 1);
  if (date.size() != 24 || !IsOneOf(date.substr(0, 3), kDays, 7) || !IsOneOf(date.substr(4, 3), kMonths, 12))
    Fault();
  for (size_t i : {3u, 7u, 10u, 19u})
    if (date[i] != ' ') Fault();
  if ((date[8] != ' ' && !IsDigit(date[8])) || !IsDigit(date[9]) || date[13] != ':' || date[16] != ':') Fault();
  for (size_t i : {11u, 12u, 14u, 15u, 17u, 18u, 20u, 21u, 22u, 23u})
    if (!IsDigit(date[i])) Fault();
}

// The message as a mailbox holds it after its "From " line: no line that a reader of the
// mailbox would take for the start of another message, no bare CR.
void CheckMboxText(const std::string& bytes) {
  for (size_t at = 0; at < bytes.size();) {
    size_t lf = bytes.find('\n', at);
    if (lf == std::string::npos) lf = bytes.size();
    const std::string_view line(bytes.data() + at, lf - at);
    if (line.substr(0, 5) == "From ") Fault();
    if (line.find('\r') != std::string_view::npos) Fault();
    at = lf + 1;
  }
}

void CheckItem(const mail::MailItem& item) {
  const mail::MailOptions options;
  CheckRendered(mail::RenderMessage(item, options).bytes);
  CheckFromLine(mail::MboxFromLine(item));
  // Only a body that holds "From " can end up starting a line with it: rendering each
  // message a second time would halve the inputs tried.
  if (item.body.find("From ") != std::string::npos)
    CheckMboxText(mail::FormatMessage(item, mail::MailFormat::Mbox, options));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > kMaxInput) return 0;
  fuzzing::Workspace& workspace = fuzzing::TheWorkspace();
  workspace.Write("IN.MSG", data, size);
  try {
    mail::MailSource source(workspace.drives, "C:\\IN.MSG");
    if (source.Fields().Header.Kind != KIND_NONCABINET) mail::ForEachMailItem(source, CheckItem);
  } catch (const platform::FileError&) {
    // Unreadable as a message: the export reports it and writes nothing.
  }
  workspace.boxes.Clear();
  return 0;
}
