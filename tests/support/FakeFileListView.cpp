/*
 * Stands in for the list window by keeping lines, selection and folder list in memory. The methods
 * store what they are given, and some also count or log their calls, so a test can check the steps
 * as well as the result. Line numbers start at 0; selecting or querying one outside the list
 * throws std::out_of_range.
 */
#include "support/FakeFileListView.h"

#include <stdexcept>

bool FakeFileListView::IsLineSelected(int line) const {
  if (line < 0 || line >= LineCount()) throw std::out_of_range("IsLineSelected: no such line");
  return lines[static_cast<size_t>(line)].selected;
}

void FakeFileListView::SetLineSelected(int line, bool selected) {
  if (line < 0 || line >= LineCount()) throw std::out_of_range("SetLineSelected: no such line");
  lines[static_cast<size_t>(line)].selected = selected;
}

void FakeFileListView::SetBusy(bool value) {
  busy = value;
  busyHistory.push_back(value);
}

void FakeFileListView::ShowFolderList(const std::vector<std::string>& newLines) {
  folderLines = newLines;
  ++folderShows;
}

void FakeFileListView::Click(int line, bool addToSelection) {
  if (!addToSelection) {
    for (auto& l : lines) l.selected = false;
  }
  // A bad line throws here, before lastClicked changes but after a plain click has cleared the
  // selection.
  SetLineSelected(line, true);
  lastClicked = line;
}

void FakeFileListView::ShowLines(const std::vector<FileEntry>& entries) {
  lines.clear();
  for (const FileEntry& entry : entries) lines.push_back({entry.Caption, entry.Kind, false});
  // The old number would now point at a different entry.
  lastClicked = -1;
}

void FakeFileListView::SelectLines(const std::vector<int>& which) {
  // Counts calls, not lines: an empty list clears the selection and still adds one.
  ++selectionSteps;
  for (auto& l : lines) l.selected = false;
  for (int line : which) SetLineSelected(line, true);
}

std::vector<int> FakeFileListView::SelectedLines() const {
  std::vector<int> result;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].selected) result.push_back(static_cast<int>(i));
  }
  return result;
}

std::vector<std::string> FakeFileListView::Captions() const {
  std::vector<std::string> result;
  for (const auto& l : lines) result.push_back(l.caption);
  return result;
}
