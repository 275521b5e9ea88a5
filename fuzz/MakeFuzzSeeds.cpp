// Writes a seed corpus for the message-reader fuzzer: one small valid file of every kind.
#include <cstdio>
#include <string>

#include "support/MessageFileWriter.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_fuzz_seeds DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  fixture::MailSpec mail;
  mail.header.subject = "Mail";
  mail.from = "Jane";
  mail.to = "Joe";
  mail.body = "Hi @@ there@b\nbye\n";
  fixture::WriteHostFile(dir + "/email", fixture::MakeMail(mail));
  mail.header.kind = 2;
  mail.section = "Sec";
  mail.forum = "Forum";
  fixture::WriteHostFile(dir + "/forum", fixture::MakeMail(mail));
  mail.hasRecipient = false;
  fixture::WriteHostFile(dir + "/norecipient", fixture::MakeMail(mail));
  fixture::ThreadSpec thread;
  thread.header.kind = 3;
  thread.subject = "Thread";
  fixture::ThreadEntrySpec entry;
  entry.senderName = "Ann";
  entry.text = "Text\n";
  fixture::ThreadEntrySpec empty;
  empty.tag = 0;
  thread.entries = {entry, entry, empty};
  fixture::WriteHostFile(dir + "/thread", fixture::MakeThread(thread));
  fixture::HeaderSpec article;
  article.kind = 5;
  fixture::WriteHostFile(dir + "/article", fixture::MakeArticle(article, "Body\n"));
  fixture::StorySpec story;
  story.header.kind = 6;
  story.service = "AP";
  story.body = "Story";
  fixture::WriteHostFile(dir + "/story", fixture::MakeEnsStory(story));
  fixture::HeaderSpec infoplex;
  infoplex.kind = 4;
  fixture::WriteHostFile(dir + "/infoplex", fixture::MakeHeader(infoplex));
  return 0;
}
