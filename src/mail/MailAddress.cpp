#include "mail/MailAddress.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "mail/MailText.h"
#include "util/TextCompare.h"

namespace mail {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

bool AllDigits(std::string_view text) {
  if (text.empty()) return false;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return false;
  return true;
}

// RFC 5322 atext: what a dot-atom is made of.
bool IsAtomCharacter(char c) {
  const auto b = static_cast<unsigned char>(c);
  if (std::isalnum(b) && b < 0x80) return true;
  return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos;
}

bool IsDotAtom(std::string_view text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '.') {
      if (text[i + 1] == '.') return false;
    } else if (!IsAtomCharacter(text[i])) {
      return false;
    }
  }
  return true;
}

// local@domain with a dot-atom domain; a local part that is no dot-atom is quoted.
std::string CheckedAddress(std::string_view text) {
  size_t at = text.rfind('@');
  if (at == std::string_view::npos || at == 0) return "";
  std::string_view local = text.substr(0, at);
  std::string_view domain = text.substr(at + 1);
  if (!IsDotAtom(domain)) return "";
  if (IsDotAtom(local)) return std::string(text);
  std::string quoted = "\"";
  for (char c : local) {
    const auto b = static_cast<unsigned char>(c);
    if (b < 0x20 || b >= 0x7F) return "";
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"@" + std::string(domain);
}

// A display name that is plain ASCII: as it is when it is made of atoms, else quoted.
std::string PhraseText(std::string_view name) {
  bool atoms = true;
  for (char c : name)
    if (!IsAtomCharacter(c) && c != ' ') atoms = false;
  if (atoms && name.find("  ") == std::string_view::npos) return std::string(name);
  std::string quoted = "\"";
  for (char c : name) {
    if (c == '"' || c == '\\') quoted += '\\';
    quoted += c;
  }
  return quoted + "\"";
}

std::string_view WithoutPrefix(std::string_view text, std::string_view prefix) {
  return StartsWithNoCase(text, prefix) ? Trimmed(text.substr(prefix.size())) : text;
}

// "70000,123", "70000, 123" or "[70000,123]": a CompuServe user ID.
std::string UserIdAddress(std::string_view text) {
  if (text.size() > 2 && text.front() == '[' && text.back() == ']') text = Trimmed(text.substr(1, text.size() - 2));
  size_t comma = text.find(',');
  if (comma == std::string_view::npos) return "";
  std::string_view user = Trimmed(text.substr(0, comma)), number = Trimmed(text.substr(comma + 1));
  if (!AllDigits(user) || !AllDigits(number)) return "";
  return std::string(user) + "." + std::string(number) + "@compuserve.com";
}

// An address in one of the service's plain forms, without a display name.
std::string PlainAddress(std::string_view stored) {
  std::string_view text = Trimmed(stored);
  while (!text.empty() && text.front() == '>') text = Trimmed(text.substr(1));
  text = WithoutPrefix(text, "INTERNET:");
  if (StartsWithNoCase(text, "MCIMAIL:")) {
    std::string_view number = WithoutPrefix(text, "MCIMAIL:");
    return IsDotAtom(number) ? std::string(number) + "@mcimail.com" : "";
  }
  size_t at = text.rfind('@');
  if (at == std::string_view::npos) return UserIdAddress(text);
  // A user ID written into an Internet address keeps its comma; the service's gateway took it for a dot.
  if (StartsWithNoCase(text.substr(at + 1), "COMPUSERVE.COM") && at + 15 == text.size()) {
    std::string address(text);
    std::replace(address.begin(), address.begin() + static_cast<std::ptrdiff_t>(at), ',', '.');
    return CheckedAddress(address);
  }
  return CheckedAddress(text);
}

std::string_view Unquoted(std::string_view name) {
  name = Trimmed(name);
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') name = Trimmed(name.substr(1, name.size() - 2));
  return name;
}

}  // namespace

MailAddress ParseStoredAddress(std::string_view stored) {
  std::string_view text = Trimmed(stored);
  // "Name <address>"
  size_t open = text.rfind('<');
  if (!text.empty() && text.back() == '>' && open != std::string_view::npos) {
    std::string address = PlainAddress(text.substr(open + 1, text.size() - open - 2));
    if (!address.empty()) return {std::string(Unquoted(text.substr(0, open))), address};
  }
  // "address (Name)"
  open = text.find('(');
  if (!text.empty() && text.back() == ')' && open != std::string_view::npos && open > 0) {
    std::string address = PlainAddress(text.substr(0, open));
    if (!address.empty()) return {std::string(Unquoted(text.substr(open + 1, text.size() - open - 2))), address};
  }
  return {"", PlainAddress(text)};
}

MailAddress MailAddressOfStoredText(std::string_view stored) {
  MailAddress parsed = ParseStoredAddress(stored);
  if (!parsed.address.empty()) return parsed;
  return {std::string(Trimmed(stored)), ""};
}

MailAddress MailAddressOfNameAndAddress(std::string_view name, std::string_view address, bool keepUnparsed) {
  MailAddress mailbox = MailAddressOfStoredText(name);
  MailAddress other = ParseStoredAddress(address);
  if (!other.address.empty()) {
    if (mailbox.address == other.address || mailbox.address.empty()) {
      if (mailbox.name.empty()) mailbox.name = other.name;
    } else {
      // The name field held another address: it stays visible as the display name.
      mailbox.name = std::string(Trimmed(name));
    }
    mailbox.address = other.address;
    return mailbox;
  }
  // An address the rules do not recognise is not lost: it joins the name.
  std::string_view stored = Trimmed(address);
  if (keepUnparsed && mailbox.address.empty() && !stored.empty())
    mailbox.name = mailbox.name.empty() ? std::string(stored) : mailbox.name + " " + std::string(stored);
  return mailbox;
}

MailAddress MailAddressOfEntry(std::string_view name, std::string_view address) {
  return MailAddressOfNameAndAddress(name, address, true);
}

std::string MailboxText(const MailAddress& mailbox, size_t firstWidth, std::string_view eol) {
  const std::string address = "<" + (mailbox.address.empty() ? std::string(kUnknownAddress) : mailbox.address) + ">";
  const std::string name = WithoutLineBreaks(mailbox.name);
  if (name.empty()) return address.substr(1, address.size() - 2);
  if (IsPlainHeaderText(name)) return PhraseText(name) + " " + address;
  std::string out;
  const std::vector<std::string> words = EncodedWords(name, firstWidth);
  size_t width = firstWidth;
  for (size_t i = 0; i < words.size(); ++i) {
    if (i > 0) {
      out += std::string(eol) + " ";
      width = kFoldWidth - 1;
    }
    out += words[i];
  }
  // The address goes on a line of its own when the last word leaves no room for it.
  const size_t lastLine = words.back().size();
  if (lastLine + 1 + address.size() > width) return out + std::string(eol) + " " + address;
  return out + " " + address;
}

}  // namespace mail
