#pragma once
// A directory of message files shown in a file list over a fake view, a target directory,
// and mounts that make a target full or read-only (tests skip where mounting is refused).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "filelist/FileList.h"
#include "platform/MessageBoxes.h"
#include "support/FakeFileListView.h"
#include "support/MessageFileWriter.h"
#include "support/SampleMessages.h"
#include "support/ScratchMount.h"
#include "support/TestEnvironment.h"
#include "util/RunContext.h"

namespace opsfixture {

inline std::string Mail(const std::string& subject, const std::string& body = "Body text.") {
  return fixture::MakeMail(sample::PlainMail(subject, "Ann Sender", "Bob Recipient", sample::MailDate(), body));
}

using Mounts = ScratchMount;

// A directory C:\CAB of message files shown in a list over a fake view, and the target
// directory C:\TARGET, in a given test environment.
class OpsWorld {
 public:
  explicit OpsWorld(TestEnvironment& environment) : env(environment) {
    env.MakeDir("CAB");
    env.MakeDir("TARGET");
    env.Run().SetTargetDirectory(env.DosDir("TARGET"));
  }
  OpsWorld(const OpsWorld&) = delete;
  OpsWorld& operator=(const OpsWorld&) = delete;

  // Shows a directory in the list (scan, default sort, list box filled).
  void Open(const std::string& relativeDir) {
    list.SetCurrentDir(env.DosDir(relativeDir));
    list.BuildFileList();
    // What the scan showed is not part of what a test looks at.
    env.Progress() = platform::RecordingProgressBox();
    view.busyHistory.clear();
  }
  // Writes e-mails CAB/<name> with subjects that keep them in the order given.
  void WriteMails(const std::vector<std::string>& names, const std::string& body = "Body text.") {
    for (size_t i = 0; i < names.size(); ++i)
      env.WriteFile("CAB/" + names[i], Mail("Subject " + std::to_string(i + 1), body + names[i]));
  }
  int Row(const std::string& fileName) const {
    for (size_t i = 0; i < list.Entries().size(); ++i)
      if (list.Entries()[i].FileName == fileName) return static_cast<int>(i);
    ADD_FAILURE() << "no row for " << fileName;
    return -1;
  }
  void Select(const std::vector<std::string>& fileNames) {
    std::vector<int> rows;
    for (const auto& name : fileNames) rows.push_back(Row(name));
    view.SelectLines(rows);
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (int row : view.SelectedLines()) names.push_back(list.Entries()[static_cast<size_t>(row)].FileName);
    return names;
  }
  std::vector<std::string> ListedNames() const {
    std::vector<std::string> names;
    for (size_t i = 1; i < list.Entries().size(); ++i) names.push_back(list.Entries()[i].FileName);
    return names;
  }
  void Answer(platform::Answer answer, int times = 1) {
    for (int i = 0; i < times; ++i) env.Boxes().QueueAnswer(answer);
  }
  std::vector<std::string> Shown() { return env.Boxes().ShownTexts(); }
  // The host names in a directory, sorted.
  std::vector<std::string> HostNames(const std::string& relativeDir) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(env.Host(relativeDir)))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TestEnvironment& env;
  Mounts mounts;  // unmounted before the environment removes its directory
  FakeFileListView view;
  FileListCore list{view, env.Run()};
};

struct OwnEnvironment {
  TestEnvironment ownEnvironment;
};

// The environment is a base made before the world and removed after it.
class FileOpsTest : private OwnEnvironment, public ::testing::Test, public OpsWorld {
 protected:
  FileOpsTest() : OpsWorld(ownEnvironment) {}
};

}  // namespace opsfixture
