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

// The address a stored text stands for: "INTERNET:name@host" gives name@host, a text with
// "@" is one already, a user ID "71234,567" gives 71234.567@compuserve.com; "" otherwise.
std::string AddressOfStoredText(std::string_view stored);

// A stored sender or recipient: an address when it is one, else a display name.
MailAddress MailAddressOfStoredText(std::string_view stored);
// A thread entry's name and address.
MailAddress MailAddressOfEntry(std::string_view name, std::string_view address);

// The header value: "Name <address>", or the bare address when there is no name. A missing
// address is unknown@quire.invalid. firstWidth: the room left behind the header's name.
std::string MailboxText(const MailAddress& mailbox, size_t firstWidth, std::string_view eol);

}  // namespace mail
