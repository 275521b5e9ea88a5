#pragma once
// One message of a mailbox, and what a loaded message file becomes: one mail message, or
// one per non-empty entry of a forum thread, so that a thread arrives as a thread.
#include <optional>
#include <string>
#include <vector>

#include "cabinet/MessageReader.h"
#include "mail/MailAddress.h"

namespace mail {

enum class MailFormat { Mbox, Eml };

inline constexpr const char* kIdDomain = "quire.invalid";

struct MailItem {
  MailAddress from;
  std::optional<MailAddress> to;
  std::string subject;      // code page 1252
  std::string dateText;     // the stamp's date text; not a valid date: no Date header
  std::string messageId;    // without the angle brackets
  std::string threadStart;  // Message-ID of the thread's first entry, for the entries after it
  std::string kindName;
  std::string source;  // DOS path of the message file (host names are UTF-8)
  std::string forum, section, storyNumber;
  std::string body;  // code page 1252, the text the viewer shows
};

class MailSource;

// The messages of a message file as read once (its fields, the hash of its bytes that the
// Message-IDs are made from, its body or a thread's entries). Throws platform::FileError.
std::vector<MailItem> MailItemsOf(MailSource& source);

// The whole RFC 5322 message: headers, a blank line, the body; lines end in LF for an
// mbox (whose body lines matching ^>*From get one more ">") and CR LF for EML.
std::string FormatMessage(const MailItem& item, MailFormat format);

// The line that starts a message in an mbox: "From address asctime-date", without line end.
std::string MboxFromLine(const MailItem& item);

}  // namespace mail
