#pragma once
// One message of a mailbox, and what a loaded message file becomes: one mail message, or
// one per non-empty entry of a forum thread, so that a thread arrives as a thread.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "cabinet/MessageReader.h"
#include "mail/MailAddress.h"
#include "mail/MailDate.h"

namespace mail {

enum class MailFormat { Mbox, Eml, Maildir };

inline constexpr const char* kIdDomain = "quire.invalid";

struct MailOptions {
  bool markRead = true;  // the owner filed them: they arrive read
};

// A body given in pieces from its start each time it is called (code page 1252).
using BodyPieces = std::function<void(const std::function<void(std::string_view)>& take)>;

struct MailItem {
  MailAddress from;
  std::optional<MailAddress> to;
  std::string subject;  // code page 1252
  ChosenDate date;
  std::optional<MailDateTime> received;  // a thread entry's second stamp, when it is a date
  std::string messageId;    // without the angle brackets
  std::string threadStart;  // Message-ID of the thread's first entry, for the entries after it
  std::string kindName;
  std::string source;  // DOS path of the message file (host names are UTF-8)
  std::string forum, section, storyNumber;
  std::string body;  // code page 1252, the text the viewer shows, without NUL bytes
  BodyPieces bodyPieces;  // when set, the body comes from it instead (one too long to hold)
  int droppedNuls = 0;           // NUL bytes taken out of the body (not allowed in mail text)
  std::optional<int64_t> cutAt;  // the file ends inside the body, at this byte
};

class MailSource;

// The messages of a message file as read once (its fields, the hash of its bytes that the
// Message-IDs are made from, its body or a thread's entries). Throws platform::FileError.
// A message too long to hold reads its body from the source when it is written, so the
// items are written while the source lives.
std::vector<MailItem> MailItemsOf(MailSource& source);
// The same one at a time, so that a long thread is never held whole.
void ForEachMailItem(MailSource& source, const std::function<void(const MailItem&)>& add);

// The whole RFC 5322 message: headers, a blank line, the body; lines end in LF for an mbox
// (whose body lines matching ^>*From get one more ">") and a Maildir, CR LF for EML.
std::string FormatMessage(const MailItem& item, MailFormat format, const MailOptions& options = {});
// The same given to write in parts, with no more than a line of the body held.
void WriteMessage(const MailItem& item, MailFormat format, const MailOptions& options,
                  const std::function<void(std::string_view)>& write);

// One message as an upload or a file takes it: CR LF line ends, its date and Message-ID.
struct RenderedMessage {
  std::string bytes;
  MailDateTime date;
  std::string messageId;
};
RenderedMessage RenderMessage(const MailItem& item, const MailOptions& options);

// The line that starts a message in an mbox: "From address asctime-date", without line end.
std::string MboxFromLine(const MailItem& item);

// The notes of the export report on a message: the date's fallback, a cut body, NULs dropped.
std::vector<std::string> NotesOf(const MailItem& item);

}  // namespace mail
