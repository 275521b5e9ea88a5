/*
 * Draws on a QPrinter through a QPainter, converting between twips and device units by the
 * printer's resolution. A surface covers one document: the constructor begins it, EndDoc ends it
 * and reports failure, and the destructor ends what a failed job left open.
 */
#include "viewer/QtPrinterSurface.h"

#include <QPrinter>
#include <cmath>

#include "platform/FileError.h"
#include "viewer/Printing.h"
#include "widgets/QtCodePage1252.h"

namespace {
constexpr double kTwipsPerInch = 1440.0;

[[noreturn]] void ThrowPrinterError() { throw platform::FileError(ERR_PRINTER, "Printer error"); }
}  // namespace

QtPrinterSurface::QtPrinterSurface(QPrinter& printer) : printer_(printer) {
  if (!painter_.begin(&printer_)) ThrowPrinterError();
  // Must be set before ToTwips is used below; the fallback keeps the divisor above zero.
  resolution_ = printer_.resolution() > 0 ? printer_.resolution() : 72.0;
  const QRectF page = printer_.pageRect(QPrinter::DevicePixel);
  pageWidth_ = ToTwips(page.width());
  pageHeight_ = ToTwips(page.height());
  painter_.setFont(FontOf(platform::CurrentPrinterFont()));
  // Measured for the printer rather than the screen, so that wrapping matches what is drawn.
  metrics_.emplace(painter_.font(), &printer_);
  painter_.setPen(Qt::black);
}

QtPrinterSurface::~QtPrinterSurface() {
  if (painter_.isActive()) painter_.end();
}

QFont QtPrinterSurface::FontOf(const platform::PrinterFont& font) {
  QFont result(QString::fromStdString(font.name));
  if (font.size > 0) result.setPointSizeF(font.size);
  result.setBold(font.bold);
  result.setItalic(font.italic);
  return result;
}

double QtPrinterSurface::ToDevice(int twips) const { return twips * resolution_ / kTwipsPerInch; }

// At 600 units per inch, 100 units become 240 twips.
int QtPrinterSurface::ToTwips(double device) const {
  return static_cast<int>(std::lround(device * kTwipsPerInch / resolution_));
}

int QtPrinterSurface::TextWidth(const std::string& text) const {
  return ToTwips(metrics_->horizontalAdvance(cp1252::Decode(text)));
}

// Ignores the text, so all lines are equally high.
int QtPrinterSurface::TextHeight(const std::string&) const {
  return ToTwips(metrics_->lineSpacing());
}

void QtPrinterSurface::PrintAt(int x, int y, const std::string& text) {
  // y is the top of the line, but drawText expects the baseline, hence the added ascent.
  painter_.drawText(QPointF(ToDevice(x), ToDevice(y) + metrics_->ascent()), cp1252::Decode(text));
}

void QtPrinterSurface::NewPage() {
  if (!printer_.newPage()) ThrowPrinterError();
}

void QtPrinterSurface::EndDoc() {
  // A second call does nothing, as the painter is no longer active.
  if (painter_.isActive() && !painter_.end()) ThrowPrinterError();
}

void PrintCopiesOn(QPrinter& printer, const std::string& title, const std::string& text, int copies,
                   const std::function<void(bool busy)>& busy, int firstPage, int lastPage) {
  const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || !printer.outputFileName().isEmpty();
  // 0, 0 or a last page before the first counts as no range.
  const bool ranged = firstPage > 0 && lastPage >= firstPage;
  if (toFile && !ranged) {
    QtPrinterSurface surface(printer);
    PrintTextCopies(surface, title, text, copies, busy);
    return;
  }
  // One job per copy; a file written again holds one copy of the range.
  for (int copy = 0; copy < (toFile ? 1 : copies); ++copy) {
    // Made inside the loop so that the painter is released before the next copy begins on the same
    // printer.
    QtPrinterSurface surface(printer);
    if (!ranged) {
      PrintText(surface, title, text, busy);
      continue;
    }
    PageRangeSurface pages(surface, firstPage, lastPage);
    PrintText(pages, title, text, busy);
  }
}

std::function<std::unique_ptr<platform::PrinterSurface>()> QtPrinterFactory(QPrinter& printer) {
  // Holds only a reference: the printer must outlive the factory and its surfaces.
  return [&printer]() -> std::unique_ptr<platform::PrinterSurface> {
    return std::make_unique<QtPrinterSurface>(printer);
  };
}
