#include "mail/MailMessage.h"

#include "cabinet/MessageKinds.h"
#include "mail/MailDate.h"
#include "mail/MailText.h"
#include "mail/MessageHash.h"
#include "mail/MailSource.h"

namespace mail {
namespace {

// A message without a sender of its own (an article, an Infoplex message) is from its kind.
MailAddress SenderOr(MailAddress sender, const std::string& kindName) {
  if (sender.name.empty() && sender.address.empty()) sender.name = kindName;
  return sender;
}

MailItem ItemOfMessage(const MessageFields& message, const std::string& body, const std::string& hash) {
  const MessageHeader& header = message.Header;
  MailItem item;
  item.kindName = header.KindText;
  item.from = SenderOr(MailAddressOfStoredText(message.From), item.kindName);
  // A story's To holds its number, not a recipient.
  if (header.Kind == KIND_ENS_STORY) item.storyNumber = message.To;
  else if (!message.To.empty()) item.to = MailAddressOfStoredText(message.To);
  item.subject = header.Subject;
  item.dateText = header.Date;
  item.messageId = hash + "@" + kIdDomain;
  item.source = header.Path;
  item.forum = message.Forum;
  item.section = message.Section;
  item.body = body;
  return item;
}

std::vector<MailItem> ItemsOfThread(MailSource& source) {
  const MessageFields& message = source.Fields();
  const std::string& hash = source.Hash();
  std::vector<MailItem> items;
  source.ForEachEntry([&](const MailEntry& entry) {
    MailItem item;
    item.kindName = message.Header.KindText;
    item.from = SenderOr(MailAddressOfEntry(entry.senderName, entry.senderAddress), item.kindName);
    MailAddress to = MailAddressOfEntry(entry.recipientName, entry.recipientAddress);
    if (!to.name.empty() || !to.address.empty()) item.to = to;
    item.subject = message.Header.Subject;
    item.dateText = entry.created;
    item.messageId = hash + "." + std::to_string(entry.number) + "@" + kIdDomain;
    if (!items.empty()) item.threadStart = items.front().messageId;
    item.source = message.Header.Path;
    item.forum = message.Forum;
    item.section = message.Section;
    item.body = entry.text;
    items.push_back(std::move(item));
  });
  return items;
}

bool NeedsMboxQuote(std::string_view line) {
  size_t i = line.find_first_not_of('>');
  return i != std::string_view::npos && line.compare(i, 5, "From ") == 0;
}

bool HasOverlongLine(const std::vector<std::string_view>& lines) {
  for (std::string_view line : lines)
    if (line.size() > kLineLimit) return true;
  return false;
}

void AppendBody(const std::vector<std::string_view>& lines, bool quotedPrintable, MailFormat format, std::string& out) {
  const std::string_view eol = format == MailFormat::Mbox ? "\n" : "\r\n";
  std::string encoded;
  for (std::string_view line : lines) {
    if (quotedPrintable) {
      encoded.clear();
      AppendQuotedPrintable(line, "\n", encoded);
      for (std::string_view piece : SplitLines(encoded)) {
        if (format == MailFormat::Mbox && NeedsMboxQuote(piece)) out += '>';
        out += piece;
        out += eol;
      }
      continue;
    }
    if (format == MailFormat::Mbox && NeedsMboxQuote(line)) out += '>';
    out += line;
    out += eol;
  }
}

void AppendHeaders(const MailItem& item, bool quotedPrintable, std::string_view eol, std::string& out) {
  out += "From: " + MailboxText(item.from, kFoldWidth - 6, eol) + std::string(eol);
  if (item.to) out += "To: " + MailboxText(*item.to, kFoldWidth - 4, eol) + std::string(eol);
  out += UnstructuredHeader("Subject", item.subject, eol);
  if (auto when = ParseDateText(item.dateText)) out += "Date: " + Rfc5322Date(*when) + std::string(eol);
  out += "Message-ID: <" + item.messageId + ">" + std::string(eol);
  if (!item.threadStart.empty()) {
    out += "In-Reply-To: <" + item.threadStart + ">" + std::string(eol);
    out += "References: <" + item.threadStart + ">" + std::string(eol);
  }
  out += "MIME-Version: 1.0" + std::string(eol);
  out += "Content-Type: text/plain; charset=utf-8" + std::string(eol);
  out += std::string("Content-Transfer-Encoding: ") + (quotedPrintable ? "quoted-printable" : "8bit") + std::string(eol);
  out += UnstructuredHeader("X-Quire-Kind", item.kindName, eol);
  // Host names are UTF-8 on the way into a DOS path; older names may be code page 1252.
  if (IsValidUtf8(item.source)) out += UnstructuredUtf8Header("X-Quire-Source", item.source, eol);
  else out += UnstructuredHeader("X-Quire-Source", item.source, eol);
  if (!item.forum.empty()) out += UnstructuredHeader("X-Quire-Forum", item.forum, eol);
  if (!item.section.empty()) out += UnstructuredHeader("X-Quire-Section", item.section, eol);
  if (!item.storyNumber.empty()) out += UnstructuredHeader("X-Quire-Story", item.storyNumber, eol);
}

}  // namespace

std::vector<MailItem> MailItemsOf(MailSource& source) {
  if (source.Fields().Header.Kind == KIND_FORUM_THREAD) return ItemsOfThread(source);
  return {ItemOfMessage(source.Fields(), source.Body(), source.Hash())};
}

std::string FormatMessage(const MailItem& item, MailFormat format) {
  const std::string_view eol = format == MailFormat::Mbox ? "\n" : "\r\n";
  const std::string utf8Body = Utf8FromCodePage1252(item.body);
  const std::vector<std::string_view> lines = SplitLines(utf8Body);
  const bool quotedPrintable = HasOverlongLine(lines);
  std::string out;
  out.reserve(utf8Body.size() + 1024);
  AppendHeaders(item, quotedPrintable, eol, out);
  out += eol;
  AppendBody(lines, quotedPrintable, format, out);
  return out;
}

std::string MboxFromLine(const MailItem& item) {
  const std::string& address = item.from.address;
  bool usable = !address.empty() && address.find_first_of(" \t\"") == std::string::npos;
  std::optional<MailDateTime> when = ParseDateText(item.dateText);
  return "From " + (usable ? address : std::string("-")) + " " + AsctimeDate(when.value_or(MailDateTime{}));
}

}  // namespace mail
