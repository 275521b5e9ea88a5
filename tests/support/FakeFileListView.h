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
  void ClearLines() override { lines.clear(); lastClicked = -1; }
  void AddLine(const std::string& caption, int16_t kind) override { lines.push_back({caption, kind, false}); }
  int LineCount() const override { return static_cast<int>(lines.size()); }
  bool IsLineSelected(int line) const override;
  void SetLineSelected(int line, bool selected) override;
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

  // What a user does: a click selects one line (Ctrl-click adds it) and makes it the line
  // last clicked.
  void Click(int line, bool addToSelection = false);
  void SelectLines(const std::vector<int>& which);
  std::vector<int> SelectedLines() const;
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
};
