#include "viewer/FileViewForm.h"

#include <QAction>
#include <QApplication>
#include <QInputDialog>
#include <QTextCursor>
#include <QTextDocument>
#include <QCloseEvent>
#include <QClipboard>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <algorithm>
#include <filesystem>
#include <new>
#include <stdexcept>

#include "cabinet/MessageKinds.h"
#include "cabinet/MessageText.h"
#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/PendingFile.h"
#include "util/RunContext.h"
#include "viewer/Printing.h"
#include "viewer/QtPrinterSurface.h"
#include "viewer/ViewerOutput.h"
#include "viewer/ViewerPanel.h"
#include "widgets/Frame.h"
#include "widgets/QtCodePage1252.h"
#include "widgets/QtElidedText.h"
#include "widgets/QtModal.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUtf8.h"
#include "widgets/QtWindowPlaces.h"

std::function<QString()> FileViewForm::SaveFileNameHook;
std::function<FileViewForm::PrintChoice()> FileViewForm::PrintDialogHook;

namespace {

constexpr int kWidthTwips = 7700;  // the window's frame
constexpr int kHeightTwips = 4560;
constexpr int kButtonTop = 3720, kButtonHeight = 315;
constexpr int kTooLongTop = 3780, kTooLongHeight = 255;
constexpr int kTextTop = 1080;
const char* const kOverwriteQuestion = "File already exists. Overwrite?";

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& text, int left, int top, int width,
                  int height) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);  // a subject like "<b>" is text, not markup
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  design::Place(label, left, top, width, height);
  return label;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, int left, int width) {
  auto* button = new QPushButton(caption, parent);
  button->setObjectName(name);
  design::Place(button, left, kButtonTop, width, kButtonHeight);
  return button;
}

// Every kind's name, as the type box shows it.
QStringList KindNames() {
  QStringList names;
  for (int16_t kind = 0; kind <= 13; ++kind) names << QString::fromStdString(KindName(kind));
  return names;
}

// Text of the box as bytes: blocks are separated by CR LF, whatever line end made them.
std::string TextBytes(QString text) {
  text.replace(QChar::ParagraphSeparator, QStringLiteral("\r\n"));
  text.replace(QChar::LineSeparator, QStringLiteral("\r\n"));
  return cp1252::Encode(text);
}

std::string ErrorText(const std::exception& error) {
  if (dynamic_cast<const std::bad_alloc*>(&error)) return platform::ErrorText(platform::ERR_OUT_OF_MEMORY);
  return error.what();
}

int ErrorNumber(const std::exception& error) {
  if (const auto* fileError = dynamic_cast<const platform::FileError*>(&error)) return fileError->Number();
  if (dynamic_cast<const std::bad_alloc*>(&error)) return platform::ERR_OUT_OF_MEMORY;
  return 5;  // "Illegal function call", the runtime's number for anything else
}

void ShowErrorNumber(const std::exception& error, platform::MessageBoxes& boxes) {
  platform::MsgBox(boxes, std::to_string(ErrorNumber(error)));
}

// The DOS path of a host path the save dialog gave: the dialog may browse anywhere, and a
// directory on no drive becomes a drive of its own (of the run's table).
std::string DosPathOf(platform::DriveTable& drives, const QString& hostPath) {
  const std::string host = utf8::Encode(hostPath);
  if (const auto dos = drives.HostToDos(host)) return *dos;
  const std::filesystem::path path(host);
  const char letter = drives.AddDriveFor(path.parent_path().string());
  const auto dos = drives.HostToDos(host);
  if (!dos) return std::string(1, letter) + ":\\" + path.filename().string();
  return *dos;
}

// The number, as the viewer shows its errors, and under it the path and what went wrong.
void ShowSaveError(const std::exception& error, const QString& hostPath, platform::MessageBoxes& boxes) {
  platform::MsgBoxWithDetail(boxes, std::to_string(ErrorNumber(error)),
                             "Could not save " + utf8::Encode(hostPath) + ": " + ErrorText(error) + ".");
}

// A new child's whole frame inside the area's visible part, its title bar and close button
// within reach: moved back in, and made smaller where the area is smaller than the child.
void KeepInsideArea(QMdiSubWindow& sub) {
  QMdiArea* area = sub.mdiArea();
  if (!area || sub.isMaximized() || sub.isMinimized()) return;
  const QRect visible = area->viewport()->rect();
  QRect rect(sub.pos(), sub.size().boundedTo(visible.size()));
  if (rect.right() > visible.right()) rect.moveRight(visible.right());
  if (rect.bottom() > visible.bottom()) rect.moveBottom(visible.bottom());
  rect.moveTopLeft(QPoint(std::max(rect.left(), 0), std::max(rect.top(), 0)));
  if (rect != sub.geometry()) sub.setGeometry(rect);
}

