#pragma once
// The desktop program's start around the frame's own: the application object with the
// program's icon (or one clear line when no display can be reached), and the directory or
// message named on the command line.
#include <QApplication>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class MainForm;
class RunContext;
class QWidget;
namespace platform {
class DriveTable;
}

// "quire DIR" or "quire FILE": the DOS path of the host path given, empty for none.
struct StartPath {
  std::string dos;
  bool isDirectory = false;
};

// Reads the optional host path of the command line. Writes "PATH: reason" on standard
// error and returns std::nullopt when it is no directory or file on a drive.
std::optional<StartPath> ReadStartPath(const platform::DriveTable& drives, int argc, char** argv);

// The application object, or nullptr after one line on standard error saying that there is
// no display.
std::unique_ptr<QApplication> MakeApplication();

// The frame's file-list factory: the file-list window, then the start path as if the user
// had chosen that directory with Path, or a viewer of that message.
// A message file that is not a message says what it is, and the list shows its directory.
std::function<QWidget*(MainForm&)> FileListFactoryFor(const StartPath& start);
// The directory of the start path offered to the frame as the cabinet, for a start whose
// settings name none (RunContext::OfferCabinet).
void OfferStartCabinet(RunContext& run, const StartPath& start);
