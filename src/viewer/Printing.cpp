/*
 * Lays out a text as words and control characters and prints it page by page on a printer surface.
 * Each copy gets its own layout state, which draws the first page frame, takes the text part by
 * part, wraps at the right margin and draws a new frame when a line would start too low. The
 * document is ended once, after the last copy. The overloads taking a run fetch a surface first
 * and then follow the same path.
 */
#include "viewer/Printing.h"

#include <string_view>
#include <utility>

#include "platform/FileError.h"
#include "platform/Operations.h"
#include "platform/SystemServices.h"
#include "util/RunContext.h"

namespace {

// One hook for the whole program, built on first use, so it can be set or read at any time during
// start-up.
std::function<void(bool)>& BusyHook() {
  static std::function<void(bool)> hook;
  return hook;
}

// Shows the busy pointer for its lifetime, so a failing printer does not leave it behind.
class BusyPointer {
 public:
  BusyPointer() { Set(true); }
  // Runs during unwinding too, so the hook must not throw here: an exception leaving a destructor
  // ends the program.
  ~BusyPointer() { Set(false); }
  BusyPointer(const BusyPointer&) = delete;
  BusyPointer& operator=(const BusyPointer&) = delete;

 private:
  static void Set(bool busy) {
    if (BusyHook()) BusyHook()(busy);
  }
};

// The running state of one job: the surface, the title, the print position and the page.
class TextPrinter {
 public:
  TextPrinter(platform::PrinterSurface& printer, const std::string& title)
      : printer_(printer), title_(title) {}

  // The text in any number of parts between Begin and End, printed as one text.
  void Begin();
  void Take(std::string_view text);
  void End();

 private:
  // Without the cast, bytes from 128 up would be negative where char is signed, and accented
  // letters would count as control characters.
  static bool IsWordChar(char c) { return static_cast<unsigned char>(c) > 32; }
  void PrintWord(const std::string& word);
  void PrintControl(char c);
  void NewLine();
  void Tab();

  platform::PrinterSurface& printer_;
  const std::string& title_;
  PrintPosition pos_;
  int page_ = 1;
  // Collecting a word (the text begins with one, possibly empty) or in the run after it.
  bool inWord_ = true;
  std::string word_;  // the word so far, which may go on in the next part
};

void TextPrinter::Begin() { pos_ = PrintPageFrame(printer_, title_, false, page_); }

// A part that ends inside a word leaves it in word_, and the next part continues it: "ab" then "c
// d" prints "abc" as one word. The word is measured only when a character that ends it arrives.
void TextPrinter::Take(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    if (inWord_) {
      size_t end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      word_.append(text.substr(i, end - i));
      i = end;
      if (i == text.size()) return;
      PrintWord(word_);
      word_.clear();
      inWord_ = false;
    }
    for (; i < text.size() && !IsWordChar(text[i]); ++i) PrintControl(text[i]);
    if (i < text.size()) inWord_ = true;
  }
}

void TextPrinter::End() {
  // The last word has no separator after it to trigger its printing.
  if (inWord_ && !word_.empty()) PrintWord(word_);
  word_.clear();
}

void TextPrinter::PrintWord(const std::string& word) {
  const int width = printer_.TextWidth(word);
  // Wrapping happens only in front of a word, which is never split; one wider than the line is
  // printed whole on a new line.
  if (pos_.x + width > printer_.PageWidth() - PRINT_RIGHT_MARGIN) NewLine();
  if (word.empty()) return;
  printer_.PrintAt(pos_.x, pos_.y, word);
  pos_.x += width;
}

void TextPrinter::PrintControl(char c) {
  switch (c) {
    case ' ':
      printer_.PrintAt(pos_.x, pos_.y, " ");
      pos_.x += printer_.TextWidth(" ");
      break;
    case '\n': NewLine(); break;
    case '\t': Tab(); break;
    default: break;  // carriage return and the other control characters print nothing
  }
}

