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
#include <string>

#include "app/CommandError.h"
#include "app/CommandOutput.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageStream.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "viewer/Printing.h"
#include "viewer/QtPrinterSurface.h"

namespace {

struct PrintOptions {
  bool european = false;
  std::string pdf;
  std::string file;
};

int Fail(const std::string& text, int status = 1) {
  std::fprintf(stderr, "quire print: %s\n", text.c_str());
  return status;
}

std::optional<PrintOptions> ParseOptions(int argc, char** argv) {
  PrintOptions options;
  for (int i = 0; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--european") {
      options.european = true;
    } else if (arg == "--pdf" && i + 1 < argc) {
      options.pdf = argv[++i];
    } else if (arg.empty() || arg[0] == '-' || !options.file.empty()) {
      return std::nullopt;
    } else {
      options.file = arg;
    }
  }
  if (options.file.empty()) return std::nullopt;
  return options;
}

// The message's DOS path; on failure sets the error text.
std::optional<std::string> DosPathOf(const std::string& hostFile, std::string& error) {
  auto dos = platform::HostToDos(std::filesystem::absolute(hostFile).lexically_normal().string());
  if (!dos) error = PathError(hostFile, "does not lie on any drive of QUIRE_DRIVES");
  return dos;
}

// The header text block and the whole text, read as a stream; a read error on the way is
// thrown as the FileError it is.
TextPieces MessageText(MessageStream& message) {
  return [&message](const std::function<void(std::string_view)>& take) {
    take(BuildHeaderText(message.Record()));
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
  std::error_code error;
  const auto status = std::filesystem::status(directory, error);
  if (!std::filesystem::exists(status)) return "the directory " + directory.string() + " does not exist";
  if (!std::filesystem::is_directory(status)) return directory.string() + " is not a directory";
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

// The PDF is written under a temporary name beside the target and takes the target's name
// only once it is complete: a failure keeps the old file and removes the new one.
class PendingPdf {
 public:
  explicit PendingPdf(const std::string& target) : target_(target) {
    std::filesystem::path path(target);
    std::string pattern = (path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path()).string() +
                          "/." + path.filename().string() + ".XXXXXX";
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
      error_ = std::strerror(errno);
      return;
    }
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    ::close(fd);
    temporary_ = pattern;
  }
  ~PendingPdf() {
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
  }
  PendingPdf(const PendingPdf&) = delete;
  PendingPdf& operator=(const PendingPdf&) = delete;

  const std::string& Temporary() const { return temporary_; }
  const std::string& Error() const { return error_; }

  // Checks that the PDF is whole, makes it durable and gives it its name; false with the
  // reason in Error() otherwise.
  bool Commit() {
    if (!Complete()) return false;
    int fd = ::open(temporary_.c_str(), O_RDONLY | O_CLOEXEC);
    bool synced = fd >= 0 && ::fsync(fd) == 0;
    if (fd >= 0) ::close(fd);
    if (!synced || ::rename(temporary_.c_str(), target_.c_str()) != 0) return Failed(std::strerror(errno));
    temporary_.clear();
    SyncDirectory();
    return true;
  }

  bool Failed(const std::string& reason) {
    if (error_.empty()) error_ = reason;
    return false;
  }

 private:
  // A PDF that was cut off lacks its trailer; a full disk is the usual reason.
  bool Complete() {
    std::ifstream in(temporary_, std::ios::binary | std::ios::ate);
    const std::streamoff size = in ? static_cast<std::streamoff>(in.tellg()) : 0;
    std::string tail(static_cast<size_t>(std::min<std::streamoff>(size, 32)), '\0');
    in.seekg(size - static_cast<std::streamoff>(tail.size()));
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    if (size > 0 && tail.find("%%EOF") != std::string::npos) return true;
    return Failed(DiskFull() ? std::strerror(ENOSPC) : "the PDF was not written to its end");
  }

 public:
  bool DiskFull() const {
    struct statvfs disk;
    return ::statvfs(temporary_.c_str(), &disk) == 0 && disk.f_bavail * disk.f_frsize < 65536;
  }

 private:
  void SyncDirectory() const {
    std::filesystem::path dir = std::filesystem::path(target_).parent_path();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
  }

  std::string target_;
  std::string temporary_;
  std::string error_;
};

int PrintToPdf(MessageStream& message, const std::string& pdf, QPrinter& printer) {
  const LoadedMessage& record = message.Record();
  PendingPdf pending(pdf);
  if (pending.Temporary().empty()) return Fail(PathError(pdf, "Printer error: " + PdfProblem(pdf)));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(pending.Temporary().c_str()));
  SetPrinterFactory(QtPrinterFactory(printer));
  bool printed = true;
  try {
    PrintTextPieces(record.Header.Path, MessageText(message));
  } catch (const platform::FileError& error) {
    SetPrinterFactory({});
    if (error.Number() != ERR_PRINTER) return Fail(PrinterProblem(error, record, pdf));
    // The printer's own number says nothing of a file; a full disk is what it usually means.
    printed = pending.Failed(pending.DiskFull() ? std::strerror(ENOSPC) : PdfProblem(pdf));
  }
  SetPrinterFactory({});
  if (!printed || !pending.Commit())
    return Fail(PathError(pdf, "could not be written: " + pending.Error() + "; an old file of that name is kept"));
  return 0;
}

int PrintRecord(MessageStream& message, const std::string& pdf) {
  const LoadedMessage& record = message.Record();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "quire";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QPrinter printer(QPrinter::HighResolution);
  if (!pdf.empty()) return PrintToPdf(message, pdf, printer);
  if (QPrinterInfo::defaultPrinter().isNull()) {
    return Fail("there is no default printer (use --pdf OUT.pdf)");
  }
  SetPrinterFactory(QtPrinterFactory(printer));
  try {
    PrintTextPieces(record.Header.Path, MessageText(message));
  } catch (const platform::FileError& error) {
    SetPrinterFactory({});
    return Fail(PrinterProblem(error, record, pdf));
  }
  SetPrinterFactory({});
  return 0;
}

}  // namespace

int RunPrintCommand(int argc, char** argv) {
  const auto options = ParseOptions(argc, argv);
  if (!options) return Fail("usage: quire print [--european] [--pdf OUT.pdf] FILE", 2);
  SetDateStyle(options->european ? EuropeanStyle : AmericanStyle);
  std::string error;
  const std::optional<std::string> dos = DosPathOf(options->file, error);
  if (!dos) return Fail(error);
  MessageStream message(*dos);
  return CheckLoaded(message, options->file, error) ? PrintRecord(message, options->pdf) : Fail(error);
}
