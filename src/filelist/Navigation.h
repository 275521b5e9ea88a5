#pragma once
// Changing the directory shown, the detail panel of the line clicked, the folder window's
// texts and the settings the file-list window keeps. The window forwards its events here.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "filelist/FileList.h"

// What a double click asks of the window.
struct DoubleClickResult {
  enum class Action { Nothing, Rebuilt, OpenViewer };
  Action action = Action::Nothing;
  std::string viewPath;  // OpenViewer: Dir + FileName, the file the viewer shows
};

// A double click on a line: a directory or folder is stepped into, ".." goes to its Dir
// (both rebuild the list); a message of kind 1, 2, 3, 5 or 6 asks for a viewer.
DoubleClickResult DoubleClickLine(FileListCore& core, int line);
// The same for the view's line last clicked.
inline DoubleClickResult DoubleClickLastLine(FileListCore& core) {
  return DoubleClickLine(core, core.View().LastClickedLine());
}

// CabButton: to the cabinet directory, then a new list.
void GoToCabinet(FileListCore& core);
// After the directory dialog: a Cancel (nothing) leaves everything; else the validated path.
void ApplyDirectoryChoice(FileListCore& core, const std::optional<std::string>& path);
// The directory dialog gets CurrentDir as its starting path.
inline std::string DirectoryDialogStart(const FileListCore& core) { return core.CurrentDir(); }

// The texts of DetailFrame.
struct DetailPanel {
  std::string Pathbox, FileBox, TypeBox;
  std::string Label3, Label5, Label6, Label7;
  std::string SubjectBox, ToBox, FromBox, DateBox;
};
// Pathbox text: the directory, or "*** " and its last 30 characters when it is longer.
std::string DetailPathText(const std::string& dir);
// A click on a line. Line 0 ("..") is deselected and the panel is left as it was (false).
bool ClickLine(FileListCore& core, int line, DetailPanel& panel);
inline bool ClickLastLine(FileListCore& core, DetailPanel& panel) {
  return ClickLine(core, core.View().LastClickedLine(), panel);
}
// The file at path (Dir + FileName) has left the list or has another name now: a detail
// panel that shows it is cleared.
void ClearDetailsOf(FileListCore& core, const std::string& path);

// The three settings of the window ("LastDir", "SortPriority", "SortOn").
struct FileListSettings {
  std::string LastDir;
  int16_t SortPriority = 1;
  int16_t SortOn = 1;
};
// Opening the window: CurrentDir validated, SortKey and SortEnabled taken over. The window
// shows itself and then calls BuildFileList.
void ApplyOpeningSettings(FileListCore& core, const FileListSettings& settings);
// Closing the window: the values to write back.
FileListSettings ClosingSettings(const FileListCore& core);

// Printing the folder list: two empty lines, then each line, every one ended by CR LF.
std::string FolderListPrintText(const std::vector<std::string>& lines);
// "Folders in " and the cabinet directory.
std::string FolderListPrintTitle(const RunContext& run);

// Where the folder window goes inside the main window (twips).
struct TwipsRect {
  int left = 0, top = 0, width = 0, height = 0;
};
TwipsRect FolderWindowPlacement(int mainWidth, int mainHeight);
