// The desktop program: the application object, the Qt message boxes, DoEvents and progress
// box, and the frame window.
#include <QApplication>
#include <QMessageBox>
#include <QPrinter>
#include <cstdio>
#include <exception>
#include <string>

#include "app/Commands.h"
#include "app/DesktopStart.h"
#include "filelist/FileListForm.h"
#include "platform/DoEvents.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemServices.h"
#include "shell/CrierForm.h"
#include "shell/MainForm.h"
#include "shell/QtDoEvents.h"
#include "shell/QtMessageBoxes.h"
#include "viewer/Printing.h"
#include "viewer/QtPrinterSurface.h"
#include "util/IniAccess.h"
#include "util/RunContext.h"
#include "widgets/QtUiFont.h"

namespace {

// Both directories must lie on a mapped drive: the settings and the overflow files live there.
std::string DirectoryProblem(platform::DriveTable& drives) {
  try {
    platform::GetWindowsDirectory(drives);
    platform::GetProgramDirectory(drives);
    return "";
  } catch (const std::exception& error) {
    return std::string(error.what()) +
           ".\nQuire keeps its settings in QUIRE_WINDIR and its temporary files in QUIRE_PROGDIR; both must lie on a "
           "drive of QUIRE_DRIVES (for example QUIRE_DRIVES=\"C=$HOME\").";
  }
}

// The run takes the drive table the start was read with.
int RunFrame(QApplication& app, const StartPath& start, platform::MessageBoxes& boxes, platform::DriveTable drives) {
  RunContext run(std::move(drives));
  run.SetMessageBoxes(&boxes);
  run.SetEventTurnHook(QtDoEvents::Hook());
  OfferStartCabinet(run, start);
  // The printer in force for the prints that ask no print dialog (the folder list): the
  // system's default printer, with the font chosen with Select Font.
  QPrinter printer(QPrinter::HighResolution);
  run.SetPrinterFactory(QtPrinterFactory(printer));
  // The hourglass while a job prints, whichever window started it.
  run.SetPrintBusyHook([](bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  });
  FrameHooks hooks = DefaultFrameHooks();
  hooks.fileList = FileListFactoryFor(start);
  MainForm frame(run, hooks);
  run.SetProgressBox(&frame.Crier());
  int status = frame.Start() ? app.exec() : 1;
  run.SetProgressBox(nullptr);
  return status;
}

}  // namespace

int RunGui(int argc, char** argv) {
  platform::DriveTable drives = platform::DriveTable::FromEnvironment();
  const std::optional<StartPath> start = ReadStartPath(drives, argc, argv);
  if (!start) return 1;  // a path that cannot be used
  std::unique_ptr<QApplication> app = MakeApplication();
  if (!app) return 1;
  QApplication::setApplicationName("Quire");
  std::string problem = DirectoryProblem(drives);
  if (!problem.empty()) {
    std::fprintf(stderr, "quire: cannot start: %s\n", problem.c_str());
    QMessageBox::critical(nullptr, platform::kAppTitle, QString::fromStdString("Quire cannot start: " + problem));
    return 1;
  }
  QApplication::setFont(UiFont());
  QtMessageBoxes boxes;
  SetIniErrorBoxes(&boxes);
  int status = RunFrame(*app, *start, boxes, std::move(drives));
  SetIniErrorBoxes(nullptr);
  return status;
}
