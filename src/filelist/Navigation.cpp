/*
 * Turns clicks, a dialog's answer and stored settings into calls on the FileListCore, which
 * carries the current directory, the sort state and the detail path between calls. A change of
 * directory is set first and BuildFileList called after it, because the build takes no path of its
 * own; ApplyOpeningSettings leaves that second step to its caller. ClickLine records which file
 * the panel shows, and ClearDetailsOf compares against that record.
 */
#include "filelist/Navigation.h"

#include "cabinet/DateStamps.h"
#include "cabinet/MessageKinds.h"
#include "util/PathHelpers.h"
#include "util/RunContext.h"

namespace {

constexpr size_t kDetailPathWidth = 30;

bool OpensViewer(int16_t kind) {
  return kind == KIND_EMAIL || kind == KIND_FORUM_MESSAGE || kind == KIND_FORUM_THREAD || kind == KIND_ARTICLE ||
         kind == KIND_ENS_STORY;
}


}  // namespace

DoubleClickResult DoubleClickLine(FileListCore& core, int line) {
  DoubleClickResult result;
  const FileEntry* entry = core.Find(line);
  if (!entry) return result;
  if (entry->Kind == KIND_DIRECTORY || entry->Kind == KIND_FOLDER) {
    // The name is joined on directly, so CurrentDir must already end in a backslash: "C:\CAB\" and
    // "MAIL" give "C:\CAB\MAIL\".
    core.SetCurrentDir(core.CurrentDir() + entry->FileName + "\\");
  } else if (entry->Kind == KIND_PARENT) {
    core.SetCurrentDir(entry->Dir);
  } else if (OpensViewer(entry->Kind)) {
    result.action = DoubleClickResult::Action::OpenViewer;
    result.viewPath = entry->Dir + entry->FileName;
    return result;
  } else {
    return result;
  }
  // Only the branches that set a new directory get this far.
  result.action = DoubleClickResult::Action::Rebuilt;
  core.BuildFileList();
  return result;
}

void GoToCabinet(FileListCore& core) {
  core.SetCurrentDir(ValidateDirectory(core.Run().Drives(), core.Run().GetCabinetDirectory(), core.Run().Boxes()));
  core.BuildFileList();
}

void ApplyDirectoryChoice(FileListCore& core, const std::optional<std::string>& path) {
  if (!path) return;
  core.SetCurrentDir(ValidateDirectory(core.Run().Drives(), *path, core.Run().Boxes()));
  core.BuildFileList();
}

std::string DetailPathText(const std::string& dir) {
  // Exactly 30 characters still show whole; 31 become the mark plus 30, so the result can be 34
  // long.
  if (dir.size() <= kDetailPathWidth) return dir;
  return "*** " + dir.substr(dir.size() - kDetailPathWidth);
}

bool ClickLine(FileListCore& core, int line, DetailPanel& panel) {
  if (line == 0) {
    if (core.View().LineCount() > 0) core.View().SetLineSelected(0, false);
    return false;
  }
  const FileEntry* entry = core.Find(line);
  if (!entry) return false;
  // Start from empty texts, or a plain file would keep the subject and labels of the message
  // clicked before.
  panel = DetailPanel{};
  panel.Pathbox = DetailPathText(entry->Dir);
  panel.FileBox = entry->FileName;
  panel.TypeBox = KindName(entry->Kind);
  // A range test, so it relies on the numeric order of the kinds.
  if (entry->Kind >= KIND_EMAIL && entry->Kind <= KIND_ENS_STORY) {
    panel.SubjectBox = entry->Caption;
    panel.Label3 = "Subj:";
    panel.Label6 = "Date:";
    panel.DateBox = DateOnlyForDisplay(entry->DateText, core.Run().GetDateStyle());
  }
  if (entry->Kind == KIND_EMAIL || entry->Kind == KIND_FORUM_MESSAGE) {
    panel.Label5 = "To:";
    panel.Label7 = "From:";
    panel.ToBox = entry->To;
    panel.FromBox = entry->From;
  }
  core.SetDetailPath(entry->Dir + entry->FileName);
  return true;
}

void ClearDetailsOf(FileListCore& core, const std::string& path) {
  // An empty detail path means no file is recorded; without this test an empty argument would
  // match it.
  if (core.DetailPath().empty() || core.DetailPath() != path) return;
  core.SetDetailPath("");
  core.View().ClearDetailPanel();
}

void ApplyOpeningSettings(FileListCore& core, const FileListSettings& settings) {
  core.SetCurrentDir(ValidateDirectory(core.Run().Drives(), settings.LastDir, core.Run().Boxes()));
  core.SetSortOrder(settings.SortPriority, settings.SortOn);
}

FileListSettings ClosingSettings(const FileListCore& core) {
  return FileListSettings{core.CurrentDir(), core.SortKey(), core.SortEnabled()};
}

std::string FolderListPrintText(const std::vector<std::string>& lines) {
  std::string text = "\r\n\r\n";
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

std::string FolderListPrintTitle(const RunContext& run) { return "Folders in " + run.GetCabinetDirectory(); }

TwipsRect FolderWindowPlacement(int mainWidth, int mainHeight) {
  // A main window of 12000 by 9000 gives left 8000 and top 3000, leaving 900 free at the right and
  // 2300 below.
  return TwipsRect{mainWidth - 4000, mainHeight - 6000, 3100, 3700};
}
