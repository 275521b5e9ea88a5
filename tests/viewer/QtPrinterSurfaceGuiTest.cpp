/*
 * Exercises the Qt side of printing: the code page 1252 conversion and a QtPrinterSurface over a
 * real QPrinter that writes PDF into a temporary directory. The fixture sets up the printer, and
 * most tests then choose the shared printer font before they build a surface, measure text in
 * twips and end the document. One test sends a long text through PrintText and counts the pages of
 * the PDF, and another expects construction to fail when the output file cannot be created.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <memory>

#include "platform/FileError.h"
#include "platform/PrinterSurface.h"
#include "util/RunContext.h"
#include "viewer/Printing.h"
#include "viewer/QtPrinterSurface.h"
#include "widgets/QtCodePage1252.h"

namespace {

// The surface needs a GUI application for its fonts; make one when the harness has none.
void EnsureApplication() {
  // Qt allows only one application object per process, so an existing one is used as it is.
  if (QCoreApplication::instance()) return;
  // QGuiApplication keeps references to argc and argv for its whole life, so these are static like
  // the application itself.
  static int argc = 1;
  static char name[] = "guitests_viewer";
  static char* argv[] = {name, nullptr};
  // Qt reads the platform when the application is constructed, so it has to be set first. A
  // platform chosen by the caller is kept, and offscreen lets the tests run without a display.
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  static QGuiApplication app(argc, argv);
}

// The round trip also covers the bytes to which code page 1252 assigns no character; each needs a
// character of its own to come back unchanged.
TEST(CodePage1252, EveryByteSurvivesDecodeAndEncode) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  QString text = cp1252::Decode(all);
  EXPECT_EQ(text.size(), 256);
  EXPECT_EQ(cp1252::Encode(text), all);
}

TEST(CodePage1252, MapsTheWindowsCharacters) {
  struct Case {
    std::string bytes;
    QString text;
  };
  const std::vector<Case> cases = {
      {"\x80", QString(QChar(0x20AC))},
      {"\x93quoted\x94", QString(QChar(0x201C)) + "quoted" + QChar(0x201D)},
      {"\x85", QString(QChar(0x2026))},
      {"\x9f", QString(QChar(0x0178))},
      {"caf\xe9", QString("caf") + QChar(0xE9)},
      {"\r\n\t", "\r\n\t"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(cp1252::Decode(c.bytes), c.text) << c.bytes;
    EXPECT_EQ(cp1252::Encode(c.text), c.bytes) << c.bytes;
  }
}

// U+1F600 takes two UTF-16 units in a QString, yet it must give one question mark and not two.
TEST(CodePage1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
  QString text = QString("a") + QChar(0x2713) + "b" + QString::fromUcs4(U"\U0001F600") + "c" + QChar(0x0100);
  EXPECT_EQ(cp1252::Encode(text), "a?b?c?");
}

class QtPrinterSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    ASSERT_TRUE(dir_.isValid());
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setOutputFileName(PdfPath());
    printer_->setPageSize(QPageSize(QPageSize::Letter));
    // The printer font is shared by the whole process, so TearDown puts the old one back for later
    // tests.
    savedFont_ = platform::CurrentPrinterFont();
  }
  void TearDown() override { platform::CurrentPrinterFont() = savedFont_; }

  QString PdfPath() const { return dir_.filePath("out.pdf"); }
  // Gives an empty array when the file cannot be opened, so a missing PDF fails the "%PDF" check.
  QByteArray Pdf() const {
    QFile file(PdfPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  // Declared before the printer, so it is destroyed after it, and the directory still exists while
  // the printer is torn down.
  QTemporaryDir dir_;
  std::unique_ptr<QPrinter> printer_;
  platform::PrinterFont savedFont_;
};

TEST_F(QtPrinterSurfaceTest, MeasuresThePrintableLetterPageAndTheFontInTwips) {
  platform::CurrentPrinterFont() = {"DejaVu Sans", 10.0, false, false};
  QtPrinterSurface surface(*printer_);
  // Letter is 12240 x 15840 twips; the printable area lies inside it.
  EXPECT_GT(surface.PageWidth(), 10000);
  EXPECT_LE(surface.PageWidth(), 12240);
  EXPECT_GT(surface.PageHeight(), 13000);
  EXPECT_LE(surface.PageHeight(), 15840);
  // A 10 point font: lines a little over 200 twips, "0" some 130.
  const int height = surface.TextHeight("0");
  EXPECT_GE(height, 200);
  EXPECT_LE(height, 300);
  const int zero = surface.TextWidth("0");
  EXPECT_GT(zero, 80);
  EXPECT_LT(zero, 200);
  // Widths are whole twips, so the rounding of a single zero can add up to about ten twips over
  // ten of them.
  EXPECT_NEAR(surface.TextWidth("0000000000"), 10 * zero, 10);
  EXPECT_EQ(surface.TextWidth(""), 0);
  surface.EndDoc();
}

TEST_F(QtPrinterSurfaceTest, FollowsTheSelectedPrinterFont) {
  platform::CurrentPrinterFont() = {"DejaVu Sans", 10.0, false, false};
  int small = 0;
  {
    QtPrinterSurface surface(*printer_);
    small = surface.TextHeight("0");
    surface.EndDoc();
  }
  platform::CurrentPrinterFont() = {"DejaVu Sans", 20.0, true, false};
  QtPrinterSurface surface(*printer_);
  EXPECT_NEAR(surface.TextHeight("0"), 2 * small, 10);
  surface.EndDoc();
}

TEST_F(QtPrinterSurfaceTest, WidthsAreThoseOfTheDecodedCharacters) {
  platform::CurrentPrinterFont() = {"DejaVu Sans", 10.0, false, false};
  QtPrinterSurface surface(*printer_);
  // The ellipsis byte is one wide character, not a replacement box of another width.
  EXPECT_NEAR(surface.TextWidth("\x85"), surface.TextWidth("..."), 30);
  surface.EndDoc();
}

TEST_F(QtPrinterSurfaceTest, PrintTextWritesAPdfWithOnePagePerPageFrame) {
  platform::CurrentPrinterFont() = {"DejaVu Sans", 10.0, false, false};
  int linesPerPage = 0;
  {
    QtPrinterSurface probe(*printer_);
    // Lines start at 1440 and the last may start at the page height less 1440, hence the + 1. A
    // height of 15000 with lines of 230 gives 12120 / 230 = 52, so 53 lines.
    linesPerPage = (probe.PageHeight() - 2880) / probe.TextHeight("0") + 1;
    probe.EndDoc();
  }
  ASSERT_GT(linesPerPage, 20);
  std::string text;
  // Two full pages and one line more, so a page count that is off by a single line changes the
  // total of three.
  for (int i = 0; i < 2 * linesPerPage + 1; ++i) text += "Line " + std::to_string(i) + "\r\n";
  text.resize(text.size() - 2);  // no line feed after the last line
  RunContext run;
  run.SetPrinterFactory(QtPrinterFactory(*printer_));
  PrintText(run, "C:\\CAB\\GENERAL\\A.MSG", text);
  QByteArray pdf = Pdf();
  ASSERT_TRUE(pdf.startsWith("%PDF"));
  EXPECT_TRUE(pdf.contains("/Count 3\n")) << "expected three pages";
}

TEST_F(QtPrinterSurfaceTest, ARefusingPrinterGivesPrinterError) {
  // The parent directories do not exist, so the output file cannot be created and the constructor
  // itself must throw.
  printer_->setOutputFileName(dir_.filePath("no/such/dir/out.pdf"));
  try {
    QtPrinterSurface surface(*printer_);
    FAIL() << "the printer took the job";
  } catch (const platform::FileError& e) {
    EXPECT_EQ(e.Number(), ERR_PRINTER);
  }
}

}  // namespace
