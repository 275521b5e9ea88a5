#pragma once
// Small helpers shared by the cabinet tests: typical fixtures and loading them.
#include <string>

#include "cabinet/MessageFile.h"
#include "support/MessageFileWriter.h"
#include "support/TestEnvironment.h"

namespace cabinet_test {

inline fixture::MailSpec Email(const std::string& body = "Hello\r\n") {
  fixture::MailSpec mail;
  mail.header.kind = 1;
  mail.header.date = fixture::MakeStamp(1995, 3, 14, 9, 5, 7);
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

inline fixture::MailSpec ForumMessage() {
  fixture::MailSpec mail = Email("Any 8-bit cards?\r\n");
  mail.header.kind = 2;
  mail.header.subject = "Amiga parts";
  mail.section = "Hardware";
  mail.forum = "Vintage Computing Forum";
  return mail;
}

inline fixture::ThreadEntrySpec Entry(const std::string& from, const std::string& text) {
  fixture::ThreadEntrySpec entry;
  entry.created = fixture::MakeStamp(1996, 7, 4, 8, 3, 9);
  entry.received = fixture::MakeStamp(1996, 7, 5, 18, 30, 0);
  entry.senderName = from;
  entry.senderAddress = "72000,123";
  entry.recipientName = "All";
  entry.recipientAddress = "";
  entry.text = text;
  return entry;
}

inline fixture::ThreadEntrySpec EmptyEntry() {
  fixture::ThreadEntrySpec entry;
  entry.tag = 0;
  return entry;
}

inline fixture::ThreadSpec Thread() {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.header.date = fixture::MakeStamp(1996, 7, 4, 8, 0, 0);
  thread.header.subject = "HEADER SUBJECT";
  thread.section = "Classic Macs";
  thread.forum = "Apple II/Mac Forum";
  thread.subject = "SE/30 capacitors";
  thread.entries = {Entry("Ann", "First\r\n"), Entry("Bob", "Second\r\n"), EmptyEntry()};
  return thread;
}

inline fixture::StorySpec Story() {
  fixture::StorySpec story;
  story.header.kind = 6;
  story.header.date = fixture::MakeStamp(1994, 1, 1);
  story.header.subject = "HEADER SUBJECT";
  story.storyNumber = 4711;
  story.storyDate = fixture::MakeStamp(1994, 11, 2, 16, 45, 0);
  story.service = "AP Online";
  story.subject = "Markets close higher";
  story.body = "NEW YORK (AP) @@ stays\n";
  return story;
}

inline fixture::HeaderSpec ArticleHeader() {
  fixture::HeaderSpec header;
  header.kind = 5;
  header.date = fixture::MakeStamp(1993, 5, 6, 7, 8, 9);
  header.subject = "Modem tips";
  return header;
}

struct Loaded {
  int16_t result;
  LoadedMessage message;
};

// Writes the bytes as C:\NAME and loads them.
inline Loaded LoadBytes(TestEnvironment& env, const std::string& bytes, const std::string& name = "M.MSG") {
  env.WriteFile(name, bytes);
  Loaded loaded;
  loaded.result = LoadMessage(loaded.message, env.Dos(name));
  return loaded;
}

}  // namespace cabinet_test
