/*
 * Builds a throwaway directory tree, points the process and the test's run at it, and removes it
 * at the end. The directories come first, because the environment variables, drive C: and the path
 * helpers are all derived from root_. Environment variables belong to the whole process, so a
 * second live object redirects them for the first one too.
 */
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "util/IniAccess.h"

namespace fs = std::filesystem;

namespace {
// Tests that run the quire program read QUIRE_BUILD_DIR; default it to this build.
const bool kBuildDirSet = [] { return ::setenv("QUIRE_BUILD_DIR", QUIRE_BUILD_DIR_DEFAULT, 0) == 0; }();
}  // namespace

// Only a FileError becomes a number; another exception passes through to the caller.
int ErrorOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const platform::FileError& e) {
    return e.Number();
  }
  return 0;
}

// Relies on kBuildDirSet having run at static initialization, since a std::string cannot be made
// from a null getenv result.
std::string QuireExecutable() { return std::string(std::getenv("QUIRE_BUILD_DIR")) + "/quire"; }

TestEnvironment::TestEnvironment() : TestEnvironment("/tmp") {}

TestEnvironment::TestEnvironment(const std::string& parentDir) {
  std::string pattern = parentDir + "/quire-test-XXXXXX";
  // mkdtemp writes the unique name over the X's in place, so it needs a mutable buffer; parentDir
  // must already exist.
  base_ = ::mkdtemp(pattern.data());
  root_ = base_ + "/c";
  fs::create_directories(root_ + "/WINDOWS");
  fs::create_directories(root_ + "/QUIRE");
  ::setenv("QUIRE_WINDIR", (root_ + "/WINDOWS").c_str(), 1);
  ::setenv("QUIRE_PROGDIR", (root_ + "/QUIRE").c_str(), 1);
  run_.Drives() = platform::DriveTable("C=" + root_);
  SetIniErrorBoxes(&boxes_);
  run_.SetMessageBoxes(&boxes_);
  run_.SetProgressBox(&progress_);
}

TestEnvironment::~TestEnvironment() {
  if (!allowUnexpected_) {
    EXPECT_EQ(boxes_.Unexpected(), 0) << "message boxes shown without a scripted answer:\n"
                                      << [this] {
                                           std::string all;
                                           for (const auto& t : boxes_.ShownTexts()) all += "  " + t + "\n";
                                           return all;
                                         }();
  }
  // boxes_ dies with this object, so the pointer handed out by the constructor is withdrawn first.
  SetIniErrorBoxes(nullptr);
  std::error_code ignored;
  // Gives the owner's rights back on base_ itself, in case a test took them away. Errors are
  // swallowed because a destructor must not throw.
  fs::permissions(base_, fs::perms::owner_all, fs::perm_options::add, ignored);
  fs::remove_all(base_, ignored);
}

std::string TestEnvironment::Host(const std::string& relative) const {
  return relative.empty() ? root_ : root_ + "/" + relative;
}

std::string TestEnvironment::Dos(const std::string& relative) const {
  std::string rest = relative;
  std::replace(rest.begin(), rest.end(), '/', '\\');
  return "C:\\" + rest;
}

std::string TestEnvironment::DosDir(const std::string& relative) const {
  std::string path = Dos(relative);
  if (path.back() != '\\') path += '\\';
  return path;
}

void TestEnvironment::WriteFile(const std::string& relative, const std::string& bytes) const {
  fs::path path = Host(relative);
  fs::create_directories(path.parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string TestEnvironment::ReadFile(const std::string& relative) const {
  // A missing file reads as "", the same as an empty one; Exists tells them apart.
  std::ifstream in(Host(relative), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool TestEnvironment::Exists(const std::string& relative) const { return fs::exists(Host(relative)); }

void TestEnvironment::MakeDir(const std::string& relative) const { fs::create_directories(Host(relative)); }
