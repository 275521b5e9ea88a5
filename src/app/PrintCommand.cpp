// quire print [--european] [--pdf OUT.pdf] FILE: prints one message as the viewer's Print
// button does with no selection and one copy.
#include <QApplication>
#include <QPrinter>
#include <QPrinterInfo>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "app/CommandError.h"
#include "app/Commands.h"
#include "cabinet/DateStamps.h"
#include "cabinet/MessageFile.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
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

// Loads the message; on failure sets the error text the viewer would have shown.
bool LoadForPrinting(const std::string& hostFile, LoadedMessage& record, std::string& error) {
  const auto dos = platform::HostToDos(std::filesystem::absolute(hostFile).lexically_normal().string());
  if (!dos) {
    error = PathError(hostFile, "does not lie on any drive of QUIRE_DRIVES");
    return false;
  }
  platform::CollectingMessageBoxes boxes;
  platform::SetMessageBoxes(&boxes);
  const int16_t loaded = LoadMessage(record, *dos);
  platform::SetMessageBoxes(nullptr);
  if (loaded != 1 || !boxes.Shown().empty()) {
    error = PathError(hostFile, boxes.Shown().empty() ? "cannot be loaded" : boxes.Shown().front().text);
    return false;
  }
  if (record.Header.Kind == 0) {
    error = PathError(hostFile, "not a message file");
    return false;
  }
  return true;
}

// The overflow file is removed at the end of a GUI run; a command has to do it itself.
void RemoveOverflowFile(const LoadedMessage& record) {
  if (record.Overflowed != 1 || record.OverflowFile.empty()) return;
  try {
    platform::DeleteFile(record.OverflowFile);
  } catch (const platform::FileError&) {
  }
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

int PrintRecord(const LoadedMessage& record, const std::string& pdf) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  int argc = 1;
  char name[] = "quire";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QPrinter printer(QPrinter::HighResolution);
  if (!pdf.empty()) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromLocal8Bit(pdf.c_str()));
  } else if (QPrinterInfo::defaultPrinter().isNull()) {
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
  const auto options = ParseOptions(argc, argv);
  if (!options) return Fail("usage: quire print [--european] [--pdf OUT.pdf] FILE", 2);
  SetDateStyle(options->european ? EuropeanStyle : AmericanStyle);
  LoadedMessage record;
  std::string error;
  const bool loaded = LoadForPrinting(options->file, record, error);
  const int status = loaded ? PrintRecord(record, options->pdf) : Fail(error);
  RemoveOverflowFile(record);
  return status;
}
