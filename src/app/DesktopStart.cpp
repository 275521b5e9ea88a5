/*
 * Gets the desktop program from its command line to its first window. ReadStartPath yields a
 * StartPath, which FileListFactoryFor uses to choose the directory and perhaps open a viewer, and
 * OfferStartCabinet to propose a cabinet. MakeApplication tests the environment first, then builds
 * QApplication while a message handler collects Qt's output in a static list.
 */
#include "app/DesktopStart.h"

#include <unistd.h>

#include <QIcon>
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "filelist/FileListForm.h"
#include "filelist/Navigation.h"
#include "cabinet/MessageKinds.h"
#include "platform/Drives.h"
#include "platform/MessageBoxes.h"
#include "shell/MainForm.h"
#include "util/RunContext.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kNoDisplay =
    "quire: the desktop program needs a display and cannot reach one%s; show, list, print and export work without one\n";

// A variable set to an empty string counts as unset.
bool Set(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// What the platform plugin says before it gives up is kept back: a failed start is told in
// one line, a good one passes the messages on.
std::vector<QString>& HeldMessages() {
  static std::vector<QString> messages;
  return messages;
}

// Qt ends the process itself once a handler returns from a fatal message, so this one prints its
// line and leaves first. _exit does not flush stdio, hence the explicit fflush.
void HoldStartMessages(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type != QtFatalMsg) {
    HeldMessages().push_back(text);
    return;
  }
  const char* display = std::getenv("DISPLAY");
  const std::string which = display && *display ? std::string(" (DISPLAY=") + display + ")" : "";
  std::fprintf(stderr, kNoDisplay, which.c_str());
  std::fflush(stderr);
  ::_exit(1);
}

// Keeps the backslash: "C:\MAIL\A.MSG" gives "C:\MAIL\". An empty path gives an empty directory.
std::string DirectoryOf(const std::string& dosPath) {
  const size_t slash = dosPath.rfind('\\');
  return slash == std::string::npos ? std::string() : dosPath.substr(0, slash + 1);
}

std::string NameOf(const std::string& dosPath) { return dosPath.substr(DirectoryOf(dosPath).size()); }

bool SameLetters(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           // The casts matter because tolower is undefined for negative values, which a plain char
           // above 127 may have.
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

// The list's entry of the file at dosPath, as the scan found it.
const FileEntry* EntryNamed(FileListCore& core, const std::string& dosPath) {
  for (const FileEntry& entry : core.Entries())
    if (SameLetters(entry.Dir + entry.FileName, dosPath)) return &entry;
  return nullptr;
}

bool IsMessageKind(int16_t kind) { return kind >= 1 && kind <= 6; }

}  // namespace

std::optional<StartPath> ReadStartPath(const platform::DriveTable& drives, int argc, char** argv) {
  // No argument is a valid start with an empty path; nullopt is kept for a path that was refused.
  if (argc < 2) return StartPath{};
  std::optional<CommandPath> path = ResolveCommandPath(drives, "", argv[1]);
  if (!path) return std::nullopt;
  return StartPath{path->dos, path->directory};
}

std::unique_ptr<QApplication> MakeApplication() {
  // QT_QPA_PLATFORM counts too, since it may choose a platform that needs no display.
  if (!Set("QT_QPA_PLATFORM") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, kNoDisplay, " (neither DISPLAY nor WAYLAND_DISPLAY is set)");
    return nullptr;
  }
  // QApplication keeps references to argc and argv, so they must live as long as it does.
  static int argc = 1;
  static char name[] = "quire";
  static char* argv[] = {name, nullptr};
  const QtMessageHandler previous = qInstallMessageHandler(HoldStartMessages);
  auto app = std::make_unique<QApplication>(argc, argv);
  // Restored before the held messages are repeated; otherwise they would be collected again
  // instead of shown.
  qInstallMessageHandler(previous);
  for (const QString& text : HeldMessages()) qWarning("%s", qPrintable(text));
  HeldMessages().clear();
  QApplication::setWindowIcon(QIcon(":/quire/quire.svg"));
  QGuiApplication::setDesktopFileName("org.quire.Quire");
  return app;
}

std::function<QWidget*(MainForm&)> FileListFactoryFor(const StartPath& start) {
  // start is captured by value, because the factory may run after the caller's object is gone.
  return [start](MainForm& frame) {
    QWidget* window = FileListForm::OpenOn(frame, frame.Run(), start.isDirectory ? start.dos : DirectoryOf(start.dos));
    auto* list = qobject_cast<FileListForm*>(window);
    if (start.dos.empty() || start.isDirectory || !list) return window;
    const FileEntry* entry = EntryNamed(list->Core(), start.dos);
    // A file missing from the list is not refused here: it goes on to OpenViewer.
    if (entry && !IsMessageKind(entry->Kind)) {
      platform::MsgBoxWithDetail(frame.Run().Boxes(),
                                 NameOf(start.dos) + " is no message of a filing cabinet: it is a " + KindName(entry->Kind) +
                                     ".",
                                 "The list shows the directory it is in.");
      return window;
    }
    frame.OpenViewer(start.dos);
    return window;
  };
}

void OfferStartCabinet(RunContext& run, const StartPath& start) {
  run.OfferCabinet(start.isDirectory ? start.dos : DirectoryOf(start.dos));
}
