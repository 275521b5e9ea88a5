// quire print [--european] [--pdf OUT.pdf] FILE: prints one message as the viewer's Print
// button does with no selection and one copy.
#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "app/CommandError.h"
#include "app/CommandLine.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageStream.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/HostCalls.h"
#include "platform/PendingFile.h"
#include "platform/Temporaries.h"
#include "util/PathHelpers.h"
#include "util/RunContext.h"
#include "viewer/Printing.h"
#include "viewer/QtPrinterSurface.h"

namespace {

struct PrintOptions {
  bool european = false;
  std::string pdf;
  std::string file;
};

constexpr const char* kUsage = "Usage: quire print [--european] [--pdf OUT.pdf] FILE\n";

int Fail(const std::string& text, int status = 1) {
  std::fprintf(stderr, "quire print: %s\n", text.c_str());
  return status;
}

// The file to print, or what is wrong with the command line.
std::optional<std::string> ParseOptions(CommandLine& line, int argc, char** argv, PrintOptions& options) {
  line.Flag("european", options.european).Value("pdf", options.pdf);
  std::vector<std::string> operands;
  if (auto problem = line.Parse(argc, argv, operands)) return problem;
  if (operands.size() != 1) return std::string(operands.empty() ? "no FILE to print" : "one FILE only");
  options.file = operands.front();
  return std::nullopt;
}

// The header text block and the whole text, read as a stream; a read error on the way is
// thrown as the FileError it is.
TextPieces MessageText(MessageStream& message) {
  return [&message](const std::function<void(std::string_view)>& take) {
    take(BuildHeaderText(message.Record(), message.DateStyle()));
    if (!message.ForEachPiece(take)) throw platform::FileError(message.Error()->number, message.Error()->text);
  };
}

// On failure sets the error text the viewer would have shown.
bool CheckLoaded(const MessageStream& message, const std::string& hostFile, std::string& error) {
  if (message.Error()) {
    error = PathError(hostFile, message.Error()->text);
    return false;
  }
  if (message.Record().Header.Kind == 0) {
    error = PathError(hostFile, "not a message file");
    return false;
  }
  return true;
}

// Why a PDF file cannot be written, in words, as far as its directory tells.
std::string PdfProblem(const std::string& pdf) {
  const std::filesystem::path directory = std::filesystem::absolute(pdf).parent_path();
  struct stat st;
  if (!platform::host::Stat(directory.string(), st)) return "the directory " + directory.string() + " does not exist";
  if (!S_ISDIR(st.st_mode)) return directory.string() + " is not a directory";
  if (::access(directory.c_str(), W_OK) != 0) return "the directory " + directory.string() + " cannot be written";
  return "the file cannot be written";
}

// "Printer error" with the reason: the PDF file's, or the printer's refusal. Another error
// concerns the message.
std::string PrinterProblem(const platform::FileError& error, const LoadedMessage& record, const std::string& pdf) {
  if (error.Number() != ERR_PRINTER) return PathError(record.Header.Path, error.what());
  if (pdf.empty()) return PathError(QPrinterInfo::defaultPrinter().printerName().toStdString(),
                                    std::string(error.what()) + ": the printer refused the job");
  return PathError(pdf, std::string(error.what()) + ": " + PdfProblem(pdf));
}

// The PDF's DOS path: through the drive that maps it, else through a drive of its own for
// its directory (a PDF may go anywhere the user can write).
std::string PdfDosPath(platform::DriveTable& drives, const std::string& pdf) {
  const std::filesystem::path host = std::filesystem::absolute(pdf).lexically_normal();
  if (auto dos = drives.HostToDos(host.string())) return *dos;
  const char letter = drives.AddDriveFor(host.parent_path().string());
  return std::string(1, letter) + ":\\" + host.filename().string();
}

// Qt opens its output by name. The name given is the descriptor of the temporary file this
// program created exclusively, so what Qt opens is that very file, whatever has been put
// under the temporary's name in the directory meanwhile.
QString DescriptorName(platform::PendingFile& pending) {
  return QString("/proc/self/fd/%1").arg(pending.File().Descriptor());
}

// A PDF that was cut off lacks its trailer; a full disk is the usual reason.
bool PdfComplete(platform::PendingFile& pending) {
  const std::string self = "/proc/self/fd/" + std::to_string(pending.File().Descriptor());
  std::ifstream in(self, std::ios::binary | std::ios::ate);
  const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
  std::string tail(static_cast<size_t>(std::min<std::streamoff>(size, 32)), '\0');
  in.seekg(size - static_cast<std::streamoff>(tail.size()));
  in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
  return size > 0 && tail.find("%%EOF") != std::string::npos;
}

bool DiskFull(const std::string& pdf) {
  struct statvfs disk;
  const std::filesystem::path dir = std::filesystem::absolute(pdf).parent_path();
  return ::statvfs(dir.c_str(), &disk) == 0 && disk.f_bavail * disk.f_frsize < 65536;
}

// The temporary's name still names the file written: nobody swapped another file (or a
// link) in under it, which the rename would otherwise put in the PDF's place.
bool StillInPlace(const platform::DriveTable& drives, platform::PendingFile& pending) {
  struct stat named, written;
  return ::lstat(drives.DosToHost(pending.TemporaryPath()).c_str(), &named) == 0 &&
         ::fstat(pending.File().Descriptor(), &written) == 0 && named.st_dev == written.st_dev &&
         named.st_ino == written.st_ino;
}

// Why the finished PDF cannot take its name; empty when it took it.
std::string CommitPdf(const platform::DriveTable& drives, platform::PendingFile& pending, const std::string& dosTarget,
                      const std::string& pdf) {
  if (!PdfComplete(pending)) return DiskFull(pdf) ? std::strerror(ENOSPC) : "the PDF was not written to its end";
  if (!StillInPlace(drives, pending)) return "its temporary file was replaced by another one";
  try {
    pending.CommitReplace(dosTarget);
  } catch (const platform::FileError& error) {
    return error.what();
  }
  return "";
}

int PrintToPdf(RunContext& run, MessageStream& message, const std::string& pdf, QPrinter& printer) {
  const LoadedMessage& record = message.Record();
  std::optional<platform::PendingFile> pending;
  std::string dosTarget;
  try {
    dosTarget = PdfDosPath(run.Drives(), pdf);
    platform::RemoveAbandonedTemporaries(run.Drives(), dosTarget.substr(0, dosTarget.rfind('\\') + 1));
    pending.emplace(run.Drives(), dosTarget);
  } catch (const platform::FileError&) {
    return Fail(PathError(pdf, "Printer error: " + PdfProblem(pdf)));
  }
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(DescriptorName(*pending));
  run.SetPrinterFactory(QtPrinterFactory(printer));
  std::string problem;
  try {
    PrintTextPieces(run, record.Header.Path, MessageText(message));
  } catch (const platform::FileError& error) {
    if (error.Number() != ERR_PRINTER) return Fail(PrinterProblem(error, record, pdf));
    // The printer's own number says nothing of a file; a full disk is what it usually means.
    problem = DiskFull(pdf) ? std::strerror(ENOSPC) : PdfProblem(pdf);
  }
  if (problem.empty()) problem = CommitPdf(run.Drives(), *pending, dosTarget, pdf);
  if (!problem.empty())
    return Fail(PathError(pdf, "could not be written: " + problem + "; an old file of that name is kept"));
  return 0;
}

int PrintRecord(RunContext& run, MessageStream& message, const std::string& pdf) {
  const LoadedMessage& record = message.Record();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "quire";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QPrinter printer(QPrinter::HighResolution);
  if (!pdf.empty()) return PrintToPdf(run, message, pdf, printer);
  if (QPrinterInfo::defaultPrinter().isNull()) {
    return Fail("there is no default printer (use --pdf OUT.pdf)");
  }
  run.SetPrinterFactory(QtPrinterFactory(printer));
  try {
    PrintTextPieces(run, record.Header.Path, MessageText(message));
  } catch (const platform::FileError& error) {
    return Fail(PrinterProblem(error, record, pdf));
  }
  return 0;
}

}  // namespace

int RunPrintCommand(int argc, char** argv) {
  CommandLine line("print", kUsage);
  PrintOptions options;
  if (auto problem = ParseOptions(line, argc, argv, options)) return line.UsageError(*problem);
  RunContext run(platform::DriveTable::FromEnvironment());
  std::optional<CommandPath> path = ResolveCommandPath(run.Drives(), "print", options.file, PathUse::File);
  if (!path) return 1;
  std::string error;
  MessageStream message(run.Drives(), path->dos, options.european ? EuropeanStyle : AmericanStyle);
  return CheckLoaded(message, options.file, error) ? PrintRecord(run, message, options.pdf) : Fail(error);
}
