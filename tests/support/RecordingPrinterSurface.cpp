/*
 * Stands in for a printer by logging calls instead of drawing. RecordingPrinters installs a
 * factory that gives each job a new record, held both by the surface and by the jobs list, so a
 * test can read it after the surface is gone.
 */
#include "support/RecordingPrinterSurface.h"

#include <utility>

#include "viewer/Printing.h"

std::vector<PrintedText> PrintJobRecord::OnPage(int page) const {
  std::vector<PrintedText> result;
  for (const auto& t : texts)
    if (t.page == page) result.push_back(t);
  return result;
}

std::vector<PrintedText> PrintJobRecord::Body(int pageHeight) const {
  std::vector<PrintedText> result;
  // On a page 15840 high this keeps y from 1440 to 15119.
  for (const auto& t : texts)
    if (t.y >= 1440 && t.y < pageHeight - 720) result.push_back(t);
  return result;
}

RecordingPrinterSurface::RecordingPrinterSurface(int width, int height,
                                                 std::shared_ptr<PrintJobRecord> record)
    : width_(width), height_(height),
      record_(record ? std::move(record) : std::make_shared<PrintJobRecord>()) {}

int RecordingPrinterSurface::TextWidth(const std::string& text) const {
  return static_cast<int>(text.size()) * kCharWidth;
}

int RecordingPrinterSurface::TextHeight(const std::string&) const { return kLineHeight; }

void RecordingPrinterSurface::PrintAt(int x, int y, const std::string& text) {
  if (record_->endDocs > 0) record_->printedAfterEnd = true;
  record_->texts.push_back({x, y, text, record_->newPages + 1});
}

void RecordingPrinterSurface::NewPage() {
  if (record_->endDocs > 0) record_->printedAfterEnd = true;
  ++record_->newPages;
}

void RecordingPrinterSurface::EndDoc() { ++record_->endDocs; }

void RecordingPrinterSurface::SetPageSize(int width, int height) {
  width_ = width;
  height_ = height;
}

RecordingPrinters::RecordingPrinters(RunContext& run, int width, int height) : run_(run) {
  run_.SetPrinterFactory([this, width, height] {
    auto record = std::make_shared<PrintJobRecord>();
    jobs_.push_back(record);
    return std::make_unique<RecordingPrinterSurface>(width, height, record);
  });
}

// The factory captures this, so it must not outlive the object; run must still exist here.
RecordingPrinters::~RecordingPrinters() { run_.SetPrinterFactory({}); }

std::string RecordingPrinters::BodyText(const PrintJobRecord& job, int pageHeight) {
  std::string text;
  int page = 0, y = -1;
  for (const auto& t : job.Body(pageHeight)) {
    // Page 0 means nothing has been added yet. Texts at y 1440, 1440 and 1680 give "AB\nC": the
    // same height joins without a separator, in printing order.
    if (page != 0 && (t.page != page || t.y != y)) text += "\n";
    page = t.page;
    y = t.y;
    text += t.text;
  }
  return text;
}
