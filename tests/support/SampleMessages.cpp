/*
 * Builds fixed message specs by layering: ForumMessage and the kind 4 sample start from Email,
 * Thread from Entry and EmptyEntry, and EveryKind turns them all into file bytes. A change to
 * Email therefore reaches three of the six files. Fields that could be mistaken for each other
 * hold different values, so a reader that takes the wrong one shows a visibly wrong text or date.
 */
#include "support/SampleMessages.h"

namespace sample {

fixture::Stamp MailDate() { return fixture::MakeStamp(1995, 3, 14, 9, 5, 7); }

fixture::MailSpec PlainMail(const std::string& subject, const std::string& from, const std::string& to,
                            const fixture::Stamp& date, const std::string& body) {
  fixture::MailSpec mail;
  mail.header.kind = 1;
  mail.header.subject = subject;
  mail.header.date = date;
  mail.from = from;
  mail.to = to;
  mail.body = body;
  return mail;
}

fixture::MailSpec Email(const std::string& body) {
  fixture::MailSpec mail;
  mail.header.kind = 1;
  mail.header.date = MailDate();
  // A day after the first stamp, so the two can't be confused.
  mail.header.secondDate = fixture::MakeStamp(1995, 3, 15, 10, 0, 0);
  mail.header.subject = "Lunch on Friday";
  mail.firstString = "NOT THE SENDER";
  mail.from = "Jane Doe";
  mail.thirdString = "NOT THE RECIPIENT";
  mail.to = "76543,210";
  mail.body = body;
  mail.trailer = "XYZ";
  return mail;
}

// Keeps the sender, recipient, stamps, decoy strings and trailer of Email; only the kind, subject,
// body, section and forum differ.
fixture::MailSpec ForumMessage() {
  fixture::MailSpec mail = Email("Any 8-bit cards?\r\n");
  mail.header.kind = 2;
  mail.header.subject = "Amiga parts";
  mail.section = "Hardware";
  mail.forum = "Vintage Computing Forum";
  return mail;
}

fixture::ThreadEntrySpec Entry(const std::string& from, const std::string& text) {
  fixture::ThreadEntrySpec entry;
  entry.created = fixture::MakeStamp(1996, 7, 4, 8, 3, 9);
  // Differs from created in both day and time, which shows which of the two was used.
  entry.received = fixture::MakeStamp(1996, 7, 5, 18, 30, 0);
  entry.senderName = from;
  entry.senderAddress = "72000,123";
  entry.recipientName = "All";
  entry.recipientAddress = "";
  entry.text = text;
  return entry;
}

fixture::ThreadEntrySpec EmptyEntry() {
  fixture::ThreadEntrySpec entry;
  entry.tag = 0;
  return entry;
}

fixture::ThreadSpec Thread() {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.header.date = fixture::MakeStamp(1996, 7, 4, 8, 0, 0);
  thread.header.subject = "HEADER SUBJECT";
  thread.section = "Classic Macs";
  thread.forum = "Apple II/Mac Forum";
  thread.subject = "SE/30 capacitors";
  // The empty entry has to stay last, as it ends the thread; new entries go before it.
  thread.entries = {Entry("Ann", "First\r\n"), Entry("Bob", "Second\r\n"), EmptyEntry()};
  return thread;
}

fixture::StorySpec Story() {
  fixture::StorySpec story;
  story.header.kind = 6;
  // Deliberately unlike storyDate below, as the header subject is unlike the story's own.
  story.header.date = fixture::MakeStamp(1994, 1, 1);
  story.header.subject = "HEADER SUBJECT";
  story.storyNumber = 4711;
  story.storyDate = fixture::MakeStamp(1994, 11, 2, 16, 45, 0);
  story.service = "AP Online";
  story.subject = "Markets close higher";
  story.body = "NEW YORK (AP) @@ stays\n";
  return story;
}

fixture::HeaderSpec ArticleHeader() {
  fixture::HeaderSpec header;
  header.kind = 5;
  header.date = fixture::MakeStamp(1993, 5, 6, 7, 8, 9);
  header.subject = "Modem tips";
  return header;
}

std::vector<File> EveryKind() {
  fixture::MailSpec infoplex = Email();
  // Only the kind changes; the blocks are still written by MakeMail, with Email's default body.
  infoplex.header.kind = 4;
  return {
      {"EMAIL", fixture::MakeMail(Email("Hi @@ there@b\nbye\r\n"))},
      {"FORUM", fixture::MakeMail(ForumMessage())},
      {"THREAD", fixture::MakeThread(Thread())},
      {"INFOPLEX", fixture::MakeMail(infoplex)},
      {"ARTICLE", fixture::MakeArticle(ArticleHeader(), "Article @@ text @b\r\n")},
      {"STORY", fixture::MakeEnsStory(Story())},
  };
}

}  // namespace sample
