#include "mail/MailMessage.h"

#include "cabinet/MessageKinds.h"
#include "mail/MailDate.h"
#include "mail/MailBodyWriter.h"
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

void ItemsOfThread(MailSource& source, const std::function<void(const MailItem&)>& add) {
  const MessageFields& message = source.Fields();
  const std::string& hash = source.Hash();
  std::string threadStart;
  source.ForEachEntry([&](const MailEntry& entry) {
    MailItem item;
    item.kindName = message.Header.KindText;
    item.from = SenderOr(MailAddressOfEntry(entry.senderName, entry.senderAddress), item.kindName);
    MailAddress to = MailAddressOfEntry(entry.recipientName, entry.recipientAddress);
    if (!to.name.empty() || !to.address.empty()) item.to = to;
    item.subject = message.Header.Subject;
    item.dateText = entry.created;
    item.messageId = hash + "." + std::to_string(entry.number) + "@" + kIdDomain;
    item.threadStart = threadStart;
    if (threadStart.empty()) threadStart = item.messageId;
    item.source = message.Header.Path;
    item.forum = message.Forum;
    item.section = message.Section;
    item.body = entry.text;
    add(item);
  });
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

void ForEachMailItem(MailSource& source, const std::function<void(const MailItem&)>& add) {
  if (source.Fields().Header.Kind == KIND_FORUM_THREAD) return ItemsOfThread(source, add);
  if (source.IsHeld()) return add(ItemOfMessage(source.Fields(), source.Body(), source.Hash()));
  MailItem item = ItemOfMessage(source.Fields(), std::string(), source.Hash());
  item.bodyPieces = [&source](const std::function<void(std::string_view)>& take) { source.ForEachBodyPiece(take); };
  add(item);
}

std::vector<MailItem> MailItemsOf(MailSource& source) {
  std::vector<MailItem> items;
  ForEachMailItem(source, [&items](const MailItem& item) { items.push_back(item); });
  return items;
}

void WriteMessage(const MailItem& item, MailFormat format, const std::function<void(std::string_view)>& write) {
  const std::string_view eol = format == MailFormat::Mbox ? "\n" : "\r\n";
  // A body that is not held is read twice: once for its longest line, once to write it.
  std::string utf8 = item.bodyPieces ? std::string() : Utf8FromCodePage1252(item.body);
  const BodyPieces body =
      item.bodyPieces ? item.bodyPieces : BodyPieces([&utf8](const std::function<void(std::string_view)>& take) {
        take(utf8);
      });
  const auto inUtf8 = [&](const std::function<void(std::string_view)>& take) {
    if (!item.bodyPieces) return body(take);
    std::string converted;
    body([&](std::string_view piece) {
      converted = Utf8FromCodePage1252(piece);
      take(converted);
    });
  };
  LongestLine longest;
  inUtf8([&](std::string_view piece) { longest.Add(piece); });
  const bool quotedPrintable = longest.Longest() > kLineLimit;
  std::string headers;
  AppendHeaders(item, quotedPrintable, eol, headers);
  headers += eol;
  write(headers);
  BodyLineWriter lines(format == MailFormat::Mbox, quotedPrintable, write);
  inUtf8([&](std::string_view piece) { lines.Add(piece); });
  lines.Finish();
}

std::string FormatMessage(const MailItem& item, MailFormat format) {
  std::string out;
  out.reserve(item.body.size() + 1024);
  WriteMessage(item, format, [&out](std::string_view part) { out.append(part); });
  return out;
}

std::string MboxFromLine(const MailItem& item) {
  const std::string& address = item.from.address;
  bool usable = !address.empty() && address.find_first_of(" \t\"") == std::string::npos;
  std::optional<MailDateTime> when = ParseDateText(item.dateText);
  return "From " + (usable ? address : std::string("-")) + " " + AsctimeDate(when.value_or(MailDateTime{}));
}

}  // namespace mail
