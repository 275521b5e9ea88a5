// Writes the seed corpora of the fuzz targets, one directory each under DIR: message files
// of every kind, cabinet indexes, settings files, date texts and stamps, drive tables with
// DOS paths. All are made by the fixture writer of the tests.
#include <cstdio>
#include <iterator>
#include <string>

#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"

namespace {

// A body text past the 30,000 bytes a message keeps in memory, with what the decoding and
// the mail writer treat specially: escapes, bare CR and LF, "From " lines, long lines.
std::string LongText(size_t size) {
  const std::string pieces[] = {"A line of text\r\n", "@@ and @b\n and @b\r", "\nFrom the start of a line\r\n",
                                "bare\rcarriage return\n", std::string(1200, 'w') + "\r\n", ">From quoted\r\n"};
  std::string text;
  for (size_t i = 0; text.size() < size; ++i) text += pieces[i % std::size(pieces)];
  return text.substr(0, size);
}

// The overflow path: bodies over 30,000 bytes, threads over 32,000 characters, long articles.
void LongMessages(const std::string& dir) {
  fixture::WriteHostFile(dir + "/LONGMAIL", fixture::MakeMail(sample::Email(LongText(40000))));
  fixture::MailSpec forum = sample::ForumMessage();
  forum.body = LongText(30001);
  fixture::WriteHostFile(dir + "/LONGFORUM", fixture::MakeMail(forum));
  fixture::ThreadSpec thread = sample::Thread();
  thread.entries.clear();
  for (int i = 0; i < 5; ++i) thread.entries.push_back(sample::Entry("Sender " + std::to_string(i), LongText(8000)));
  thread.entries.push_back(sample::EmptyEntry());
  fixture::WriteHostFile(dir + "/LONGTHREAD", fixture::MakeThread(thread));
  fixture::WriteHostFile(dir + "/LONGARTICLE", fixture::MakeArticle(sample::ArticleHeader(), LongText(45000)));
}

void Messages(const std::string& dir) {
  for (const sample::File& file : sample::EveryKind()) fixture::WriteHostFile(dir + "/" + file.name, file.bytes);
  fixture::MailSpec forum = sample::ForumMessage();
  forum.hasRecipient = false;
  fixture::WriteHostFile(dir + "/NORECIP", fixture::MakeMail(forum));
  LongMessages(dir);
}

void CabinetIndexes(const std::string& dir) {
  fixture::WriteHostFile(dir + "/EMPTY", "");
  fixture::WriteHostFile(dir + "/HEADER", std::string(19, '\0'));
  fixture::WriteHostFile(dir + "/TWO", fixture::MakeCabinetDat({{1, "Travel"}, {999, "Last folder"}}));
  fixture::WriteHostFile(dir + "/SPACES", fixture::MakeCabinetDat({{0, "General", ' '}, {12, "A very long title here"}}));
  fixture::WriteHostFile(dir + "/CUT", fixture::MakeCabinetDat({{3, "Cut off"}}).substr(0, 30));
}

void SettingsFiles(const std::string& dir) {
  fixture::WriteHostFile(dir + "/DEFAULT",
                         "[Quire20]\r\nversion=2.0\r\nLastDir=c:\\\r\nLastTargetDir=c:\\\r\nCabinetDir=c:\\\r\n"
                         "SortOn = 1\r\nSortPriority=1\r\nDateStyle=2\r\n");
  fixture::WriteHostFile(dir + "/MESSY",
                         "; comment\n[quire20] trailing\nFuzzKey = \"quoted\"\r\n\r\nnoequals\n[Other]\nx=1\n[QUIRE20]\ny=2");
  fixture::WriteHostFile(dir + "/EMPTY", "");
}

void Dates(const std::string& dir) {
  const char* texts[] = {"3/14/95", "14-3-1995", "2/29/2000", "12/31/29", "13/1/1999", "1/1/", "9:05:07   3-14-1995"};
  int i = 0;
  for (const char* text : texts) fixture::WriteHostFile(dir + "/TEXT" + std::to_string(i++), text);
  fixture::WriteHostFile(dir + "/STAMP", fixture::Bytes().StampBytes(fixture::MakeStamp(1995, 3, 14, 9, 5, 7)).str());
  fixture::WriteHostFile(dir + "/LASTSTAMP", fixture::Bytes().StampBytes(fixture::MakeStamp(2225, 12, 31, 23, 59, 59)).str());
}

void DriveTables(const std::string& dir) {
  fixture::WriteHostFile(dir + "/PLAIN", "C=/srv/c;D=/mnt/floppy\nC:\\Sub\\Deeper\\file.txt");
  fixture::WriteHostFile(dir + "/CLIMB", "C=/\nC:\\..\\..\\Sub\\..\\..\\etc");
  fixture::WriteHostFile(dir + "/CASE", "garbage\nd:/one/../ONE/./x.");
  fixture::WriteHostFile(dir + "/BAD", "C=relative;;1=/tmp\nE:\\nothing");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_fuzz_seeds DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  Messages(dir + "/message");
  CabinetIndexes(dir + "/cabinet");
  SettingsFiles(dir + "/settings");
  Dates(dir + "/dates");
  DriveTables(dir + "/drives");
  return 0;
}
