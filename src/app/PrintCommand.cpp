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
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/HostCalls.h"
#include "platform/MessageBoxes.h"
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

// Loads the message; on failure sets the error text the viewer would have shown.
bool LoadForPrinting(const CommandPath& path, LoadedMessage& record, std::string& error) {
  platform::CollectingMessageBoxes boxes;
  platform::SetMessageBoxes(&boxes);
  const int16_t loaded = LoadMessage(record, path.dos);
  platform::SetMessageBoxes(nullptr);
  if (loaded != 1 || !boxes.Shown().empty()) {
    error = PathError(path.given, boxes.Shown().empty() ? "cannot be loaded" : boxes.Shown().front().text);
    return false;
  }
  if (record.Header.Kind == 0) {
    error = PathError(path.given, "not a message file");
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

// The PDF is written under a temporary name beside the target and takes the target's name
// only once it is complete: a failure keeps the old file and removes the new one.
class PendingPdf {
 public:
  explicit PendingPdf(const std::string& target) : target_(target) {
    std::filesystem::path path(target);
    const std::string base = (path.parent_path().empty() ? std::filesystem::path(".") : path.parent_path()).string() +
                             "/." + path.filename().string() + ".";
    static std::minstd_rand engine{std::random_device{}()};
    for (int attempt = 0; attempt < 100 && temporary_.empty(); ++attempt) {
      const std::string candidate = base + std::to_string(100000 + engine() % 900000);
      // Mode 0666 less the umask, as the PDF of a plain open would get.
      int fd = platform::host::Open(candidate, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && errno == EEXIST) continue;
      if (fd < 0) {
        error_ = std::strerror(errno);
        return;
      }
      platform::host::CloseUnchecked(fd);  // Qt writes the file anew by its name
      temporary_ = candidate;
    }
    if (temporary_.empty()) error_ = std::strerror(EEXIST);
  }
  ~PendingPdf() {
    if (!temporary_.empty()) platform::host::Unlink(temporary_);
  }
  PendingPdf(const PendingPdf&) = delete;
  PendingPdf& operator=(const PendingPdf&) = delete;

  const std::string& Temporary() const { return temporary_; }
  const std::string& Error() const { return error_; }

  // Checks that the PDF is whole, makes it durable and gives it its name; false with the
  // reason in Error() otherwise.
  bool Commit() {
    if (!Complete()) return false;
    int fd = platform::host::Open(temporary_, O_RDONLY | O_CLOEXEC);
    bool synced = fd >= 0 && platform::host::Fsync(fd) == 0;
    if (fd >= 0) platform::host::CloseUnchecked(fd);
    if (!synced || platform::host::Rename(temporary_, target_) != 0) return Failed(std::strerror(errno));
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
    platform::host::SyncDirectory(dir.empty() ? "." : dir.string());
  }

  std::string target_;
  std::string temporary_;
  std::string error_;
};

int PrintToPdf(const LoadedMessage& record, const std::string& pdf, QPrinter& printer) {
  PendingPdf pending(pdf);
  if (pending.Temporary().empty()) return Fail(PathError(pdf, "Printer error: " + PdfProblem(pdf)));
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromLocal8Bit(pending.Temporary().c_str()));
  SetPrinterFactory(QtPrinterFactory(printer));
  bool printed = true;
  try {
    PrintText(record.Header.Path, BuildHeaderText(record) + record.Body);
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

int PrintRecord(const LoadedMessage& record, const std::string& pdf) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "quire";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QPrinter printer(QPrinter::HighResolution);
  if (!pdf.empty()) return PrintToPdf(record, pdf, printer);
  if (QPrinterInfo::defaultPrinter().isNull()) {
    return Fail("there is no default printer (use --pdf OUT.pdf)");
  }
  SetPrinterFactory(QtPrinterFactory(printer));
  try {
    PrintText(record.Header.Path, BuildHeaderText(record) + record.Body);
  } catch (const platform::FileError& error) {
    SetPrinterFactory({});
    return Fail(PrinterProblem(error, record, pdf));
  }
  SetPrinterFactory({});
  return 0;
}

}  // namespace

int RunPrintCommand(int argc, char** argv) {
  CommandLine line("print", kUsage);
  PrintOptions options;
  if (auto problem = ParseOptions(line, argc, argv, options)) return line.UsageError(*problem);
  std::optional<CommandPath> path = ResolveCommandPath("print", options.file, PathUse::File);
  if (!path) return 1;
  SetDateStyle(options.european ? EuropeanStyle : AmericanStyle);
  LoadedMessage record;
  std::string error;
  const bool loaded = LoadForPrinting(*path, record, error);
  const int status = loaded ? PrintRecord(record, options.pdf) : Fail(error);
  return RemoveOverflowFile("print", record) ? status : 1;
}
