#pragma once
// A printer surface for tests: a fixed-width font (every character kCharWidth twips wide,
// every line kLineHeight high) on a page of settable size, recording every text it prints
// with its position and page, and every new page and end of document.
#include <memory>
#include <string>
#include <vector>

#include "platform/PrinterSurface.h"
#include "util/RunContext.h"

struct PrintedText {
  int x = 0;
  int y = 0;
  std::string text;
  int page = 1;  // 1 for the first page of the job
  bool operator==(const PrintedText&) const = default;
};

// What one print job left on the surface.
struct PrintJobRecord {
  std::vector<PrintedText> texts;
  int newPages = 0;
  int endDocs = 0;
  bool printedAfterEnd = false;  // PrintAt or NewPage after EndDoc

  int Pages() const { return newPages + 1; }
  std::vector<PrintedText> OnPage(int page) const;
  // The texts of the page body (between the top and bottom margins of a page of height h).
  std::vector<PrintedText> Body(int pageHeight) const;
};

class RecordingPrinterSurface : public platform::PrinterSurface {
 public:
  static constexpr int kCharWidth = 120;
  static constexpr int kLineHeight = 240;

  RecordingPrinterSurface(int width = 12240, int height = 15840,
                          std::shared_ptr<PrintJobRecord> record = nullptr);

  int PageWidth() const override { return width_; }
  int PageHeight() const override { return height_; }
  int TextWidth(const std::string& text) const override;
  int TextHeight(const std::string& text) const override;
  void PrintAt(int x, int y, const std::string& text) override;
  void NewPage() override;
  void EndDoc() override;

  void SetPageSize(int width, int height);
  const PrintJobRecord& Record() const { return *record_; }

 private:
  int width_;
  int height_;
  std::shared_ptr<PrintJobRecord> record_;
};

// Installs a printer factory in the run that makes a recording surface per job, and removes it
// again.
class RecordingPrinters {
 public:
  explicit RecordingPrinters(RunContext& run, int width = 12240, int height = 15840);
  ~RecordingPrinters();
  RecordingPrinters(const RecordingPrinters&) = delete;
  RecordingPrinters& operator=(const RecordingPrinters&) = delete;

  const std::vector<std::shared_ptr<PrintJobRecord>>& Jobs() const { return jobs_; }
  // The text of a job's body as printed, lines joined by "\n" (tests of what was printed).
  static std::string BodyText(const PrintJobRecord& job, int pageHeight);

 private:
  RunContext& run_;
  std::vector<std::shared_ptr<PrintJobRecord>> jobs_;
};
