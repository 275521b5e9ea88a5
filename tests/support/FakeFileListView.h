#pragma once
// A FileListView for tests: keeps the lines, their selection flags, the busy state and the
// folder window in memory and records what the list core did to them.
#include <string>
#include <vector>

#include "filelist/FileList.h"

class FakeFileListView : public FileListView {
 public:
  struct Line {
    std::string caption;
    int16_t kind = 0;
    bool selected = false;
  };

  void ShowPathName(const std::string& text) override { pathName = text; }
  void ShowLines(const std::vector<FileEntry>& entries) override;
  void ClearLines() override { lines.clear(); lastClicked = -1; }
  // A line as a refill would have left it (for tests that start from a shown list).
  void AddLine(const std::string& caption, int16_t kind) { lines.push_back({caption, kind, false}); }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  bool IsLineSelected(int line) const override;
  void SetLineSelected(int line, bool selected) override;
  std::vector<int> SelectedLines() const override;
  void SelectLines(const std::vector<int>& which) override;
  int LastClickedLine() const override { return lastClicked; }
  void SetBusy(bool value) override;
  void SetListEnabled(bool enabled) override { listEnabled = enabled; }
  void SetSortAndSearchEnabled(bool enabled) override { sortAndSearchEnabled = enabled; }
  void FocusList() override { listFocused = true; ++focusCount; }
  bool FolderListEmpty() const override { return folderLines.empty(); }
  void ShowFolderList(const std::vector<std::string>& newLines) override;
  void ClearDetailPanel() override { ++detailClears; }
  void ReportIncompleteList(const std::string& reason) override { incompleteReasons.push_back(reason); }
  void ReportIndexProblem(const std::string& text) override { indexProblems.push_back(text); }
  void ShowListProblem(const std::string& text) override { listProblem = text; }

  // What a user does: a click selects one line (Ctrl-click adds it) and makes it the line
  // last clicked.
  void Click(int line, bool addToSelection = false);
  std::vector<std::string> Captions() const;

  std::string pathName;
  std::vector<Line> lines;
  int lastClicked = -1;
  bool busy = false;
  std::vector<bool> busyHistory;  // every SetBusy call in order
  bool listEnabled = true;
  bool sortAndSearchEnabled = true;
  bool listFocused = false;
  int focusCount = 0;
  std::vector<std::string> folderLines;
  int folderShows = 0;
  int detailClears = 0;
  std::vector<std::string> incompleteReasons;
  std::vector<std::string> indexProblems;
  std::string listProblem;
  int selectionSteps = 0;  // calls that set the selection of many lines at once
};
