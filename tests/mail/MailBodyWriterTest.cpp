// A body too long to hold is written from pieces: the message is byte for byte the one that
// the held body gives, wherever the pieces are cut (inside a CR LF, a quoted-printable line,
// a "From " line of an mbox).
#include <gtest/gtest.h>

#include <random>

#include "mail/MailMessage.h"

namespace {

mail::MailItem Item(const std::string& body) {
  mail::MailItem item;
  item.from = {"Jane Doe", "jane@example.com"};
  item.subject = "Pieces";
  item.date = {*mail::ParseDateText("9:05:07   3-14-1995"), mail::DateSource::OwnStamp};
  item.messageId = "0123@quire.invalid";
  item.kindName = "E-Mail Message";
  item.source = "C:\\CAB\\GENERAL\\M.MSG";
  item.body = body;
  return item;
}

// The same item with its body given in random pieces (empty ones too).
std::string Streamed(const std::string& body, mail::MailFormat format, std::mt19937& random) {
  mail::MailItem item = Item("");
  item.bodyPieces = [&](const std::function<void(std::string_view)>& take) {
    for (size_t at = 0; at < body.size();) {
      size_t n = std::uniform_int_distribution<size_t>(0, 40)(random);
      take(std::string_view(body).substr(at, n));
      at += n;
    }
  };
  std::string out;
  mail::WriteMessage(item, format, {}, [&](std::string_view part) { out.append(part); });
  return out;
}

TEST(MailBodyWriter, PiecesGiveTheMessageTheHeldBodyGives) {
  const std::string longLine = std::string(600, 'w') + " \xE9t\xE9 = " + std::string(600, 'z') + " ";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"plain lines", "Hello\r\nFrom here on\r\n>From there\r\n\r\nlast"},
      {"every line end", "a\rb\nc\r\nd\r\r\ne\n\n"},
      {"quoted-printable", "short\r\n" + longLine + "\r\nFrom the end " + longLine},
      {"blank at the end", std::string(1200, 'q') + " \r\n\t"},
      {"empty", ""},
  };
  std::mt19937 random(42);
  for (const auto& c : cases) {
    for (mail::MailFormat format : {mail::MailFormat::Mbox, mail::MailFormat::Eml, mail::MailFormat::Maildir}) {
      const std::string held = mail::FormatMessage(Item(c.body), format);
      for (int round = 0; round < 20; ++round)
        ASSERT_EQ(Streamed(c.body, format, random), held) << c.name << ", round " << round;
    }
  }
}

}  // namespace
