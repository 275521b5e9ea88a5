/*
 * Turns a stored message or thread into mail items and writes each item as an EML, mbox or Maildir
 * message. ForEachMailItem yields one item for a message and one per entry for a forum thread.
 * Names, subjects and bodies stay in code page 1252 in the item; WriteMessage converts the body to
 * UTF-8, measures its lines to choose the transfer encoding, then writes headers, an empty line
 * and the body. An item whose body was too long to hold reads it from the MailSource again, so the
 * source must outlive that item.
 */
#include "mail/MailMessage.h"

#include <algorithm>

#include "cabinet/MessageFields.h"
#include "cabinet/MessageKinds.h"
#include "mail/MailBodyWriter.h"
#include "mail/MailText.h"
#include "mail/MailSource.h"

namespace mail {
namespace {

// A message without a sender of its own (an article, an Infoplex message) is from its kind.
MailAddress SenderOr(MailAddress sender, const std::string& kindName) {
  if (sender.name.empty() && sender.address.empty()) sender.name = kindName;
  return sender;
}

// The two counted strings of an e-mail's address block that the list never shows: the one
// before the sender and the one before the recipient flag. They hold the people's addresses.
struct HiddenStrings {
  std::string beforeSender, beforeRecipient;
};

// Steps through strings that each start with a length byte. A string that would run past the end
// gives false and leaves the position where it was.
class ByteCursor {
 public:
  explicit ByteCursor(std::string_view bytes, size_t at) : bytes_(bytes), at_(at) {}
  bool Counted(std::string* into) {
    if (at_ >= bytes_.size()) return false;
    const size_t length = static_cast<unsigned char>(bytes_[at_]);
    // Compares with the bytes that are left: with 10 bytes and the length byte at 6, 3 remain, so
    // a length of 4 is refused. The check above keeps the subtraction from wrapping below zero.
    if (bytes_.size() - at_ - 1 < length) return false;
    if (into) into->assign(bytes_.substr(at_ + 1, length));
    at_ += 1 + length;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_;
};

HiddenStrings HiddenStringsOf(std::string_view fileBytes, int16_t addressOffset) {
  HiddenStrings hidden;
  // A negative offset leaves both strings empty; one past the end of the bytes does the same
  // through Counted.
  if (addressOffset < 0) return hidden;
  ByteCursor cursor(fileBytes, static_cast<size_t>(addressOffset) + address_block::kStrings);
  // The string between the two is stepped over with a null target. The first one that does not fit
  // ends the chain, and what was read before it is kept.
  if (cursor.Counted(&hidden.beforeSender) && cursor.Counted(nullptr)) cursor.Counted(&hidden.beforeRecipient);
  return hidden;
}

int DropNuls(std::string& text) {
  const auto end = std::remove(text.begin(), text.end(), '\0');
  const int dropped = static_cast<int>(text.end() - end);
  text.erase(end, text.end());
  return dropped;
}

MailItem ItemOfMessage(MailSource& source) {
  const MessageFields& message = source.Fields();
  const MessageHeader& header = message.Header;
  const MailDateTime fileTime = LocalDateTimeOf(source.ModificationTime());
  MailItem item;
  item.kindName = header.KindText;
  const bool hasAddressBlock = header.Kind == KIND_EMAIL || header.Kind == KIND_FORUM_MESSAGE;
  const HiddenStrings hidden = hasAddressBlock ? HiddenStringsOf(source.Head(), header.AddressOffset) : HiddenStrings{};
  // With false, a hidden string in no known address form is left out and not joined to the name;
  // thread entries, which go through MailAddressOfEntry, do join it.
  item.from = SenderOr(MailAddressOfNameAndAddress(message.From, hidden.beforeSender, false), item.kindName);
  // A story's To holds its number, not a recipient.
  if (header.Kind == KIND_ENS_STORY) item.storyNumber = message.To;
  else if (!message.To.empty()) item.to = MailAddressOfNameAndAddress(message.To, hidden.beforeRecipient, false);
  item.subject = header.Subject;
  item.date = ChooseDate(header.Date, header.SecondDate, fileTime);
  // Built from the source's hash without time or counter, so the same hash gives the same id at
  // every export.
  item.messageId = source.Hash() + "@" + kIdDomain;
  item.source = header.Path;
  item.forum = message.Forum;
  item.section = message.Section;
  item.cutAt = source.BodyCutAt();
  if (source.IsHeld()) {
    item.body = source.Body();
    item.droppedNuls = DropNuls(item.body);
    return item;
  }
  // Too long to hold: counted now, read again (without its NULs) when it is written.
  source.ForEachBodyPiece([&item](std::string_view piece) {
    item.droppedNuls += static_cast<int>(std::count(piece.begin(), piece.end(), '\0'));
  });
  // Holds the source by reference and reads it anew on each call; WriteMessage calls it twice. The
  // view handed to take is valid only during that call, because kept is reused for the next piece.
  item.bodyPieces = [&source](const std::function<void(std::string_view)>& take) {
    std::string kept;
    source.ForEachBodyPiece([&](std::string_view piece) {
      kept.assign(piece);
      DropNuls(kept);
      take(kept);
    });
  };
  return item;
}

// Each entry goes out once the next one is read: the last one learns whether the file was cut.
void ItemsOfThread(MailSource& source, const std::function<void(const MailItem&)>& add) {
  const MessageFields& message = source.Fields();
  const std::string& hash = source.Hash();
  const MailDateTime fileTime = LocalDateTimeOf(source.ModificationTime());
  std::string threadStart;
  std::optional<MailItem> previous;
  source.ForEachEntry([&](const MailEntry& entry) {
    MailItem item;
    item.kindName = message.Header.KindText;
    item.from = SenderOr(MailAddressOfEntry(entry.senderName, entry.senderAddress), item.kindName);
    MailAddress to = MailAddressOfEntry(entry.recipientName, entry.recipientAddress);
    if (!to.name.empty() || !to.address.empty()) item.to = to;
    item.subject = message.Header.Subject;
    item.date = ChooseDate(entry.created, entry.received, fileTime);
    // Only parsed, not weighed against the file's time, so it can hold a date that ChooseDate
    // turned down.
    item.received = ParseDateText(entry.received);
    item.messageId = hash + "." + std::to_string(entry.number) + "@" + kIdDomain;
    // Set before the next line fills threadStart, so the first entry does not refer to itself.
    // Later entries all refer to the first one, not to the entry before them.
    item.threadStart = threadStart;
    if (threadStart.empty()) threadStart = item.messageId;
    item.source = message.Header.Path;
    item.forum = message.Forum;
    item.section = message.Section;
    item.body = entry.text;
    item.droppedNuls = DropNuls(item.body);
    if (previous) add(*previous);
    previous = std::move(item);
  });
  // A thread without entries yields no item.
  if (!previous) return;
  previous->cutAt = source.BodyCutAt();
  add(*previous);
}

void AppendDateHeaders(const MailItem& item, std::string_view eol, std::string& out) {
  out.append("Date: ").append(Rfc5322Date(item.date.when)).append(eol);
  if (item.date.source != DateSource::OwnStamp)
    out.append("X-Quire-Date-From: ").append(DateSourceText(item.date.source)).append(eol);
  if (item.received) out.append("X-Quire-Received: ").append(Rfc5322Date(*item.received)).append(eol);
}

void AppendStatusHeaders(MailFormat format, const MailOptions& options, std::string_view eol, std::string& out) {
  // A Maildir keeps the state in the file's name.
  if (!options.markRead || format == MailFormat::Maildir) return;
  out.append("Status: RO").append(eol);
  out.append("X-Mozilla-Status: 0001").append(eol);
}

void AppendQuireHeaders(const MailItem& item, std::string_view eol, std::string& out) {
  out += UnstructuredHeader("X-Quire-Kind", item.kindName, eol);
  // Host names are UTF-8 on the way into a DOS path; older names may be code page 1252.
  if (IsValidUtf8(item.source)) out += UnstructuredUtf8Header("X-Quire-Source", item.source, eol);
  else out += UnstructuredHeader("X-Quire-Source", item.source, eol);
  if (!item.forum.empty()) out += UnstructuredHeader("X-Quire-Forum", item.forum, eol);
  if (!item.section.empty()) out += UnstructuredHeader("X-Quire-Section", item.section, eol);
  if (!item.storyNumber.empty()) out += UnstructuredHeader("X-Quire-Story", item.storyNumber, eol);
  if (item.cutAt)
    out.append("X-Quire-Damaged: body cut short at byte ").append(std::to_string(*item.cutAt)).append(eol);
}

void AppendHeaders(const MailItem& item, bool quotedPrintable, MailFormat format, const MailOptions& options,
                   std::string& out) {
  const std::string_view eol = format == MailFormat::Eml ? "\r\n" : "\n";
  // The widths subtract the header names already on the line: 6 for "From: " here and 4 for "To: "
  // below.
  out.append("From: ").append(MailboxText(item.from, kFoldWidth - 6, eol)).append(eol);
  if (item.to) out.append("To: ").append(MailboxText(*item.to, kFoldWidth - 4, eol)).append(eol);
  out += UnstructuredHeader("Subject", item.subject, eol);
  AppendDateHeaders(item, eol, out);
  out.append("Message-ID: <").append(item.messageId).append(">").append(eol);
  if (!item.threadStart.empty()) {
    out.append("In-Reply-To: <").append(item.threadStart).append(">").append(eol);
    out.append("References: <").append(item.threadStart).append(">").append(eol);
  }
  out.append("MIME-Version: 1.0").append(eol);
  out.append("Content-Type: text/plain; charset=utf-8").append(eol);
  out.append("Content-Transfer-Encoding: ").append(quotedPrintable ? "quoted-printable" : "8bit").append(eol);
  AppendStatusHeaders(format, options, eol, out);
  AppendQuireHeaders(item, eol, out);
}

}  // namespace

void ForEachMailItem(MailSource& source, const std::function<void(const MailItem&)>& add) {
  // The item passed to add is valid only during the call; a receiver that needs it longer copies
  // it, as MailItemsOf does.
  if (source.Fields().Header.Kind == KIND_FORUM_THREAD) return ItemsOfThread(source, add);
  add(ItemOfMessage(source));
}

// The copies keep their bodyPieces, so items with a long body can be written only while source is
// alive.
std::vector<MailItem> MailItemsOf(MailSource& source) {
  std::vector<MailItem> items;
  ForEachMailItem(source, [&items](const MailItem& item) { items.push_back(item); });
  return items;
}

void WriteMessage(const MailItem& item, MailFormat format, const MailOptions& options,
                  const std::function<void(std::string_view)>& write) {
  // A body that is not held is read twice: once for its longest line, once to write it.
  std::string utf8 = item.bodyPieces ? std::string() : Utf8FromCodePage1252(item.body);
  // Hands over a held body as one piece and a long one piece by piece. Code page 1252 has one byte
  // per character, so converting pieces separately cannot split a character.
  const auto inUtf8 = [&](const std::function<void(std::string_view)>& take) {
    if (!item.bodyPieces) return take(utf8);
    std::string converted;
    item.bodyPieces([&](std::string_view piece) {
      converted = Utf8FromCodePage1252(piece);
      take(converted);
    });
  };
  LongestLine longest;
  inUtf8([&](std::string_view piece) { longest.Add(piece); });
  // Measured after the conversion, since the limit applies to the bytes written: 600 accented
  // letters take 600 bytes in code page 1252 but 1200 in UTF-8. A line of exactly the limit stays
  // 8bit.
  const bool quotedPrintable = longest.Longest() > kLineLimit;
  std::string headers;
  AppendHeaders(item, quotedPrintable, format, options, headers);
  headers += format == MailFormat::Eml ? "\r\n" : "\n";
  write(headers);
  // The writer keeps only a view of the line end, which is fine for these literals but not for a
  // temporary string.
  BodyLineWriter lines(format == MailFormat::Mbox, quotedPrintable, format == MailFormat::Eml ? "\r\n" : "\n", write);
  inUtf8([&](std::string_view piece) { lines.Add(piece); });
  // Needed even when the body ends in a line end: the writer gathers output in large blocks, and
  // the last one goes out here.
  lines.Finish();
}

std::string FormatMessage(const MailItem& item, MailFormat format, const MailOptions& options) {
  std::string out;
  // Room for the headers and some growth in UTF-8: a body of 16000 bytes reserves 18024. A body
  // that is not held counts as 0 here, and the string grows as it is written.
  out.reserve(item.body.size() + item.body.size() / 16 + 1024);
  WriteMessage(item, format, options, [&out](std::string_view part) { out.append(part); });
  return out;
}

RenderedMessage RenderMessage(const MailItem& item, const MailOptions& options) {
  return {FormatMessage(item, MailFormat::Eml, options), item.date.when, item.messageId};
}

// The separator before a message in an mbox. WriteMessage does not write it, and the returned text
// has no line end.
std::string MboxFromLine(const MailItem& item) {
  const std::string& address = item.from.address;
  // A quoted local part may hold blanks, which would end the line's address early.
  const bool usable = !address.empty() && address.find_first_of(" \t\"") == std::string::npos;
  return "From " + (usable ? address : std::string(kUnknownAddress)) + " " + AsctimeDate(item.date.when);
}

// Empty when the message kept its own date, was not cut and held no NUL bytes.
std::vector<std::string> NotesOf(const MailItem& item) {
  std::vector<std::string> notes;
  if (item.date.source != DateSource::OwnStamp)
    notes.push_back(std::string("date from ") + DateSourceText(item.date.source));
  if (item.cutAt) notes.push_back("body cut at " + std::to_string(*item.cutAt));
  if (item.droppedNuls > 0) notes.push_back(std::to_string(item.droppedNuls) + " NUL bytes dropped");
  return notes;
}

}  // namespace mail
