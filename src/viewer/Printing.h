#pragma once
// Printing a text as one document with a page frame: the title centred in the top band, the
// short date at the bottom left and "Page n" at the bottom right. All positions are twips
// from the origin of the page area the printer surface reports.
//
// The ways in:
// - PrintText, PrintTextCopies and PrintTextPieces with a printer surface print one document
//   on it (the copies, or the pieces of a long text, in that one document); a PageRangeSurface
//   in front of the surface keeps only the pages asked for;
// - PrintText(run, title, text) and PrintTextPieces(run, title, text) print on the run's
//   printer in force: a fresh surface from the factory of RunContext::SetPrinterFactory, one
//   per call, so every call is its own print job (`quire print` prints this way; tests
//   install a factory that records).
//   Without a factory they throw FileError 482 "Printer error".
// While a job runs the busy hook is called with true, and with false when it ends (also when
// the printer fails); the GUI sets the hourglass there.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/PrinterSurface.h"

class RunContext;

inline constexpr int PRINT_LEFT_MARGIN = 720;
inline constexpr int PRINT_RIGHT_MARGIN = 720;
inline constexpr int PRINT_TOP_MARGIN = 1440;
inline constexpr int PRINT_BOTTOM_MARGIN = 1440;
inline constexpr int PRINT_FOOTER_OFFSET = 720;  // footer line at H - 720
inline constexpr int PRINT_TAB_COLUMNS = 10;
inline constexpr int ERR_PRINTER = 482;

struct PrintPosition {
  int x = PRINT_LEFT_MARGIN;
  int y = PRINT_TOP_MARGIN;
};

// Ends the current page first when newPage is set, prints the title and the footer with
// pageNumber, and returns the start of the body (720, 1440).
PrintPosition PrintPageFrame(platform::PrinterSurface& printer, const std::string& title,
                             bool newPage, int pageNumber);

// Prints text (bytes of code page 1252) as one complete document, pages numbered from 1,
// and ends the document. Printer errors pass to the caller.
void PrintText(platform::PrinterSurface& printer, const std::string& title, const std::string& text);

// Pages first to last (1-based) of what is printed on it reach the printer; the others are
// laid out the same way and dropped, so the pages kept look as in the whole document.
class PageRangeSurface : public platform::PrinterSurface {
 public:
  PageRangeSurface(platform::PrinterSurface& printer, int first, int last);
  int PageWidth() const override { return printer_.PageWidth(); }
  int PageHeight() const override { return printer_.PageHeight(); }
  int TextWidth(const std::string& text) const override { return printer_.TextWidth(text); }
  int TextHeight(const std::string& text) const override { return printer_.TextHeight(text); }
  void PrintAt(int x, int y, const std::string& text) override;
  void NewPage() override;
  void EndDoc() override { printer_.EndDoc(); }

 private:
  bool Kept() const { return page_ >= first_ && page_ <= last_; }

  platform::PrinterSurface& printer_;
  int first_, last_;
  int page_ = 1;
  bool started_ = false;  // a kept page is on the printer
};
// copies of the text in that one document, each from a new page with its own pages numbered
// from 1, as separate jobs would print them. One document, so that a printer that writes a
// file (a PDF) keeps every copy instead of the last one.
void PrintTextCopies(platform::PrinterSurface& printer, const std::string& title, const std::string& text,
                     int copies);

// A text given in parts from its start each time it is called, so that a long text is printed
// without being held whole: the parts are printed as their joined text would be.
using TextPieces = std::function<void(const std::function<void(std::string_view)>& take)>;
void PrintTextPieces(platform::PrinterSurface& printer, const std::string& title, const TextPieces& text,
                     int copies = 1);

// On the run's printer in force (RunContext::Printers); FileError "Printer error" without one.
void PrintText(const RunContext& run, const std::string& title, const std::string& text);
void PrintTextPieces(const RunContext& run, const std::string& title, const TextPieces& text);

// Busy pointer around a job: called with true before the first page, false after the end.
void SetPrintBusyHook(std::function<void(bool busy)> hook);  // empty: none
