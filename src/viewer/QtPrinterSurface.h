#pragma once
// The printer surface on a QPainter over a QPrinter: a real printer or, with
// QPrinter::PdfFormat, a PDF file. The page is the printer's printable area; twips become
// device units by the printer's resolution. The font is CurrentPrinterFont() at the time the
// surface is made. Texts are bytes of code page 1252.
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <functional>
#include <memory>
#include <optional>

#include "platform/PrinterSurface.h"

class QPrinter;

class QtPrinterSurface : public platform::PrinterSurface {
 public:
  // Starts the document; throws FileError 482 "Printer error" when the printer refuses.
  explicit QtPrinterSurface(QPrinter& printer);
  ~QtPrinterSurface() override;
  QtPrinterSurface(const QtPrinterSurface&) = delete;
  QtPrinterSurface& operator=(const QtPrinterSurface&) = delete;

  int PageWidth() const override { return pageWidth_; }
  int PageHeight() const override { return pageHeight_; }
  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string& text) const override;
  void PrintAt(int x, int y, const std::string& text) override;
  void NewPage() override;
  void EndDoc() override;

  // The QFont of a printer font (typeface, size in points, bold, italic).
  static QFont FontOf(const platform::PrinterFont& font);

 private:
  double ToDevice(int twips) const;
  int ToTwips(double device) const;

  QPrinter& printer_;
  QPainter painter_;
  double resolution_ = 72.0;  // device units per inch
  std::optional<QFontMetricsF> metrics_;  // of the font on this printer
  int pageWidth_ = 0;
  int pageHeight_ = 0;
};

// Prints copies of a text on printer: one job per copy, as a printer takes them, or, when the
// printer writes a file (a PDF), every copy in the one document, which each further job
// would overwrite.
// With a page range (first and last from 1; 0, 0 for all) only those pages are printed. busy
// is told of each job (the run's hook, RunContext::PrintBusy).
void PrintCopiesOn(QPrinter& printer, const std::string& title, const std::string& text, int copies,
                   const std::function<void(bool busy)>& busy, int firstPage = 0, int lastPage = 0);

// A printer factory for PrintText over one QPrinter: every job begins a new document on it.
std::function<std::unique_ptr<platform::PrinterSurface>()> QtPrinterFactory(QPrinter& printer);
