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
#include "util/RunContext.h"
#include "widgets/QtUiFont.h"

namespace {

// Both directories must lie on a mapped drive: the settings and the overflow files live there.
std::string DirectoryProblem() {
  try {
    platform::GetWindowsDirectory();
    platform::GetProgramDirectory();
    return "";
  } catch (const std::exception& error) {
    return std::string(error.what()) +
           ".\nQuire keeps its settings in QUIRE_WINDIR and its temporary files in QUIRE_PROGDIR; both must lie on a "
           "drive of QUIRE_DRIVES (for example QUIRE_DRIVES=\"C=$HOME\").";
  }
}

int RunFrame(QApplication& app, const StartPath& start) {
  RunContext run;
  OfferStartCabinet(run, start);
  // The printer in force for the prints that ask no print dialog (the folder list): the
  // system's default printer, with the font chosen with Select Font.
  QPrinter printer(QPrinter::HighResolution);
  run.SetPrinterFactory(QtPrinterFactory(printer));
  // The hourglass while a job prints, whichever window started it.
  SetPrintBusyHook([](bool busy) {
    if (busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    else QApplication::restoreOverrideCursor();
  });
  FrameHooks hooks = DefaultFrameHooks();
  hooks.fileList = FileListFactoryFor(start);
  MainForm frame(run, hooks);
  run.SetProgressBox(&frame.Crier());
  int status = frame.Start() ? app.exec() : 1;
  run.SetProgressBox(nullptr);
  SetPrintBusyHook({});
  return status;
}

}  // namespace

int RunGui(int argc, char** argv) {
  const std::optional<StartPath> start = ReadStartPath(argc, argv);
  if (!start) return 1;  // a path that cannot be used
  std::unique_ptr<QApplication> app = MakeApplication();
  if (!app) return 1;
  QApplication::setApplicationName("Quire");
  std::string problem = DirectoryProblem();
  if (!problem.empty()) {
    std::fprintf(stderr, "quire: cannot start: %s\n", problem.c_str());
    QMessageBox::critical(nullptr, platform::kAppTitle, QString::fromStdString("Quire cannot start: " + problem));
    return 1;
  }
  QApplication::setFont(UiFont());
  QtMessageBoxes boxes;
  platform::SetMessageBoxes(&boxes);
  QtDoEvents::Install();
  int status = RunFrame(*app, *start);
  QtDoEvents::Uninstall();
  platform::SetMessageBoxes(nullptr);
  return status;
}