void TextPrinter::NewLine() {
  pos_.y += printer_.TextHeight("0");
  // y is the top of the line, so one starting exactly on the limit still fits. With height 15840
  // and lines of 240, the limit is 14400 and a page holds 55 lines.
  if (pos_.y > printer_.PageHeight() - PRINT_BOTTOM_MARGIN) {
    pos_ = PrintPageFrame(printer_, title_, true, ++page_);
  } else {
    pos_.x = PRINT_LEFT_MARGIN;
  }
}

void TextPrinter::Tab() {
  const int zero = printer_.TextWidth("0");
  if (zero <= 0) return;  // a font without width has no columns
  int column = (pos_.x - PRINT_LEFT_MARGIN) / zero;
  // Moves on even from a tab stop: column 3 goes to 10, column 10 to 20.
  column += PRINT_TAB_COLUMNS - column % PRINT_TAB_COLUMNS;
  pos_.x = PRINT_LEFT_MARGIN + column * zero;
}

}  // namespace

PrintPosition PrintPageFrame(platform::PrinterSurface& printer, const std::string& title,
                             bool newPage, int pageNumber) {
  if (newPage) printer.NewPage();
  const int width = printer.PageWidth();
  const int footerY = printer.PageHeight() - PRINT_FOOTER_OFFSET;
  printer.PrintAt((width - printer.TextWidth(title)) / 2,
                  (PRINT_TOP_MARGIN - printer.TextHeight(title)) / 2, title);
  printer.PrintAt(PRINT_LEFT_MARGIN, footerY, platform::ShortDateToday());
  const std::string pageText = "Page " + std::to_string(pageNumber);
  printer.PrintAt(width - (printer.TextWidth(pageText) + PRINT_RIGHT_MARGIN), footerY, pageText);
  return PrintPosition{};
}

// started_ is initialised last because Kept() reads the other members, page_ among them.
PageRangeSurface::PageRangeSurface(platform::PrinterSurface& printer, int first, int last)
    : printer_(printer), first_(first), last_(last), started_(Kept()) {}

void PageRangeSurface::PrintAt(int x, int y, const std::string& text) {
  if (Kept()) printer_.PrintAt(x, y, text);
}

// For pages 2 to 3, the move to page 2 sends nothing, the move to 3 starts a printer page, and
// page 4 is dropped.
void PageRangeSurface::NewPage() {
  ++page_;
  if (!Kept()) return;
  if (started_) printer_.NewPage();  // the first kept page is the one the document began with
  started_ = true;
}

void PrintText(platform::PrinterSurface& printer, const std::string& title, const std::string& text) {
  PrintTextCopies(printer, title, text, 1);
}

void PrintTextCopies(platform::PrinterSurface& printer, const std::string& title, const std::string& text,
                     int copies) {
  PrintTextPieces(printer, title, [&text](const std::function<void(std::string_view)>& take) { take(text); }, copies);
}

void PrintTextPieces(platform::PrinterSurface& printer, const std::string& title, const TextPieces& text, int copies) {
  platform::OperationScope operation;
  BusyPointer busy;
  for (int copy = 0; copy < copies; ++copy) {
    if (copy > 0) printer.NewPage();
    // A fresh job per copy restarts the page numbers at 1; text must therefore deliver everything
    // again on each call.
    TextPrinter job(printer, title);
    job.Begin();
    text([&job](std::string_view part) { job.Take(part); });
    job.End();
  }
  printer.EndDoc();
}

namespace {

// Throws both without a factory and when the factory returns null.
std::unique_ptr<platform::PrinterSurface> PrinterInForce(const RunContext& run) {
  std::unique_ptr<platform::PrinterSurface> printer;
  if (run.Printers()) printer = run.Printers()();
  if (!printer) throw platform::FileError(ERR_PRINTER, "Printer error");
  return printer;
}

}  // namespace

void PrintText(const RunContext& run, const std::string& title, const std::string& text) {
  // The temporary owner lives until the full expression ends, so the surface outlasts the job.
  PrintText(*PrinterInForce(run), title, text);
}

void PrintTextPieces(const RunContext& run, const std::string& title, const TextPieces& text) {
  PrintTextPieces(*PrinterInForce(run), title, text, 1);
}

void SetPrintBusyHook(std::function<void(bool busy)> hook) { BusyHook() = std::move(hook); }