class BusyCursor {
 public:
  BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace

FileViewForm::FileViewForm(Frame& frame, RunContext& run, const std::string& dosPath, QWidget* parent)
    : QWidget(parent), frame_(frame), run_(run) {
  setObjectName("FileViewForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setMouseTracking(true);
  // The design places the controls and gives them the room their captions need; the heights
  // and the text's width follow the window's own resize rule, which has no least size.
  auto* layout = new DesignLayout(this, QSize(7575, kButtonTop + kButtonHeight + 60));
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->OnPlaced([this] { ApplyResizeRule(); });
  resize(twips::Size(kWidthTwips, kHeightTwips));
  BuildPanel();
  BuildText();
  BuildButtons();
  BuildKeys();
  LoadFile(dosPath);
}

// A viewer that went without a close (its frame deleted it) still takes its overflow file along.
FileViewForm::~FileViewForm() { DropOverflowFile(); }

// Every close, the frame's end included, passes here: the overflow file served this window only.
// Closing many windows at once (Exit, Close All Viewers) asks first for edited text.
void FileViewForm::closeEvent(QCloseEvent* event) {
  if (frame_.ClosingChildren() && !MayDropEdits()) {
    event->ignore();
    return;
  }
  DropOverflowFile();
  // The next viewer opens at the size the user gave this one.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && sized_ && !sub->isMinimized() && !sub->isMaximized())
    places::WriteSize(places::kViewerSize, sub->size());
  QWidget::closeEvent(event);
}

bool FileViewForm::MayDropEdits() {
  if (!messageText_->document()->isModified()) return true;
  const std::string question = "The text of " + record_.Header.Path +
                               " was changed in its viewer, and the changes are lost when it closes. Close it anyway?";
  return platform::MsgBox(run_.Boxes(), question, platform::Buttons::YesNo, platform::Icon::Exclamation) == platform::Answer::Yes;
}

void FileViewForm::DropOverflowFile() {
  if (record_.Overflowed != 1 || record_.OverflowFile.empty()) return;
  const std::string path = record_.OverflowFile;
  record_.OverflowFile.clear();
  record_.Overflowed = 0;
  try {
    if (platform::FileExists(run_.Drives(), path)) platform::DeleteFile(run_.Drives(), path);
  } catch (const platform::FileError& error) {
    platform::MsgBox(run_.Boxes(), platform::LeftoverText(path, error));
  }
}

FileViewForm* FileViewForm::Open(Frame& frame, RunContext& run) { return Open(frame, run, run.TakeViewFileName()); }

// Sized before it is shown: the area places it (or maximizes it, when the active child is
// maximized) at that size, and Restore gives it back.
FileViewForm* FileViewForm::Open(Frame& frame, RunContext& run, const std::string& dosPath) {
  auto* viewer = new FileViewForm(frame, run, dosPath);
  if (viewer->IsClosing()) {
    delete viewer;
    return nullptr;
  }
  QMdiSubWindow* sub = frame.AddChild(viewer);
  viewer->layout()->activate();
  // As wide as its panel needs (long texts at a large font), the design size the least.
  const int panelRight = viewer->headerPanel_->geometry().right() + twips::ToPixelsX(185);
  sub->resize(places::ReadSize(places::kViewerSize)
                  .value_or(twips::Size(kWidthTwips, kHeightTwips).expandedTo(QSize(panelRight, 0))));
  viewer->sized_ = true;
  sub->show();
  KeepInsideArea(*sub);
  return viewer;
}

// --- the controls ---

void FileViewForm::BuildPanel() {
  headerPanel_ = new QFrame(this);
  headerPanel_->setObjectName("Panel3D1");
  headerPanel_->setFrameStyle(QFrame::Panel | QFrame::Raised);
  headerPanel_->setLineWidth(2);
  design::Place(headerPanel_, 60, 60, 7455, 915);
  MakeLabel(headerPanel_, "Label3", "Subject:", 60, 60, 615, 195);
  subjectBox_ = MakeLabel(headerPanel_, "SubjectBox", "", 720, 60, 5955, 195);
  MakeLabel(headerPanel_, "Label4", "Type:", 60, 360, 435, 195);
  typeBox_ = MakeLabel(headerPanel_, "TypeBox", "", 540, 360, 1815, 195);
  MakeLabel(headerPanel_, "Label6", "Date/Time:", 2460, 360, 915, 195);
  dateBox_ = MakeLabel(headerPanel_, "DateBox", "", 3420, 360, 1995, 195);
  forumLabel_ = MakeLabel(headerPanel_, "ForumLabel", "Forum:", 5460, 360, 615, 195);
  forumBox_ = MakeLabel(headerPanel_, "ForumBox", "", 6120, 360, 1275, 195);
  fromLabel_ = MakeLabel(headerPanel_, "FromLabel", "From:", 60, 660, 855, 195);
  fromBox_ = MakeLabel(headerPanel_, "FromBox", "", 960, 660, 1815, 195);
  toLabel_ = MakeLabel(headerPanel_, "ToLabel", "To:", 2820, 660, 735, 195);
  toBox_ = MakeLabel(headerPanel_, "ToBox", "", 3600, 660, 1755, 195);
  sectionLabel_ = MakeLabel(headerPanel_, "SectionLabel", "Section:", 5460, 660, 615, 195);
  sectionBox_ = MakeLabel(headerPanel_, "SectionBox", "", 6120, 660, 1275, 195);
  DesignLayout* layout = design::LayoutOf(headerPanel_);
  for (QLabel* box : ValueBoxes()) layout->KeepWidth(box);
  // Each variable caption keeps room for every caption the kinds give it.
  layout->KeepRoomFor(toLabel_, {"To:", "Story #"});
  layout->KeepRoomFor(fromLabel_, {"From:", "Thread:", "Service:"});
  layout->KeepRoomFor(forumLabel_, {"Forum:"});
  layout->KeepRoomFor(sectionLabel_, {"Section:"});
  layout->KeepRoomFor(typeBox_, KindNames());
  layout->KeepRoomFor(dateBox_, {"00:00:00  00-00-0000"});
  // Each placing of the panel (a new font or width) cuts its texts anew.
  layout->OnPlaced([this] {
    for (QLabel* box : ValueBoxes()) elided::Reelide(*box);
    for (QLabel* caption : {toLabel_, fromLabel_, forumLabel_, sectionLabel_}) elided::Reelide(*caption);
  });
  // Its labels have no hint and leave the hint bar alone; as the panel's status tip the hint
  // would show whenever the pointer entered the panel, straight onto a label too.
  headerPanel_->setMouseTracking(true);
  headerPanel_->installEventFilter(this);
}

void FileViewForm::BuildText() {
  messageText_ = new QPlainTextEdit(this);
  messageText_->setObjectName("Text1");
  messageText_->setTabChangesFocus(true);
  messageText_->installEventFilter(this);
  messageText_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  messageText_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  messageText_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  design::Place(messageText_, 60, kTextTop, 7455, 2595);
  messageText_->viewport()->setStatusTip(
      "You can change the text, but the changes will not be saved to the file cabinet file.");
  tooLongLabel_ = MakeLabel(this, "TooLongLabel", "File > 30K. Excess not displayed.", 4980, kTooLongTop, 2415,
                            kTooLongHeight);
  tooLongLabel_->hide();
}

void FileViewForm::BuildButtons() {
  // The access keys leave the frame's menu letters (E, O, A) alone.
  clipButton_ = MakeButton(this, "ClipButton", "&Copy to Clipboard", 60, 1695);
  saveAsButton_ = MakeButton(this, "SaveAsButton", "&Save As Text ...", 1800, 1515);
  printButton_ = MakeButton(this, "PrintButton", "&Print", 3360, 795);
  closeButton_ = MakeButton(this, "CloseButton", "C&lose", 4200, 735);
  // The status tips reach the frame's hint bar; leaving a control clears it.
  clipButton_->setStatusTip(
      "Copy selected text to clipboard.  If no text is selected, the thing is copied with a header.");
  printButton_->setStatusTip("Print the text plus a header.");
  saveAsButton_->setStatusTip("Save the text in the window as a text file.");
  connect(clipButton_, &QPushButton::clicked, this, &FileViewForm::CopyToClipboard);
  connect(saveAsButton_, &QPushButton::clicked, this, &FileViewForm::SaveAsText);
  connect(printButton_, &QPushButton::clicked, this, &FileViewForm::PrintMessage);
  connect(closeButton_, &QPushButton::clicked, this, &FileViewForm::CloseViewer);
}

QAction* FileViewForm::AddKey(const char* name, const QList<QKeySequence>& keys, void (FileViewForm::*command)()) {
  auto* action = new QAction(this);
  action->setObjectName(name);
  action->setShortcuts(keys);
  action->setShortcutContext(Qt::WidgetWithChildrenShortcut);  // this viewer only
  connect(action, &QAction::triggered, this, command);
  addAction(action);
  return action;
}

// Keys of a reader: Escape closes, Ctrl+F and F3 find, Ctrl+PgDn and Ctrl+PgUp step through
// the messages of the list.
void FileViewForm::BuildKeys() {
  AddKey("CloseKey", {QKeySequence(Qt::Key_Escape)}, &FileViewForm::CloseViewer);
  AddKey("FindKey", {QKeySequence::Find}, &FileViewForm::Find);
  AddKey("FindNextKey", {QKeySequence(Qt::Key_F3)}, &FileViewForm::FindNext);
  AddKey("FindPreviousKey", {QKeySequence(Qt::SHIFT | Qt::Key_F3)}, &FileViewForm::FindPrevious);
  AddKey("NextMessageKey", {QKeySequence(Qt::CTRL | Qt::Key_PageDown)}, &FileViewForm::NextMessage);
  AddKey("PreviousMessageKey", {QKeySequence(Qt::CTRL | Qt::Key_PageUp)}, &FileViewForm::PreviousMessage);
}

// --- loading ---

void FileViewForm::LoadFile(const std::string& path) {
  if (!FileThere(path)) {
    closing_ = true;
    // For a caller that adds and shows the window anyway; Open deletes it before this runs.
    QMetaObject::invokeMethod(this, &FileViewForm::CloseViewer, Qt::QueuedConnection);
    return;
  }
  try {
    setWindowTitle(utf8::Decode(path));
    // LoadMessage reports its own errors.
    const bool whole = LoadMessage(run_.Drives(), record_, path, run_.Boxes(), run_.GetDateStyle(), run_.Turn()) == 1;
    ShowFields();  // what it filled
    // A body cut off by an error is only what Text1 shows: its partial overflow file goes now,
    // and what leaves the viewer is the text shown.
    if (!whole) DropOverflowFile();
  } catch (const std::exception& error) {
    platform::MsgBox(run_.Boxes(), ErrorText(error));
  }
}

bool FileViewForm::FileThere(const std::string& path) const {
  if (path.empty()) return false;
  try {
    return platform::FileExists(run_.Drives(), path);
  } catch (const platform::FileError&) {
    return false;  // a malformed path or an unmapped drive names no file
  }
}

void FileViewForm::ShowFields() {
  tooLongLabel_->setVisible(record_.Overflowed != 0);
  const ViewerPanel panel = ViewerPanelOf(record_, run_.GetDateStyle());
  // At their design places: a text longer than its box ends in "…", whole in its tooltip.
  const std::pair<QLabel*, const std::string*> texts[] = {
      {subjectBox_, &panel.SubjectBox}, {dateBox_, &panel.DateBox},         {typeBox_, &panel.TypeBox},
      {toLabel_, &panel.ToLabel},       {toBox_, &panel.ToBox},             {fromLabel_, &panel.FromLabel},
      {fromBox_, &panel.FromBox},       {forumLabel_, &panel.ForumLabel},   {forumBox_, &panel.ForumBox},
      {sectionLabel_, &panel.SectionLabel}, {sectionBox_, &panel.SectionBox}};
  for (const auto& [label, text] : texts) elided::SetText(*label, cp1252::Decode(*text));
  shownBody_ = record_.Body;
  messageText_->setPlainText(cp1252::Decode(record_.Body));
  messageText_->document()->setModified(false);
}

// --- the text as bytes ---

std::string FileViewForm::ShownText() const {
  // Unedited, the text is the file's own bytes (a lone CR or LF included).
  if (!messageText_->document()->isModified()) return shownBody_;
  return TextBytes(messageText_->document()->toRawText());
}

std::string FileViewForm::SelectedText() const { return TextBytes(messageText_->textCursor().selectedText()); }

// --- the buttons ---

void FileViewForm::CopyToClipboard() {
  platform::OperationScope operation;  // "Copied!" runs an event loop under this window
  try {
    const std::string bytes = messageText_->textCursor().hasSelection()
                                  ? SelectedText()
                                  : ClipboardText(run_.Drives(), record_, ShownText(), run_.GetDateStyle());
    QApplication::clipboard()->setText(cp1252::Decode(WithClipboardLineEnds(bytes)));
    platform::MsgBox(run_.Boxes(), "Copied!");
  } catch (const std::exception& error) {
    platform::MsgBox(run_.Boxes(), ErrorText(error));
  }
}

void FileViewForm::SaveAsText() {
  platform::OperationScope operation;
  const QString chosen = ChooseSaveFile();
  if (chosen.isEmpty()) return;
  try {
    const std::string path = DosPathOf(run_.Drives(), chosen);
    if (platform::FileExists(run_.Drives(), path) &&
        platform::MsgBox(run_.Boxes(), kOverwriteQuestion, platform::Buttons::YesNo, platform::Icon::None,
                         "File Exists") != platform::Answer::Yes)
      return;
    SaveViewerText(run_.Drives(), path, record_, ShownText(), run_.GetDateStyle());
  } catch (const std::exception& error) {
    ShowSaveError(error, chosen, run_.Boxes());
  }
}

QString FileViewForm::ChooseSaveFile() {
  if (SaveFileNameHook) return SaveFileNameHook();
  QFileDialog dialog(this, "Save As");
  dialog.setObjectName("SaveAsDlg");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setNameFilter("Text Files (*.txt)");
  dialog.setDefaultSuffix("txt");
  dialog.setOption(QFileDialog::DontConfirmOverwrite);  // the viewer asks its own question
  try {
    dialog.setDirectory(utf8::Decode(run_.Drives().DosToHost(run_.GetTargetDirectory())));
  } catch (const platform::FileError&) {
  }
  dialog.selectFile("*.txt");
  if (modal::Exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

void FileViewForm::PrintMessage() {
  platform::OperationScope operation;
  QPrinter printer(QPrinter::HighResolution);
  const PrintChoice choice = ChoosePrinting(printer);
  if (!choice.accepted) return;
  try {
    BusyCursor busy;
    PrintCopies(choice, PrintDialogHook ? nullptr : &printer);
  } catch (const std::exception& error) {
    ShowErrorNumber(error, run_.Boxes());
  }
}

FileViewForm::PrintChoice FileViewForm::ChoosePrinting(QPrinter& printer) {
  if (PrintDialogHook) return PrintDialogHook();
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrintDlg");
  // No range is asked for; where the platform's dialog offers one anyway, it is honoured.
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
  PrintChoice choice;
  choice.accepted = modal::Exec(dialog) == QDialog::Accepted;
  choice.copies = printer.copyCount();
  choice.selectionOnly = printer.printRange() == QPrinter::Selection;
  if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
    choice.firstPage = printer.fromPage();
    choice.lastPage = std::max(printer.fromPage(), printer.toPage());
  }
  printer.setPrintRange(QPrinter::AllPages);
  // The copies are printed one job each; the printer must not multiply them again.
  printer.setCopyCount(1);
  return choice;
}

// One job per copy: on the printer of the dialog (all in one document when it writes a file),
// or without one on the printer in force.
void FileViewForm::PrintCopies(const PrintChoice& choice, QPrinter* printer) {
  const std::string text = BuildHeaderText(record_, run_.GetDateStyle()) + (choice.selectionOnly ? SelectedText() : ShownText());
  if (printer) {
    PrintCopiesOn(*printer, record_.Header.Path, text, choice.copies, run_.PrintBusy(), choice.firstPage,
                  choice.lastPage);
    return;
  }
  for (int copy = 0; copy < choice.copies; ++copy) PrintText(run_, record_.Header.Path, text);
}

// --- find ---

void FileViewForm::Find() {
  QInputDialog dialog(this);
  dialog.setObjectName("FindDialog");
  dialog.setWindowTitle("Find");
  dialog.setLabelText("Find &what:");
  dialog.setTextValue(findText_.isEmpty() ? messageText_->textCursor().selectedText() : findText_);
  if (modal::Exec(dialog) != QDialog::Accepted || dialog.textValue().isEmpty()) return;
  findText_ = dialog.textValue();
  FindFrom(QTextDocument::FindFlags());
}

void FileViewForm::FindNext() {
  if (findText_.isEmpty()) return Find();
  FindFrom(QTextDocument::FindFlags());
}

void FileViewForm::FindPrevious() {
  if (findText_.isEmpty()) return Find();
  FindFrom(QTextDocument::FindBackward);
}

// From the cursor on, once round the text; a hit is selected, a miss said in the hint bar.
void FileViewForm::FindFrom(QTextDocument::FindFlags flags) {
  if (messageText_->find(findText_, flags)) {
    frame_.SetHint("");
    return;
  }
  QTextCursor wrapped = messageText_->textCursor();
  wrapped.movePosition(flags & QTextDocument::FindBackward ? QTextCursor::End : QTextCursor::Start);
  QTextCursor hit = messageText_->document()->find(findText_, wrapped, flags);
  if (hit.isNull()) {
    frame_.SetHint("\"" + findText_ + "\" is not in this message.");
    return;
  }
  messageText_->setTextCursor(hit);
  frame_.SetHint("");
}

// --- the neighbours in the list ---

void FileViewForm::NextMessage() { StepMessage(1); }
void FileViewForm::PreviousMessage() { StepMessage(-1); }

// The message before or after this one in the file list, shown in this window.
void FileViewForm::StepMessage(int step) {
  const std::string next = frame_.NeighbourMessage(record_.Header.Path, step);
  if (next.empty() || !MayDropEdits()) return;
  DropOverflowFile();
  record_ = LoadedMessage{};
  LoadFile(next);
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->setWindowTitle(windowTitle());
}

void FileViewForm::CloseViewer() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
  else close();
}

// --- size and hints ---

QWidget* FileViewForm::WindowFrame() const {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) return sub;
  return const_cast<FileViewForm*>(this);
}

void FileViewForm::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (sized_) return;
  sized_ = true;
  WindowFrame()->resize(twips::Size(kWidthTwips, kHeightTwips));
  ApplyResizeRule();
}

void FileViewForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) design::GrowFrameToLeast(*this);
  QWidget::changeEvent(event);
}

std::array<QLabel*, 7> FileViewForm::ValueBoxes() const {
  return {subjectBox_, typeBox_, dateBox_, forumBox_, fromBox_, toBox_, sectionBox_};
}

// Measured on the whole window, its frame included, as the design's measures are. Above its
// thresholds the buttons and the too-long note keep their bottoms' distance to the window's
// bottom and the text fills the room above them; below them the last measures stand. A
// larger font's growth of the rows is taken into account, so at the design's font this is
// the design's rule exactly.
void FileViewForm::ApplyResizeRule() {
  const QWidget* frame = WindowFrame();
  if (frame->height() > twips::ToPixelsY(2000)) ruleHeight_ = frame->height();
  if (frame->width() > twips::ToPixelsX(1000)) ruleWidth_ = frame->width();
  if (ruleHeight_ > 0) {
    const int grown = clipButton_->height() - twips::ToPixelsY(kButtonHeight);
    const int buttonTop = ruleHeight_ - twips::ToPixelsY(840) - grown;
    for (QPushButton* button : {clipButton_, saveAsButton_, printButton_, closeButton_})
      button->move(button->x(), buttonTop);
    tooLongLabel_->move(tooLongLabel_->x(), ruleHeight_ - twips::ToPixelsY(780) -
                                                (tooLongLabel_->height() - twips::ToPixelsY(kTooLongHeight)));
    const int textLower = messageText_->y() - twips::ToPixelsY(kTextTop);  // below a taller panel
    messageText_->resize(messageText_->width(), ruleHeight_ - twips::ToPixelsY(1965) - grown - textLower);
  }
  if (ruleWidth_ > 0) messageText_->resize(ruleWidth_ - twips::ToPixelsX(245), messageText_->height());
}

void FileViewForm::mouseMoveEvent(QMouseEvent* event) {
  // Moves that a control passed on are not over the bare window.
  if (!childAt(event->position().toPoint())) frame_.SetHint("");
  QWidget::mouseMoveEvent(event);
}

// Alt with a letter is a menu's or a button's key, never text (AltGr is not Alt here).
bool FileViewForm::IsAltLetter(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  return (mods & Qt::AltModifier) && !(mods & Qt::ControlModifier) && !key.text().isEmpty() &&
         key.text().front().isPrint();
}

bool FileViewForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == messageText_ && event->type() == QEvent::KeyPress && IsAltLetter(*static_cast<QKeyEvent*>(event)))
    return true;
  if (watched == headerPanel_ && event->type() == QEvent::MouseMove) frame_.SetHint("Data on displayed file.");
  return QWidget::eventFilter(watched, event);
}
