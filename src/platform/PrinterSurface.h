#pragma once
// The printer as the printing routines see it: a page measured in twips (1440 per inch),
// text measured in the current font, text placed at a position.
#include <string>

namespace platform {

struct PrinterFont {
  std::string name = "Helvetica";
  double size = 10.0;  // points
  bool bold = false;
  bool italic = false;
};

// The printer's font: chosen with Select Font, used by every print job.
PrinterFont& CurrentPrinterFont();

class PrinterSurface {
 public:
  virtual ~PrinterSurface() = default;
  virtual int PageWidth() const = 0;   // W, twips
  virtual int PageHeight() const = 0;  // H, twips
  virtual int TextWidth(const std::string& text) const = 0;
  virtual int TextHeight(const std::string& text) const = 0;  // also the line advance
  virtual void PrintAt(int x, int y, const std::string& text) = 0;  // top-left of the text
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
};

}  // namespace platform
