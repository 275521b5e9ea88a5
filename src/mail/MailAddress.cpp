#include "mail/MailAddress.h"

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

}  // namespace

std::string AddressOfStoredText(std::string_view stored) {
  std::string_view text = Trimmed(stored);
  if (StartsWithNoCase(text, "INTERNET:")) text = Trimmed(text.substr(9));
  if (text.find('@') != std::string_view::npos) return CheckedAddress(text);
  size_t comma = text.find(',');
  if (comma != std::string_view::npos && AllDigits(text.substr(0, comma)) && AllDigits(text.substr(comma + 1)))
    return std::string(text.substr(0, comma)) + "." + std::string(text.substr(comma + 1)) + "@compuserve.com";
  return "";
}

MailAddress MailAddressOfStoredText(std::string_view stored) {
  std::string address = AddressOfStoredText(stored);
  if (!address.empty()) return {"", address};
  return {std::string(Trimmed(stored)), ""};
}

MailAddress MailAddressOfEntry(std::string_view name, std::string_view address) {
  MailAddress mailbox{std::string(Trimmed(name)), AddressOfStoredText(address)};
  // An address the rules do not recognise is not lost: it joins the name.
  std::string_view stored = Trimmed(address);
  if (mailbox.address.empty() && !stored.empty())
    mailbox.name = mailbox.name.empty() ? std::string(stored) : mailbox.name + " " + std::string(stored);
  return mailbox;
}

std::string MailboxText(const MailAddress& mailbox, size_t firstWidth, std::string_view eol) {
  const std::string address = "<" + (mailbox.address.empty() ? std::string(kUnknownAddress) : mailbox.address) + ">";
  if (mailbox.name.empty()) return address.substr(1, address.size() - 2);
  if (IsPlainHeaderText(mailbox.name)) return PhraseText(mailbox.name) + " " + address;
  std::string out;
  const std::vector<std::string> words = EncodedWords(mailbox.name, firstWidth);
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
