// libFuzzer entry point for the cabinet index and the folder scan: the input is a cabinet's
// CABINET.DAT beside a GENERAL folder and numbered folder directories; the list is built.
// The index may hold anything; the scan must never crash and never make more than 1000
// folder titles or a caption beyond its record.
#include <filesystem>

#include "filelist/FileList.h"
#include "FuzzWorkspace.h"
#include "support/FakeFileListView.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 256 * 1024) return 0;
  fuzzing::Workspace& workspace = fuzzing::TheWorkspace();
  static const bool folders = [&] {
    for (const char* dir : {"CAB/GENERAL", "CAB/FOLDER00.001", "CAB/FOLDER00.999", "CAB/folder00.abc", "CAB/OTHER"})
      std::filesystem::create_directories(workspace.root + "/" + dir);
    return true;
  }();
  (void)folders;
  workspace.Write("CAB/CABINET.DAT", data, size);
  FakeFileListView view;
  RunContext run(workspace.drives);
  FileListCore core(view, run);
  core.SetCurrentDir("C:\\CAB\\");
  core.BuildFileList();
  if (core.Entries().size() != 7) __builtin_trap();  // "..", five directories, the index
  for (const std::string& title : core.FolderTitles())
    if (title.size() > 19) __builtin_trap();
  workspace.boxes.Clear();
  return 0;
}
