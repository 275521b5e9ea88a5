/*
 * Takes an IMAP URL apart from the outside in: the scheme gives the security and its default port,
 * the last "@" splits user from host, and the host part may replace the port. Each step that fails
 * leaves a sentence for the user in problem and ends the parse, so no half-filled account is
 * returned.
 */
#include "mail/ImapAccount.h"

#include <cctype>
#include <charconv>

namespace mail {
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit; both cases of letter count.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// "%40" and the other %XX escapes of a URL's user part.
std::optional<std::string> DecodePercent(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Two characters must follow the "%": in "a%4" i is 1 and the size 3, so the escape is
    // refused.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // For "%40" this is 4 * 16 + 0 = 64, the "@".
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// host, [v6 host], either with ":port".
bool ParseHostPort(const std::string& text, ImapAccount& account, std::string& problem) {
  std::string portText;
  if (!text.empty() && text[0] == '[') {
    size_t close = text.find(']');
    if (close == std::string::npos) return problem = "an IPv6 address lacks its ']'", false;
    // For "[::1]:993" close is 4: the host is the 3 characters "::1", and the port text starts at
    // 6.
    account.host = text.substr(1, close - 1);
    if (close + 1 < text.size()) {
      if (text[close + 1] != ':') return problem = "unexpected text after the host", false;
      portText = text.substr(close + 2);
    }
  } else {
    size_t colon = text.find(':');
    account.host = text.substr(0, colon);
    if (colon != std::string::npos) portText = text.substr(colon + 1);
  }
  if (account.host.empty()) return problem = "the URL names no host", false;
  if (account.host.find_first_of(" /?#@") != std::string::npos) return problem = "the host name is not valid", false;
  if (text.find(':') != std::string::npos && text[0] != '[' && portText.empty())
    return problem = "the port is missing after ':'", false;
  if (!portText.empty()) {
    int port = 0;
    auto [end, error] = std::from_chars(portText.data(), portText.data() + portText.size(), port);
    // The end is compared too, because from_chars stops without an error at the first non-digit:
    // "99x" would otherwise pass as 99.
    if (error != std::errc() || end != portText.data() + portText.size() || port < 1 || port > 65535)
      return problem = "the port is not a number from 1 to 65535", false;
    account.port = port;
  }
  return true;
}

}  // namespace

int DefaultImapPort(ImapSecurity security) { return security == ImapSecurity::Tls ? 993 : 143; }

std::optional<ImapAccount> ParseImapUrl(const std::string& url, std::string& problem) {
  ImapAccount account;
  std::string rest;
  if (url.rfind("imaps://", 0) == 0) {
    account.security = ImapSecurity::Tls;
    rest = url.substr(8);
  } else if (url.rfind("imap://", 0) == 0) {
    account.security = ImapSecurity::StartTls;
    rest = url.substr(7);
  } else {
    problem = "the URL must start with imaps:// or imap://";
    return std::nullopt;
  }
  // Set before the host is parsed, which overwrites it only when the URL gives a port.
  account.port = DefaultImapPort(account.security);
  if (!rest.empty() && rest.back() == '/') rest.pop_back();
  if (rest.find_first_of("/?#") != std::string::npos) {
    problem = "the URL must be imaps://user@host[:port], without a path";
    return std::nullopt;
  }
  // The last "@" is the separator, so a user name that is itself a mail address may be written
  // without "%40".
  size_t at = rest.rfind('@');
  if (at == std::string::npos || at == 0) {
    problem = "the URL names no user (imaps://user@host)";
    return std::nullopt;
  }
  const std::string userPart = rest.substr(0, at);
  // Tested before the escapes are decoded, so a user name that really holds a colon can still be
  // given with "%3A".
  if (userPart.find(':') != std::string::npos) {
    problem = "a password does not belong in the URL: give it in QUIRE_IMAP_PASSWORD, a --password-file or on the terminal";
    return std::nullopt;
  }
  std::optional<std::string> user = DecodePercent(userPart);
  if (!user || user->empty()) {
    problem = "the user name holds a broken %-escape";
    return std::nullopt;
  }
  account.user = *user;
  if (!ParseHostPort(rest.substr(at + 1), account, problem)) return std::nullopt;
  return account;
}

}  // namespace mail
