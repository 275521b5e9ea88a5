// The pieces of a mail message: addresses, dates, encoded-words, quoted-printable, and the
// order of the headers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "mail/MailAddress.h"
#include "mail/MailDate.h"
#include "mail/MailMessage.h"
#include "mail/MailText.h"

namespace {

// Each stored text becomes either an address or a name here, and the other field stays empty. What
// can't be an address is kept whole as a name, so nothing the message held is lost.
TEST(MailAddresses, StoredTextsBecomeAddressesOrNames) {
  struct Case {
    std::string stored, name, address;
  };
  // The comma in 71234,567 becomes a dot, but the letter in 71234,56a makes that text a name. A
  // blank before the @ is allowed once the part is quoted, while a blank in the domain is not.
  const std::vector<Case> cases = {
      {"INTERNET:kmori@example.com", "", "kmori@example.com"},
      {"internet: bob@example.org ", "", "bob@example.org"},
      {"jane@example.com", "", "jane@example.com"},
      {"71234,567", "", "71234.567@compuserve.com"},
      {"Jane Doe", "Jane Doe", ""},
      {"71234,56a", "71234,56a", ""},
      {"jane doe@example.com", "", "\"jane doe\"@example.com"},
      {"jane@exa mple.com", "jane@exa mple.com", ""},  // no domain: kept as a name
      {"@example.com", "@example.com", ""},
      {"", "", ""},
  };
  for (const Case& c : cases) {
    mail::MailAddress got = mail::MailAddressOfStoredText(c.stored);
    EXPECT_EQ(got.name, c.name) << c.stored;
    EXPECT_EQ(got.address, c.address) << c.stored;
  }
}

TEST(MailAddresses, HeaderTextQuotesEncodesAndFillsInTheUnknownAddress) {
  // The comma and the quote force a quoted name, with inner quotes escaped. The ü of Jürgen is
  // 0xFC in code page 1252 and C3 BC in UTF-8, so its encoded-word reads =C3=BC.
  const std::vector<std::pair<mail::MailAddress, std::string>> cases = {
      {{"", "a@b.example"}, "a@b.example"},
      {{"Jane Doe", ""}, "Jane Doe <unknown@quire.invalid>"},
      {{"Ann", "72000.123@compuserve.com"}, "Ann <72000.123@compuserve.com>"},
      {{"Doe, Jane", ""}, "\"Doe, Jane\" <unknown@quire.invalid>"},
      {{"Say \"hi\"", ""}, "\"Say \\\"hi\\\"\" <unknown@quire.invalid>"},
      {{"J\xFCrgen", ""}, "=?utf-8?q?J=C3=BCrgen?= <unknown@quire.invalid>"},
  };
  for (const auto& [mailbox, text] : cases) EXPECT_EQ(mail::MailboxText(mailbox, 72, "\n"), text) << mailbox.name;
  EXPECT_EQ(mail::MailAddressOfEntry("Cy", "INTERNET:cy@example.net").address, "cy@example.net");
  EXPECT_EQ(mail::MailAddressOfEntry("Cy", "room 12").name, "Cy room 12");  // an address that is none is kept
}

TEST(MailDates, DateTextsBecomeMailDatesOrNothing) {
  // The text has the time first and then month, day and year, so 3-14-1995 is 14 March. The
  // weekday is not stored and has to be computed.
  auto date = mail::ParseDateText("9:05:07   3-14-1995");
  ASSERT_TRUE(date.has_value());
  EXPECT_EQ(mail::Rfc5322Date(*date), "Tue, 14 Mar 1995 09:05:07 -0000");
  EXPECT_EQ(mail::AsctimeDate(*date), "Tue Mar 14 09:05:07 1995");
  // A date without values is the start of 1970. This form pads the day with a blank, not with a
  // zero.
  EXPECT_EQ(mail::AsctimeDate(mail::MailDateTime{}), "Thu Jan  1 00:00:00 1970");
  // 2000 is a leap year because 400 divides it. The same day in 1995 is among the refused texts
  // below.
  EXPECT_EQ(mail::Rfc5322Date(*mail::ParseDateText("23:59:59   2-29-2000")), "Tue, 29 Feb 2000 23:59:59 -0000");
  // Apart from the empty text, each one breaks a single rule: month 13, 29 February in a common
  // year, hour 24, minute 60, day 0, and a letter after the year.
  for (const char* invalid : {"", "9:05:07   13-1-1995", "9:05:07   2-29-1995", "24:00:00   1-1-1995",
                              "9:60:00   1-1-1995", "9:05:07   1-0-1995", "9:05:07   3-14-1995x"})
    EXPECT_FALSE(mail::ParseDateText(invalid).has_value()) << invalid;
}

// The text of "Q" encoded-words, decoded as a reader does.
std::string DecodeWords(const std::string& value) {
  // Collects only what stands inside encoded-words. Header names, folds and blanks between words
  // are dropped, so a header can be passed in whole, and a value that was not encoded gives an
  // empty text.
  std::string out;
  for (size_t at = value.find("=?utf-8?q?"); at != std::string::npos; at = value.find("=?utf-8?q?", at)) {
    // The opening mark is 10 characters long. A question mark in the text is written as =3F, so
    // the first ?= found is the end of the word.
    size_t end = value.find("?=", at + 10);
    for (size_t i = at + 10; i < end; ++i) {
      // An underscore stands for a blank. An equals sign is followed by two hex digits, which the
      // added 2 skips, so =C3 gives one byte.
      if (value[i] == '_') out += ' ';
      else if (value[i] == '=') out += static_cast<char>(std::stoi(value.substr(i + 1, 2), nullptr, 16)), i += 2;
      else out += value[i];
    }
    at = end + 2;
  }
  return out;
}

TEST(MailHeaders, NonAsciiSubjectBecomesEncodedWordsFoldedAt78) {
  std::string subject, utf8;
  // Builds the same text twice, in code page 1252 as stored and in UTF-8 as expected.
  for (int i = 0; i < 20; ++i) subject += "Caf\xE9 \x80 ", utf8 += "Café € ";
  const std::string header = mail::UnstructuredHeader("Subject", subject, "\r\n");
  ASSERT_EQ(header.rfind("Subject: =?utf-8?q?", 0), 0u) << header;
  size_t lines = 0;
  for (size_t start = 0, end; (end = header.find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    EXPECT_LE(end - start, 78u);
    // A continuation line must begin with a blank, or a reader would take it for a new header.
    if (start > 0) {
      EXPECT_EQ(header[start], ' ');
    }
  }
  // Each round takes 20 encoded characters, 400 in all, which can't fit on two lines of 78.
  EXPECT_GT(lines, 2u);
  EXPECT_EQ(DecodeWords(header), utf8);
}

TEST(MailHeaders, AsciiHeadersFoldAtBlanksOnlyAndLookalikeWordsAreEncoded) {
  std::string words;
  for (int i = 0; i < 30; ++i) words += "word" + std::to_string(i) + " ";
  // Removes the blank after the last word, so the text ends in a word.
  words.pop_back();
  const std::string folded = mail::FoldedHeader("Subject", words, "\n");
  for (size_t start = 0, end; (end = folded.find('\n', start)) != std::string::npos; start = end + 1)
    EXPECT_LE(end - start, 78u);
  std::string unfolded = folded;
  // Only the line break is taken out. The blank after it belongs to the text, so unfolding must
  // give the original back exactly.
  for (size_t at; (at = unfolded.find("\n ")) != std::string::npos;) unfolded.erase(at, 1);
  EXPECT_EQ(unfolded, "Subject: " + words + "\n");
  const std::string path(120, 'p');
  // Without a blank there is no place to fold, and the line stays whole at 136 characters.
  EXPECT_EQ(mail::FoldedHeader("X-Quire-Source", path, "\n"), "X-Quire-Source: " + path + "\n");
  EXPECT_EQ(mail::UnstructuredHeader("Subject", "", "\n"), "Subject:\n");
  // This plain text looks like an encoded-word. Written as it is, a reader would decode it and
  // show something else.
  EXPECT_EQ(mail::UnstructuredHeader("Subject", "=?x?q?y?=", "\n"), "Subject: =?utf-8?q?=3D=3Fx=3Fq=3Fy=3F=3D?=\n");
  // A line break stored in a name or subject cannot start a header of its own.
  EXPECT_EQ(mail::UnstructuredHeader("Subject", "a\r\nBcc: x", "\n"), "Subject: a  Bcc: x\n");
  EXPECT_EQ(mail::UnstructuredHeader("Subject", "caf\xE9\nBcc: x", "\n"), "Subject: =?utf-8?q?caf=C3=A9_Bcc=3A_x?=\n");
  EXPECT_EQ(mail::MailboxText({"Ann\r\nBcc: x", ""}, 72, "\n"), "\"Ann  Bcc: x\" <unknown@quire.invalid>");
}

TEST(MailHeaders, SourcePathsOfUtf8HostNamesStayUtf8) {
  mail::MailItem item;
  // The literal is split because a hex escape takes in all hex digits that follow, and the c of
  // che is one.
  item.source = "C:\\K\xC3\xBC" "che\\A.MSG";  // a host directory named in UTF-8
  std::string text = mail::FormatMessage(item, mail::MailFormat::Mbox);
  size_t at = text.find("X-Quire-Source: ");
  ASSERT_NE(at, std::string::npos);
  EXPECT_EQ(DecodeWords(text.substr(at, text.find('\n', at) - at)), item.source);
  // A lone 0xFC is not valid UTF-8, and in code page 1252 it is ü, so both paths must decode to
  // the same text.
  item.source = "C:\\K\xFC" "che\\A.MSG";  // not UTF-8: taken as code page 1252
  text = mail::FormatMessage(item, mail::MailFormat::Mbox);
  at = text.find("X-Quire-Source: ");
  EXPECT_EQ(DecodeWords(text.substr(at, text.find('\n', at) - at)), "C:\\K\xC3\xBC" "che\\A.MSG");
}

TEST(MailBody, LinesEndInCrLfLoneCrOrLf) {
  // A last line without a line end still counts, while a line end at the close of the text adds no
  // empty line, as the next check shows.
  EXPECT_EQ(mail::SplitLines("a\r\nb\rc\nd"), (std::vector<std::string_view>{"a", "b", "c", "d"}));
  EXPECT_EQ(mail::SplitLines("a\r\n\r\n"), (std::vector<std::string_view>{"a", ""}));
  EXPECT_TRUE(mail::SplitLines("").empty());
}

TEST(MailBody, QuotedPrintableKeepsLinesShortAndDecodesBack) {
  // 300 characters need several soft breaks. The tail adds a literal equals sign, a letter of two
  // bytes and a blank at the end of the line.
  std::string line(300, 'x');
  line += "= \xC3\xA9 ";
  std::string encoded;
  mail::AppendQuotedPrintable(line, "\n", encoded);
  std::string decoded;
  for (std::string_view piece : mail::SplitLines(encoded)) {
    EXPECT_LE(piece.size(), 76u);
    std::string text(piece);
    // An equals sign at the end of a piece is a soft break: it is dropped and the next piece
    // continues the same line. The other pieces end a real line.
    bool soft = !text.empty() && text.back() == '=';
    if (soft) text.pop_back();
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '=') decoded += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16)), i += 2;
      else decoded += text[i];
    }
    if (!soft) decoded += '\n';
  }
  EXPECT_EQ(decoded, line + "\n");
  // Blanks at a line's end may be stripped on the way, so the last one must be written as =20.
  EXPECT_EQ(encoded.substr(encoded.size() - 4), "=20\n");  // the blank at the end survives
}

