/*
 * Builds test data for the file list in two forms: the bytes of whole message files, and
 * ready-made FileEntry values. The message builders fill a spec and pass it to a fixture writer,
 * which returns the content as a string; the caller must still write it to disk. The entry
 * builders touch no disk, so list code can be tested without a cabinet. The functions share no
 * state and can be called in any order.
 */
#pragma once
// Small message files and list entries shared by the file-list tests.
#include <string>
#include <vector>

#include "filelist/FileList.h"
#include "platform/FileSystem.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"

namespace listfixture {

inline std::string Mail(const std::string& subject, const std::string& from, const std::string& to,
                        const fixture::Stamp& date = fixture::MakeStamp(1995, 3, 14), uint8_t kind = 1) {
  fixture::MailSpec mail = sample::PlainMail(subject, from, to, date, "Body text.");
  // Set before MakeMail turns the spec into bytes. The folder fixture passes 2 for FORUM.MSG and
  // leaves 1 for MAIL.MSG.
  mail.header.kind = kind;
  mail.section = "General";
  mail.forum = "Forum";
  return fixture::MakeMail(mail);
}

inline std::string Article(const std::string& subject, uint8_t kind = 5,
                           const fixture::Stamp& date = fixture::MakeStamp(1996, 7, 1)) {
  fixture::HeaderSpec header;
  header.kind = kind;
  header.subject = subject;
  header.date = date;
  return fixture::MakeArticle(header, "Article text.");
}

inline std::string Thread(const std::string& subject, const fixture::Stamp& date = fixture::MakeStamp(1994, 11, 2)) {
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.header.subject = subject;
  thread.header.date = date;
  thread.section = "Lobby";
  thread.forum = "Forum";
  // The header and the thread hold the subject separately, so both are set to keep them equal.
  thread.subject = subject;
  fixture::ThreadEntrySpec entry;
  entry.senderName = "Carol";
  entry.text = "First post.";
  thread.entries.push_back(entry);
  return fixture::MakeThread(thread);
}

inline std::string Story(const std::string& subject, const fixture::Stamp& date) {
  fixture::StorySpec story;
  story.header.kind = 6;
  story.header.subject = subject;
  story.header.date = date;
  story.service = "ENS";
  story.subject = subject;
  story.body = "News.";
  return fixture::MakeEnsStory(story);
}

// "VIS" and a header length word that runs past what 16 bits can address.
inline std::string OverflowingHeader() {
  fixture::Bytes bytes;
  // 32767 is the largest signed 16-bit value, so adding even 1 to it leaves that range.
  bytes.Raw("VIS").Zeros(4).Word(32767).Byte(1).Zeros(40);
  return bytes.str();
}

inline FileEntry Entry(const std::string& caption, int16_t group, int16_t kind = 1, const std::string& dateText = "",
                       const std::string& from = "", const std::string& to = "") {
  FileEntry entry;
  entry.Dir = "C:\\D\\";
  // Name and caption are the same here, so a test can find an entry by either.
  entry.FileName = caption;
  entry.Caption = caption;
  entry.Kind = kind;
  entry.Group = group;
  entry.DateText = dateText;
  entry.From = from;
  entry.To = to;
  return entry;
}

inline FileEntry Parent() {
  // Group and FileName keep their FileEntry defaults. Dir is the directory above the one Entry
  // uses.
  FileEntry entry;
  entry.Caption = "..";
  entry.Kind = 13;
  entry.Dir = "C:\\";
  return entry;
}

inline std::vector<std::string> Captions(const std::vector<FileEntry>& list) {
  std::vector<std::string> captions;
  // Order and duplicates are kept, so one comparison checks the whole sequence.
  for (const FileEntry& entry : list) captions.push_back(entry.Caption);
  return captions;
}

// The names of a directory in the host's listing order, as the scan sees them.
inline std::vector<std::string> ListingOrder(const platform::DriveTable& drives, const std::string& dosDir) {
  std::vector<std::string> names;
  // Not sorted: the order can differ between hosts, so expected values should come from here.
  for (const auto& entry : platform::ListDirectory(drives, dosDir)) names.push_back(entry.name);
  return names;
}

}  // namespace listfixture
