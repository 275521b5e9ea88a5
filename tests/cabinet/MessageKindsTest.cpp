/*
 * Runs a table of kind codes through KindName and compares the texts: the codes with a name of
 * their own must give it, while KIND_UNREADABLE, KIND_PARENT, 7, 9, 255 and -1 must all come out
 * as "Unknown".
 */
#include <gtest/gtest.h>

#include "cabinet/MessageKinds.h"

namespace {

TEST(KindName, NamesEveryCode) {
  struct Case {
    int16_t kind;
    const char* name;
  } cases[] = {
      {KIND_NONCABINET, "Non-cabinet file"}, {KIND_EMAIL, "E-Mail Message"},
      {KIND_FORUM_MESSAGE, "Forum Message"}, {KIND_FORUM_THREAD, "Forum Thread"},
      {KIND_INFOPLEX, "Infoplex Message"},   {KIND_ARTICLE, "Display Article"},
      {KIND_ENS_STORY, "ENS Story"},         {KIND_DIRECTORY, "Directory"},
      {KIND_FOLDER, "Cabinet Folder"},       {KIND_UNREADABLE, "Unknown"},
      {KIND_PARENT, "Unknown"},              {7, "Unknown"},
      {9, "Unknown"},                        {255, "Unknown"},
      {-1, "Unknown"},
  };
  for (const auto& c : cases) EXPECT_EQ(KindName(c.kind), c.name) << c.kind;
}

}  // namespace
