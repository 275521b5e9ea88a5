// The names of an upload: the account's URL, folder names in modified UTF-7, and the
// numbering of mailboxes with the same name.
#include <gtest/gtest.h>

#include "mail/ImapAccount.h"
#include "mail/ImapUpload.h"
#include "mail/ModifiedUtf7.h"

namespace {

TEST(ImapUrl, ReadsSecurityUserHostAndPort) {
  struct Case {
    std::string url;
    mail::ImapSecurity security;
    std::string user, host;
    int port;
  } cases[] = {
      {"imaps://jane@mail.example.org", mail::ImapSecurity::Tls, "jane", "mail.example.org", 993},
      {"imap://jane%40example.org@mail.example.org:1143/", mail::ImapSecurity::StartTls, "jane@example.org",
       "mail.example.org", 1143},
      {"imaps://a@b@[::1]:994", mail::ImapSecurity::Tls, "a@b", "::1", 994},
  };
  for (const Case& c : cases) {
    std::string problem;
    std::optional<mail::ImapAccount> account = mail::ParseImapUrl(c.url, problem);
    ASSERT_TRUE(account) << c.url << ": " << problem;
    EXPECT_EQ(account->security, c.security) << c.url;
    EXPECT_EQ(account->user, c.user) << c.url;
    EXPECT_EQ(account->host, c.host) << c.url;
    EXPECT_EQ(account->port, c.port) << c.url;
  }
}

TEST(ImapUrl, RefusesWhatIsNotAnAccount) {
  for (const char* url : {"imaps://host", "imaps://@host", "imaps://u@", "imaps://u@host:0", "imaps://u@host:99999",
                          "imaps://u@host:", "imaps://u@host/INBOX", "imaps://u:pw@host", "imaps://u%4@host",
                          "imaps://u@[::1", "pop3://u@host"}) {
    std::string problem;
    EXPECT_FALSE(mail::ParseImapUrl(url, problem)) << url;
    EXPECT_NE(problem, "") << url;
  }
}

TEST(ModifiedUtf7, EncodesAndDecodesNames) {
  struct Case {
    std::string utf8, wire;
  } cases[] = {
      {"General", "General"},
      {"K\xC3\xBC" "che", "K&APw-che"},
      {"Tom & Jerry", "Tom &- Jerry"},
      {"\xE5\x8F\xB0\xE5\x8C\x97", "&U,BTFw-"},             // 台北, RFC 3501's example
      {"\xF0\x9F\x93\xA7 mail", "&2D3c5w- mail"},            // outside the BMP: a surrogate pair
      {"\xC3\xA4\xC3\xB6\xC3\xBC", "&AOQA9gD8-"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(mail::EncodeModifiedUtf7(c.utf8), c.wire) << c.utf8;
    EXPECT_EQ(mail::DecodeModifiedUtf7(c.wire), c.utf8) << c.wire;
  }
  // A name that is not UTF-8 is taken as code page 1252.
  EXPECT_EQ(mail::EncodeModifiedUtf7("K\xFC" "che"), "K&APw-che");
}

TEST(ModifiedUtf7, RefusesBrokenNames) {
  for (const char* wire : {"&APw", "&A-", "&AGE-", "&2D0-", "&AP!-", "K\xFC" "che", "&APx-"})
    EXPECT_FALSE(mail::DecodeModifiedUtf7(wire)) << wire;
}

TEST(ImapFolderNames, NamesAlikeGetNumbersLikeTheMboxExport) {
  std::vector<mail::PlannedMailbox> plan{{"Travel", {}, {}}, {"travel", {}, {}}, {"Work", {}, {}}, {"Travel", {}, {}}};
  EXPECT_EQ(mail::FolderNamesOf(plan), (std::vector<std::string>{"Travel", "travel (2)", "Work", "Travel (3)"}));
}

}  // namespace