TEST(MailMessages, ThreadEntryHeadersInTheirOrder) {
  mail::MailItem item;
  item.from = {"Bob", "72000.123@compuserve.com"};
  item.to = mail::MailAddress{"All", ""};
  item.subject = "SE/30 capacitors";
  item.date = {*mail::ParseDateText("8:03:09   7-4-1996"), mail::DateSource::OwnStamp};
  item.received = mail::ParseDateText("9:00:00   7-5-1996");
  // IDs are held without angle brackets, which the headers add. The start of the thread fills both
  // In-Reply-To and References.
  item.messageId = "abc.2@quire.invalid";
  item.threadStart = "abc.1@quire.invalid";
  item.kindName = "Forum Thread";
  item.source = "C:\\CAB\\T.MSG";
  item.forum = "Apple II/Mac Forum";
  item.section = "Classic Macs";
  // In an mbox each From line gets one more mark, also one that already has a mark, so taking one
  // off restores the text. The CRLF ends become LF.
  item.body = "From me\r\n>From you\r\n";
  EXPECT_EQ(mail::MboxFromLine(item), "From 72000.123@compuserve.com Thu Jul  4 08:03:09 1996");
  EXPECT_EQ(mail::FormatMessage(item, mail::MailFormat::Mbox),
            "From: Bob <72000.123@compuserve.com>\n"
            "To: All <unknown@quire.invalid>\n"
            "Subject: SE/30 capacitors\n"
            "Date: Thu, 4 Jul 1996 08:03:09 -0000\n"
            "X-Quire-Received: Fri, 5 Jul 1996 09:00:00 -0000\n"
            "Message-ID: <abc.2@quire.invalid>\n"
            "In-Reply-To: <abc.1@quire.invalid>\n"
            "References: <abc.1@quire.invalid>\n"
            "MIME-Version: 1.0\n"
            "Content-Type: text/plain; charset=utf-8\n"
            "Content-Transfer-Encoding: 8bit\n"
            "Status: RO\n"
            "X-Mozilla-Status: 0001\n"
            "X-Quire-Kind: Forum Thread\n"
            "X-Quire-Source: C:\\CAB\\T.MSG\n"
            "X-Quire-Forum: Apple II/Mac Forum\n"
            "X-Quire-Section: Classic Macs\n"
            "\n"
            ">From me\n"
            ">>From you\n");
  // EML keeps CRLF and does not quote, as each message has a file to itself.
  const std::string eml = mail::FormatMessage(item, mail::MailFormat::Eml);
  EXPECT_NE(eml.find("Classic Macs\r\n\r\nFrom me\r\n>From you\r\n"), std::string::npos);
  item.from = {"Walter Brandt", ""};
  EXPECT_EQ(mail::MboxFromLine(item), "From unknown@quire.invalid Thu Jul  4 08:03:09 1996");
}

