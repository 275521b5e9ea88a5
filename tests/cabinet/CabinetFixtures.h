#pragma once
// Small helpers shared by the cabinet tests: the typical messages and loading them.
#include <gtest/gtest.h>

#include <string>

#include "cabinet/MessageFile.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/TestEnvironment.h"

namespace cabinet_test {

using sample::ArticleHeader;
using sample::Email;
using sample::EmptyEntry;
using sample::Entry;
using sample::ForumMessage;
using sample::Story;
using sample::Thread;

struct Loaded {
  int16_t result;
  LoadedMessage message;
};

// Writes the bytes as C:\NAME and loads them.
inline Loaded LoadBytes(TestEnvironment& env, const std::string& bytes, const std::string& name = "M.MSG") {
  env.WriteFile(name, bytes);
  Loaded loaded;
  loaded.result = LoadMessage(env.Drives(), loaded.message, env.Dos(name), env.Boxes(), env.Run().GetDateStyle(), env.Run().Turn());
  return loaded;
}

// Compares long texts without printing them whole.
inline testing::AssertionResult SameText(const std::string& actual, const std::string& expected) {
  if (actual == expected) return testing::AssertionSuccess();
  size_t at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
  return testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                     << ", first difference at " << at;
}

}  // namespace cabinet_test
