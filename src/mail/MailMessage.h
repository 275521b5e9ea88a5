#pragma once
// One message of a mailbox, and what a loaded message file becomes: one mail message, or
// one per non-empty entry of a forum thread, so that a thread arrives as a thread.
#include <optional>
#include <string>
#include <vector>

#include "cabinet/MessageFile.h"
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

// The messages of a loaded message file. body is its whole text (Body, or the overflow
// file's content); fileBytes the file's bytes, which the Message-IDs are made from.
// A thread's entries are read from the file again (throws platform::FileError).
std::vector<MailItem> MailItemsOf(const LoadedMessage& message, const std::string& body, const std::string& fileBytes);

// The whole RFC 5322 message: headers, a blank line, the body; lines end in LF for an
// mbox (whose body lines matching ^>*From get one more ">") and CR LF for EML.
std::string FormatMessage(const MailItem& item, MailFormat format);

// The line that starts a message in an mbox: "From address asctime-date", without line end.
std::string MboxFromLine(const MailItem& item);

}  // namespace mail