TEST(MailMessages, ReadStateAndDamageShowInTheHeaders) {
  mail::MailItem item;
  item.date.source = mail::DateSource::FileTime;
  item.cutAt = 4711;
  // With the read state off, both status headers are left out instead of being written with
  // another value.
  const std::string unread = mail::FormatMessage(item, mail::MailFormat::Eml, {false});
  EXPECT_EQ(unread.find("Status:"), std::string::npos);
  EXPECT_EQ(unread.find("X-Mozilla-Status:"), std::string::npos);
  EXPECT_NE(unread.find("\r\nX-Quire-Date-From: file time\r\n"), std::string::npos);
  EXPECT_NE(unread.find("\r\nX-Quire-Damaged: body cut short at byte 4711\r\n"), std::string::npos);
  // A Maildir keeps the read state in the file's name, not in a header.
  EXPECT_EQ(mail::FormatMessage(item, mail::MailFormat::Maildir, {true}).find("Status:"), std::string::npos);
  // The notes word the same two facts more briefly than the headers do.
  EXPECT_EQ(mail::NotesOf(item), (std::vector<std::string>{"date from file time", "body cut at 4711"}));
}

// A value with no blank to fold at (a long path) is encoded rather than left over the limit.
TEST(MailHeaders, NoHeaderLineIsLongerThanTheLimit) {
  // The path has 1039 characters and no blank, which is more than the 998 a mail line may have.
  // Encoding it allows folds, and decoding must still return the same path.
  const std::string path = "C:\\" + std::string(1030, 'p') + "\\A.MSG";
  const std::string header = mail::UnstructuredUtf8Header("X-Quire-Source", path, "\r\n");
  size_t longest = 0;
  for (size_t start = 0, end; (end = header.find("\r\n", start)) != std::string::npos; start = end + 2)
    longest = std::max(longest, end - start);
  EXPECT_LE(longest, 998u);
  EXPECT_EQ(DecodeWords(header.substr(0, header.size() - 2)), path);
}

}  // namespace
