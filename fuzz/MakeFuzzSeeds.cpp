// Writes a seed corpus for the message-reader fuzzer: one small valid file of every kind, and
// a forum message without a recipient.
#include <cstdio>
#include <string>

#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: make_fuzz_seeds DIR\n", stderr);
    return 2;
  }
  const std::string dir = argv[1];
  for (const sample::File& file : sample::EveryKind()) fixture::WriteHostFile(dir + "/" + file.name, file.bytes);
  fixture::MailSpec forum = sample::ForumMessage();
  forum.hasRecipient = false;
  fixture::WriteHostFile(dir + "/NORECIP", fixture::MakeMail(forum));
  return 0;
}
