#pragma once
// The list's view for runs without a window (the commands, the mailbox export, benchmarks):
// it shows nothing and remembers only what its callers ask afterwards.
#include <optional>
#include <string>

#include "filelist/FileList.h"

class HeadlessFileListView : public FileListView {
 public:
  // Every scan starts by showing its path.
  void ShowPathName(const std::string&) override { scanFailure_.reset(); }
  void ShowLines(const std::vector<FileEntry>& entries) override { lines_ = static_cast<int>(entries.size()); }
  void ClearLines() override { lines_ = 0; }
  int LineCount() const override { return lines_; }
  bool IsLineSelected(int) const override { return false; }
  void SetLineSelected(int, bool) override {}
  std::vector<int> SelectedLines() const override { return {}; }
  void SelectLines(const std::vector<int>&) override {}
  int LastClickedLine() const override { return -1; }
  void SetBusy(bool) override {}
  void SetListEnabled(bool enabled) override {
    listEnabled_ = enabled;
    listWasDisabled_ = listWasDisabled_ || !enabled;
  }
  void SetSortAndSearchEnabled(bool) override {}
  void FocusList() override {}
  bool FolderListEmpty() const override { return false; }
  void ShowFolderList(const std::vector<std::string>&) override {}
  void ReportIncompleteList(const std::string& reason) override { scanFailure_ = reason; }
  void ReportIndexProblem(const std::string& text) override { indexProblems_.push_back(text); }

  // A scan that fails leaves the list disabled.
  bool ListEnabled() const { return listEnabled_; }
  bool ListWasDisabled() const { return listWasDisabled_; }
  // Why the last scan ended before the directory's end; nothing when it did not.
  const std::optional<std::string>& ScanFailure() const { return scanFailure_; }
  // What the scans said about the cabinet index, for the command to print.
  const std::vector<std::string>& IndexProblems() const { return indexProblems_; }

 private:
  int lines_ = 0;
  bool listEnabled_ = true;
  bool listWasDisabled_ = false;
  std::optional<std::string> scanFailure_;
  std::vector<std::string> indexProblems_;
};
