#pragma once
// Typical valid messages of every kind: the specs, to be varied by a test, and one finished
// file of each kind. They use no test framework, so the fuzzer's seed writer links them too.
#include <string>
#include <vector>

#include "support/MessageFileWriter.h"

namespace sample {

// 3-14-1995 9:05:07, the date of most sample e-mails.
fixture::Stamp MailDate();
// A plain e-mail (kind 1) of just these fields; everything else is the writer's default (no
// second stamp, placeholder address-block strings). Tests vary it for their own cases.
fixture::MailSpec PlainMail(const std::string& subject, const std::string& from, const std::string& to,
                            const fixture::Stamp& date, const std::string& body);

// An e-mail from Jane Doe to 76543,210 about "Lunch on Friday", with both stamps set and
// address-block strings and a trailer that are not part of what a reader shows.
fixture::MailSpec Email(const std::string& body = "Hello\r\n");
// The e-mail as a forum message of section "Hardware" in "Vintage Computing Forum".
fixture::MailSpec ForumMessage();
fixture::ThreadEntrySpec Entry(const std::string& from, const std::string& text);
fixture::ThreadEntrySpec EmptyEntry();  // the entry that ends a thread
// Entries from Ann and Bob and the empty one; header and thread subjects differ.
fixture::ThreadSpec Thread();
fixture::StorySpec Story();
fixture::HeaderSpec ArticleHeader();

struct File {
  std::string name;  // a DOS base name
  std::string bytes;
};
// One file of each kind 1 to 6: EMAIL, FORUM, THREAD, INFOPLEX (the e-mail's blocks behind
// a kind 4 header), ARTICLE and STORY.
std::vector<File> EveryKind();

}  // namespace sample
