#pragma once
// Mailbox names on an IMAP server are in modified UTF-7 (RFC 3501, 5.1.3): printable ASCII
// stands for itself ("&" as "&-"), anything else is UTF-16 in a modified base64 between
// "&" and "-".
#include <optional>
#include <string>

namespace mail {

// The modified UTF-7 form of a UTF-8 name (bytes that are not UTF-8 are taken as
// code page 1252 letters).
std::string EncodeModifiedUtf7(const std::string& utf8);

// The UTF-8 form of a name the server gives; nothing when it is not valid modified UTF-7.
std::optional<std::string> DecodeModifiedUtf7(const std::string& name);

}  // namespace mail
