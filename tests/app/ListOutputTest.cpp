// quire list over a generated directory of 32,000 messages, for every sort key and a range of
// searches, held to digests of the output that the program gave before its scan, sort and
// search were made faster. The file names are read as their listing positions (see
// ListingCabinet.h), so the digests hold on any file system.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "support/ListingCabinet.h"
#include "support/QuireProgram.h"
#include "support/TestEnvironment.h"

namespace {

constexpr int kFiles = 32000;

uint64_t Digest(const std::string& bytes) {
  uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (unsigned char c : bytes) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

struct ListCase {
  const char* args;
  size_t lines;
  uint64_t digest;
};

// The lines count the ".." line.
const ListCase kCases[] = {
    {"--sort subject", 32001, 0x08de8f31701525e0ull},
    {"--sort date", 32001, 0x6307f7d7c1af564aull},
    {"--sort to", 32001, 0xf99ca66f123d2e42ull},
    {"--sort from", 32001, 0xb0b1f31db9b5829aull},
    {"--sort type", 32001, 0x9755da4b9907fd8cull},
    {"--sort none", 32001, 0xd17f96ac858f6d7cull},
    {"--search --text marmalade", 298, 0x8be6829d48b0ebb3ull},
    {"--search --text MarMaLaDe --sort date", 298, 0x1d2265114cee9771ull},
    {"--search --text modem", 11673, 0x89964f76e7bcdc6full},
    {"--search --text modem --sort none", 11673, 0xa0a1e1ac98a3e84full},
    {"--search --text 'modem Friday upload'", 11439, 0x1b67f15242e8e0f1ull},
    {"--search --text '\"serial port\"' --sort from", 20677, 0x42ea894d2dd08e06ull},
    {"--search --text @home --sort to", 27678, 0x5f9d5cef230da0bcull},
    {"--search --text '\"port \r\nserial\"'", 3257, 0x67926e8c32e13d26ull},  // a phrase over a line end
    {"--search --subject modem --text again", 5967, 0x3500d3080f051f14ull},
    {"--search --sender jane --after 1/1/95 --before 12/31/1999 --sort date", 725, 0xd11398b0d10d960aull},
    {"--search --recipient '[list]' --sort type", 1022, 0x146003ff352de627ull},
    {"--search --subject _ --sort subject", 4858, 0xbdc338887d14b73aull},
    {"--search --text 'nothing-like-this'", 1, 0xf06d24f91a459debull},
};

class ListOutputTest : public ::testing::TestWithParam<ListCase> {
 protected:
  static void SetUpTestSuite() {
    env_ = std::make_unique<TestEnvironment>();
    listing::WriteListingCabinet(env_->Host("BIG"), kFiles);
    positions_ = listing::ListingPositions(env_->Host("BIG"));
  }
  static void TearDownTestSuite() { env_.reset(); }

  static std::unique_ptr<TestEnvironment> env_;
  static std::map<std::string, int> positions_;
};

std::unique_ptr<TestEnvironment> ListOutputTest::env_;
std::map<std::string, int> ListOutputTest::positions_;

TEST_P(ListOutputTest, OutputIsTheOneOfBefore) {
  const ListCase& c = GetParam();
  ProgramResult result = RunQuire(*env_, "list", std::string(c.args) + " '" + env_->Host("BIG") + "'");
  ASSERT_EQ(result.status, 0) << result.err;
  const std::string normal = listing::WithPositions(result.out, positions_);
  size_t lines = 0;
  for (char ch : normal) lines += ch == '\n';
  char digest[24];
  std::snprintf(digest, sizeof digest, "0x%016llx", static_cast<unsigned long long>(Digest(normal)));
  EXPECT_EQ(lines, c.lines) << c.args << "  {" << lines << ", " << digest << "}";
  EXPECT_EQ(Digest(normal), c.digest) << c.args << "  {" << lines << ", " << digest << "}";
}

// "sort_subject", "search_text_marmalade", ...: the letters and digits of the arguments.
std::string CaseName(const ::testing::TestParamInfo<ListCase>& info) {
  std::string name;
  for (const char* c = info.param.args; *c; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
    else if (!name.empty() && name.back() != '_') name += '_';
  }
  while (!name.empty() && name.back() == '_') name.pop_back();
  return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(EveryKeyAndSearch, ListOutputTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace
