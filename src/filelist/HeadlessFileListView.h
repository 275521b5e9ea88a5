#pragma once
// The list's view for runs without a window (the commands, the mailbox export, benchmarks):
// it shows nothing and remembers only what its callers ask afterwards.
#include "filelist/FileList.h"

class HeadlessFileListView : public FileListView {
 public:
  void ShowPathName(const std::string&) override {}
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

  // A scan that fails leaves the list disabled.
  bool ListEnabled() const { return listEnabled_; }
  bool ListWasDisabled() const { return listWasDisabled_; }

 private:
  int lines_ = 0;
  bool listEnabled_ = true;
  bool listWasDisabled_ = false;
};
