#pragma once
// Senders and recipients as RFC 5322 mailboxes. The stored texts are names or addresses in
// the service's forms; a name without an address gets one in the reserved .invalid domain,
// so a reply can never reach anybody.
#include <string>
#include <string_view>

namespace mail {

inline constexpr const char* kUnknownAddress = "unknown@quire.invalid";

struct MailAddress {
  std::string name;     // display name, code page 1252; may be empty
  std::string address;  // the real address, ASCII; empty when none is known
};

// The mailbox a stored text stands for, in the forms the service wrote: "INTERNET:x@y" (also
// after ">"), "x@y", a user ID "71234,567", "71234, 567" or "[71234,567]" and "71234,567@
// compuserve.com" (all 71234.567@compuserve.com), "MCIMAIL:123-4567" (123-4567@mcimail.com),
// "Name <address>" and "address (Name)" with any of those. The address is empty when no form
// matches; a quoted local part is written only where a reader can parse it.
MailAddress ParseStoredAddress(std::string_view stored);

// A stored sender or recipient: an address when it is one, else a display name.
MailAddress MailAddressOfStoredText(std::string_view stored);
// A name and the address stored beside it (a thread entry's, or the hidden strings of an
// e-mail's address block). An address with no known form joins the name when keepUnparsed.
MailAddress MailAddressOfNameAndAddress(std::string_view name, std::string_view address, bool keepUnparsed);
MailAddress MailAddressOfEntry(std::string_view name, std::string_view address);

// The header value: "Name <address>", or the bare address when there is no name. A missing
// address is unknown@quire.invalid. firstWidth: the room left behind the header's name.
std::string MailboxText(const MailAddress& mailbox, size_t firstWidth, std::string_view eol);

}  // namespace mail
