#pragma once
// A private little machine for one test: a fresh temporary directory mapped as drive C: in
// the drive table of its run, the Windows directory and the program's directory inside it,
// scripted message boxes and a recording progress box, and a run of its own (RunContext). A
// message box that no answer was queued for fails the test.
#include <functional>
#include <string>

#include "support/RecordingProgressBox.h"
#include "util/RunContext.h"
#include "support/ScriptedMessageBoxes.h"

// The classic number of the platform::FileError that call throws, 0 when it throws none.
int ErrorOf(const std::function<void()>& call);

// The quire program of this build ($QUIRE_BUILD_DIR/quire).
std::string QuireExecutable();

class TestEnvironment {
 public:
  TestEnvironment();
  // The same under another host directory than /tmp (a tmpfs, where syncs cost nothing).
  explicit TestEnvironment(const std::string& parentDir);
  ~TestEnvironment();
  TestEnvironment(const TestEnvironment&) = delete;
  TestEnvironment& operator=(const TestEnvironment&) = delete;

  // The host directory behind C:.
  const std::string& HostRoot() const { return root_; }
  // Host path of a path relative to C:\ ("CAB/GENERAL/A.MSG").
  std::string Host(const std::string& relative) const;
  // DOS path of a path relative to C:\ ("CAB/GENERAL" gives "C:\CAB\GENERAL").
  std::string Dos(const std::string& relative) const;
  // DOS path of a directory with its trailing backslash ("C:\CAB\").
  std::string DosDir(const std::string& relative) const;

  void WriteFile(const std::string& relative, const std::string& bytes) const;
  std::string ReadFile(const std::string& relative) const;
  bool Exists(const std::string& relative) const;
  void MakeDir(const std::string& relative) const;

  platform::ScriptedMessageBoxes& Boxes() { return boxes_; }
  platform::RecordingProgressBox& Progress() { return progress_; }
  // The values of this test's run: the date style, the cabinet and target directories, and
  // the scripted boxes (Boxes()) as its message boxes.
  RunContext& Run() { return run_; }
  // The drive table of this test's run (C: is HostRoot()); a test may map more drives in it.
  platform::DriveTable& Drives() { return run_.Drives(); }
  const platform::DriveTable& Drives() const { return run_.Drives(); }
  // Set when the test expects boxes it did not script (they are answered Ok / No).
  void AllowUnexpectedBoxes() { allowUnexpected_ = true; }

 private:
  std::string base_;
  std::string root_;
  platform::ScriptedMessageBoxes boxes_;
  platform::RecordingProgressBox progress_;
  RunContext run_;
  bool allowUnexpected_ = false;
};
