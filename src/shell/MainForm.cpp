/*
 * Runs the main window: a strip with the target directory and hints, an area of child windows, and
 * a menu bar that follows the current child. Start reads the settings and settles the cabinet
 * directory before it shows the frame and the file list; if that fails, started_ stays false and
 * closing saves nothing. A close is retried on a timer while an operation runs, with the run's
 * message boxes replaced meanwhile; after that the children close, the settings are saved and the
 * programEnd hook is called. The target directory, date style and message boxes are held by the
 * RunContext.
 */
#include "shell/MainForm.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStatusTipEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <exception>
#include <utility>

#include "cabinet/DateStamps.h"
#include "filelist/ChangeDirForm.h"
#include "platform/FileError.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "platform/PrinterSurface.h"
#include "shell/AboutForm.h"
#include "shell/CrierForm.h"
#include "shell/FrameSession.h"
#include "shell/QtDoEvents.h"
#include "platform/FileSystem.h"
#include "util/PathHelpers.h"
#include "util/RunContext.h"
#include "viewer/FileViewForm.h"
#include "viewer/Printing.h"
#include "viewer/QtPrinterSurface.h"
#include "widgets/QtChildMenuProvider.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtModal.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUtf8.h"
#include "widgets/QtWindowPlaces.h"

namespace {
constexpr int kStripHeightTwips = 735;  // the hint bar's bottom (675) and a margin
constexpr int kStripWidthTwips = 9375;  // the hint bar's right (9315) and a margin
constexpr int kCloseRetryMs = 25;
const QKeySequence kCloseChildKey(Qt::CTRL | Qt::Key_F4);

// Adds and shows its own window, so the widget it returns already sits in a QMdiSubWindow and
// ShowFileList leaves it alone.
QWidget* MakePlaceholder(MainForm& frame) {
  auto* placeholder = new QLabel("The list of files appears here.");
  placeholder->setObjectName("FileListPlaceholder");
  placeholder->setWindowTitle("List of Files");
  placeholder->setAlignment(Qt::AlignCenter);
  QMdiSubWindow* sub = frame.AddChild(placeholder);
  sub->setGeometry(twips::Rect(100, 100, 4200, 5500));
  sub->show();
  return placeholder;
}

QLabel* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  // Without tracking, Qt reports moves only while a button is held. The panel passes its moves on
  // to the strip, whose filter then clears the hint.
  panel->setMouseTracking(true);
  return panel;
}
}  // namespace

FrameHooks DefaultFrameHooks() { return FrameHooks{MakePlaceholder, [] { QCoreApplication::exit(0); }}; }

MainForm::MainForm(RunContext& run, FrameHooks hooks, QWidget* parent)
    : QMainWindow(parent), run_(run), hooks_(std::move(hooks)), mdiArea_(new QMdiArea), crier_(new CrierForm(this)) {
  setObjectName("MainForm");
  setWindowTitle(platform::kAppTitle);
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // Creates targetStrip_, so it has to run before the strip is added to the layout.
  BuildStrip();
  layout->addWidget(targetStrip_);
  mdiArea_->setObjectName("MdiArea");
  layout->addWidget(mdiArea_, 1);
  setCentralWidget(central);
  BuildMenus();
  // Connected after BuildMenus because UpdateMenuBar needs menuBar_, windowMenu_ and frameMenus_.
  connect(mdiArea_, &QMdiArea::subWindowActivated, this, [this] { UpdateMenuBar(); });
  // The box names the directory really used, also after a vanished one fell back.
  run_.SetTargetDirectoryWatcher([this](const std::string& dir) { targetDirectoryBox_->setText(utf8::Decode(dir)); });
}

MainForm::~MainForm() {
  // Puts the run's former message boxes back before noToAll_ is destroyed with the frame; the run
  // would otherwise keep a reference to a dead object.
  AskAgain();
  // The watcher captures this frame and writes to one of its labels, so it must not outlive them.
  run_.SetTargetDirectoryWatcher(nullptr);
  // The children go after this body has run; nothing of theirs may call back into the frame.
  disconnect(mdiArea_, nullptr, this, nullptr);
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) disconnect(sub, nullptr, this, nullptr);
  targetStrip_->removeEventFilter(this);
  changeTargetDirectoryButton_->removeEventFilter(this);
}

void MainForm::BuildStrip() {
  targetStrip_ = new QWidget;
  targetStrip_->setObjectName("Picture1");
  // As high as the design, or as its controls need at a larger font.
  targetStrip_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  auto* layout = new DesignLayout(targetStrip_, QSize(kStripWidthTwips, kStripHeightTwips));
  targetStrip_->setMouseTracking(true);
  targetStrip_->installEventFilter(this);
  targetCaption_ = new QLabel("Target Directory for Copy, Move, Etc.:", targetStrip_);
  targetCaption_->setObjectName("Label1");
  targetCaption_->setMouseTracking(true);
  layout->Add(targetCaption_, {60, 120, 3195, 255});
  changeTargetDirectoryButton_ = new QPushButton("Change &Target", targetStrip_);
  changeTargetDirectoryButton_->setObjectName("ChangeTargetDirectoryButton");
  changeTargetDirectoryButton_->setMouseTracking(true);
  changeTargetDirectoryButton_->installEventFilter(this);
  layout->Add(changeTargetDirectoryButton_, {3300, 60, 1455, 315});
  connect(changeTargetDirectoryButton_, &QPushButton::clicked, this, &MainForm::ChangeTargetDirectory);
  targetDirectoryBox_ = MakePanel(targetStrip_, "TargetDirectoryBox");
  targetDirectoryBox_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  layout->Add(targetDirectoryBox_, {60, 420, 4695, 255});
  layout->KeepWidth(targetDirectoryBox_);  // a long path does not widen the frame
  hintBox_ = MakePanel(targetStrip_, "HintBox");
  hintBox_->setAlignment(Qt::AlignCenter);
  hintBox_->setWordWrap(true);
  // Left, top, width and height in twips. 5280 + 4035 = 9315 and 60 + 615 = 675 are the edges that
  // the strip's size constants build on, so a change here needs a change there.
  layout->Add(hintBox_, {5280, 60, 4035, 615});
  layout->KeepSize(hintBox_);  // the hints change all the time; the box does not
}

void MainForm::BuildMenus() {
  menuBar_ = menuBar();
  menuBar_->installEventFilter(this);  // the empty status tips of its menus
  auto* exitMenu = new QAction("&Exit", this);
  exitMenu->setObjectName("ExitMenu");
  connect(exitMenu, &QAction::triggered, this, &QWidget::close);
  auto* optionMenu = new QMenu("&Options", this);
  optionMenu->setObjectName("OptionMenu");
  optionMenu->menuAction()->setObjectName("OptionMenu");
  QAction* fontMenu = optionMenu->addAction("&Select Font");
  fontMenu->setObjectName("FontMenu");
  connect(fontMenu, &QAction::triggered, this, &MainForm::ShowSelectFont);
  QMenu* dateStyleMenu = optionMenu->addMenu("&Date Style");
  dateStyleMenu->setObjectName("DateStyleMenu");
  dateStyleMenu->menuAction()->setObjectName("DateStyleMenu");
  QAction* american = dateStyleMenu->addAction("American");
  american->setObjectName("AmericanCheck");
  QAction* european = dateStyleMenu->addAction("European");
  european->setObjectName("EuropeanCheck");
  RegisterDateStyleChecks(american, european);
  QAction* changeTarget = optionMenu->addAction("Change &Target Directory...");
  changeTarget->setObjectName("ChangeTargetMenu");
  connect(changeTarget, &QAction::triggered, this, &MainForm::ChangeTargetDirectory);
  // Must come before WithWindowMenu below, which inserts the action of windowMenu_.
  BuildWindowMenu();
  auto* aboutMenu = new QAction("&About", this);
  aboutMenu->setObjectName("AboutMenu");
  connect(aboutMenu, &QAction::triggered, this, &MainForm::ShowAbout);
  // Kept as a member so that UpdateMenuBar can bring these menus back when the current child has
  // no menu bar of its own.
  frameMenus_ = {exitMenu, optionMenu->menuAction(), aboutMenu};
  menuBar_->addActions(WithWindowMenu(QList<QAction*>(frameMenus_.begin(), frameMenus_.end())));
  // Ctrl+F4 closes the active child, as in every frame of this kind. The children's own
  // window menus lose the key (see AddChild): their items act only while the menu is open.
  auto* closeChild = new QAction("Close", this);
  closeChild->setObjectName("CloseChildShortcut");
  closeChild->setShortcut(kCloseChildKey);
  closeChild->setShortcutContext(Qt::WindowShortcut);
  connect(closeChild, &QAction::triggered, this, [this] {
    if (QMdiSubWindow* sub = mdiArea_->activeSubWindow()) sub->close();
  });
  // The action is in no menu; its shortcut works only because the action is added to the frame
  // itself.
  addAction(closeChild);
}

bool MainForm::Start() {
  // Gives a default place first, which stays in force when no usable saved place is found.
  PlaceOnScreen();
  try {
    ReadFrameSettings(run_);
    RemoveAbandonedTemporariesOfRun(run_);
    PlaceAsLastTime();
    // The checks were first set when the menus were built, before the settings had been read, so
    // they are set again from the style now in the run.
    SetDateChecks(run_.GetDateStyle() == AmericanStyle);
    // The offered cabinet is looked at only when the configured one has no index, and the user is
    // asked only when the offer does not help either.
    if (CabinetIndexMissing(run_) && !TakeOfferedCabinet()) AskForCabinet();
    ShowTargetDirectory();
  } catch (const std::exception& error) {
    platform::MsgBox(run_.Boxes(), error.what(), platform::Buttons::Ok, platform::Icon::Stop);
    return false;
  }
  // From here on closeEvent saves the place and the settings. After an error above it does not, so
  // half-read values cannot overwrite the stored ones.
  started_ = true;
  show();
  ShowFileList();
  return true;
}

void MainForm::PlaceOnScreen() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  QRect area = screen->geometry();
  // Multiplies before dividing to keep the integer result exact: a screen of 1920 by 1080 gives
  // 1536 by 918.
  QSize size(area.width() * 80 / 100, area.height() * 85 / 100);
  resize(size);
  move(area.center() - QPoint(size.width() / 2, size.height() / 2));
}

// Where the frame was when the program last ended, if that is still on a screen.
void MainForm::PlaceAsLastTime() {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (!screen) return;
  if (const auto place = places::ReadPlace(places::kFramePlace, screen->virtualGeometry())) setGeometry(*place);
}

bool MainForm::TakeOfferedCabinet() {
  const std::string offered = run_.TakeOfferedCabinet();
  if (offered.empty()) return false;
  const std::string dir = AddBackslash(offered);
  const std::string above = ParentDirectory(dir);
  // The offered directory is tried before the one above it, so an offer one level below the
  // cabinet also works. A FileError rules out just that candidate; false makes Start ask the user.
  for (const std::string& candidate : {dir, above}) {
    try {
      if (candidate.empty() || !platform::FileExists(run_.Drives(), candidate + "cabinet.dat")) continue;
    } catch (const platform::FileError&) {
      continue;
    }
    run_.SetCabinetDirectory(candidate);
    return true;
  }
  return false;
}

void MainForm::AskForCabinet() {
  ChangeDirForm::Instance().SetPath("c:\\", run_.Drives(), run_.Boxes());
  platform::MsgBox(run_.Boxes(), kCabinetPrompt);
  const std::optional<QString> choice = ChangeDirForm::Instance().ShowModal();
  // A cancelled dialog is passed on as nullopt and not as an empty string, because
  // TakeCabinetChoice treats the two differently.
  TakeCabinetChoice(run_, choice ? std::optional(utf8::Encode(*choice)) : std::nullopt);
}

void MainForm::ShowTargetDirectory() { targetDirectoryBox_->setText(utf8::Decode(run_.GetTargetDirectory())); }

void MainForm::ShowFileList() {
  QWidget* child = hooks_.fileList ? hooks_.fileList(*this) : nullptr;
  // A hook may add its window itself, as MakePlaceholder does, and return the inner widget; adding
  // that again would wrap it a second time. A missing hook or a null result leaves the area empty.
  if (!child || qobject_cast<QMdiSubWindow*>(child->parentWidget())) return;
  AddChild(child)->show();
}

// While the close waits, its notice stays in the hint bar.
void MainForm::SetHint(const QString& hint) {
  if (!noToAll_) hintBox_->setText(hint);
}
QString MainForm::Hint() const { return hintBox_->text(); }

void MainForm::ChangeTargetDirectory() {
  const std::optional<QString> choice =
      ChangeDirForm::Choose(utf8::Decode(run_.GetTargetDirectory()), run_.Drives(), run_.Boxes());
  if (!choice) return;
  run_.SetTargetDirectory(utf8::Encode(*choice));
  ShowTargetDirectory();
}

void MainForm::RegisterDateStyleChecks(QAction* american, QAction* european) {
  if (!american || !european) return;
  american->setCheckable(true);
  european->setCheckable(true);
  dateChecks_.emplace_back(american, european);
  // triggered fires on a user's choice but not on setChecked, so SetDateChecks can update every
  // registered pair without coming back here.
  connect(american, &QAction::triggered, this, [this] { ChooseDateStyle(AmericanStyle); });
  connect(european, &QAction::triggered, this, [this] { ChooseDateStyle(EuropeanStyle); });
  bool isAmerican = run_.GetDateStyle() == AmericanStyle;
  american->setChecked(isAmerican);
  european->setChecked(!isAmerican);
}

void MainForm::ChooseDateStyle(int16_t style) {
  // A click toggles a checkable item, so choosing the style already in force would clear its mark;
  // setting both items of each pair restores it.
  SetDateChecks(style == AmericanStyle);
  run_.SetDateStyle(style);
}

void MainForm::SetDateChecks(bool american) {
  for (auto& [americanCheck, europeanCheck] : dateChecks_) {
    if (americanCheck) americanCheck->setChecked(american);
    if (europeanCheck) europeanCheck->setChecked(!american);
  }
}

void MainForm::ShowSelectFont() {
  try {
    platform::PrinterFont& printerFont = platform::CurrentPrinterFont();
    QFont preset(utf8::Decode(printerFont.name));
    // Without a positive size the preset keeps the default size of QFont.
    if (printerFont.size > 0) preset.setPointSizeF(printerFont.size);
    preset.setBold(printerFont.bold);  // bold is the style attribute exchanged with the dialog
    QFontDialog dialog(preset, this);
    dialog.setObjectName("FontDialog");
    if (modal::Exec(dialog) != QDialog::Accepted) return;
    QFont chosen = dialog.selectedFont();
    printerFont.name = utf8::Encode(chosen.family());
    // pointSizeF gives -1 for a font whose size is set in pixels; the printer font then keeps its
    // former size.
    if (chosen.pointSizeF() > 0) printerFont.size = chosen.pointSizeF();
    printerFont.bold = chosen.bold();
  } catch (const std::exception&) {
    // Font selection fails silently and leaves the printer's font as it was.
  }
}

void MainForm::ShowAbout() {
  AboutForm about(run_, this);
  modal::Exec(about);
}

QMdiSubWindow* MainForm::AddChild(QWidget* child) {
  QMdiSubWindow* sub = mdiArea_->addSubWindow(child);
  if (QMenu* menu = sub->systemMenu()) {
    for (QAction* item : menu->actions()) {
      // With the same key on two active actions Qt finds the shortcut ambiguous and triggers
      // neither. Only this key is taken away; any others the item has stay.
      QList<QKeySequence> keys = item->shortcuts();
      if (keys.removeAll(kCloseChildKey) > 0) item->setShortcuts(keys);
    }
  }
  return sub;
}

void MainForm::OpenViewer(const std::string& dosPath) { FileViewForm::Open(*this, run_, dosPath); }

// On the printer in force; where no printer is installed at all, the print dialog offers to
// print into a file instead of "Printer error".
void MainForm::PrintText(const std::string& title, const std::string& text) {
  platform::OperationScope operation;  // the print dialog runs an event loop of its own
  try {
    ::PrintText(run_, title, text);
    return;
  } catch (const platform::FileError& error) {
    // Only a printer error on a system without a default printer goes on to the dialog; everything
    // else is thrown on to the caller.
    if (error.Number() != ERR_PRINTER || !QPrinterInfo::defaultPrinter().isNull()) throw;
  }
  QPrinter printer(QPrinter::HighResolution);
  QPrintDialog dialog(&printer, this);
  dialog.setObjectName("PrintDlg");
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
  if (modal::Exec(dialog) != QDialog::Accepted) return;
  const int copies = printer.copyCount();
  printer.setCopyCount(1);  // the copies are printed here, not multiplied again
  PrintCopiesOn(printer, title, text, copies, run_.PrintBusy());
}

void MainForm::UpdateMenuBar() {
  QMenuBar* childBar = nullptr;
  // The current window, not the active one: it is still known while another window, such as a
  // dialog, has the activation, so the child's menus stay in the bar.
  if (QMdiSubWindow* sub = mdiArea_->currentSubWindow())
    if (auto* provider = dynamic_cast<QtChildMenuProvider*>(sub->widget())) childBar = provider->ChildMenuBar();
  QList<QAction*> wanted =
      WithWindowMenu(childBar ? childBar->actions() : QList<QAction*>(frameMenus_.begin(), frameMenus_.end()));
  // Filled even when the bar itself stays the same, because the list of windows and its check mark
  // may have changed.
  FillWindowMenu();
  if (menuBar_->actions() == wanted) return;
  // Takes the actions off the bar without deleting them, so menus of the frame or of a child can
  // be added again later.
  menuBar_->clear();
  menuBar_->addActions(wanted);
}

// ---- The Window menu: the standard one of a frame with child windows --------------------

void MainForm::BuildWindowMenu() {
  windowMenu_ = new QMenu("&Window", this);
  windowMenu_->setObjectName("WindowMenu");
  windowMenu_->menuAction()->setObjectName("WindowMenu");
  connect(windowMenu_, &QMenu::aboutToShow, this, &MainForm::FillWindowMenu);
  windowGroup_ = new QActionGroup(this);
  FillWindowMenu();
}

// Before the About menu, the last one of every bar.
QList<QAction*> MainForm::WithWindowMenu(QList<QAction*> menus) const {
  qsizetype at = menus.size();
  // Recognised by object name, so it works for a child's bar as well: Exit, Options, About has 3
  // entries, and Window goes in at index 2. A bar without a last AboutMenu gets Window at its end.
  if (!menus.isEmpty() && menus.back()->objectName() == "AboutMenu") --at;
  menus.insert(at, windowMenu_->menuAction());
  return menus;
}

void MainForm::FillWindowMenu() {
  windowMenu_->clear();
  // clear() deletes only the actions the menu owns. The window items belong to windowGroup_ and
  // would pile up with each refill if they were not deleted here.
  for (QAction* old : windowGroup_->actions()) delete old;
  const auto add = [this](const char* name, const char* caption, auto command) {
    QAction* item = windowMenu_->addAction(caption);
    item->setObjectName(name);
    connect(item, &QAction::triggered, this, command);
    return item;
  };
  add("CascadeMenu", "&Cascade", [this] { mdiArea_->cascadeSubWindows(); });
  add("TileMenu", "&Tile", [this] { mdiArea_->tileSubWindows(); });
  add("ArrangeIconsMenu", "Arrange &Icons", [this] { ArrangeIcons(); });
  add("CloseViewersMenu", "Close All &Viewers", [this] { CloseAllViewers(); });
  const QList<QMdiSubWindow*> subs = mdiArea_->subWindowList();
  if (!subs.isEmpty()) windowMenu_->addSeparator();
  for (qsizetype i = 0; i < subs.size(); ++i) {
    QMdiSubWindow* sub = subs[i];
    // The first nine windows get their digit as access key: the third starts with "&3 ", the tenth
    // with a plain "10 ".
    const QString number = i < 9 ? QStringLiteral("&%1 ").arg(i + 1) : QStringLiteral("%1 ").arg(i + 1);
    // A doubled ampersand is shown as one, so a title such as "R&D" appears as written and does
    // not add an access key.
    auto* item = new QAction(number + QString(sub->windowTitle()).replace('&', "&&"), windowGroup_);
    item->setObjectName("WindowItem");
    item->setCheckable(true);
    item->setChecked(sub == mdiArea_->activeSubWindow());
    // The guarded pointer turns null when the window is destroyed, so an item that outlives its
    // window does nothing.
    connect(item, &QAction::triggered, this, [this, sub = QPointer<QMdiSubWindow>(sub)] {
      if (!sub) return;
      // Activation alone would leave the window minimized.
      if (sub->isMinimized()) sub->showNormal();
      mdiArea_->setActiveSubWindow(sub);
    });
    windowMenu_->addAction(item);
  }
}

// The minimized windows in a row along the bottom of the area, left to right.
void MainForm::ArrangeIcons() {
  const QRect area = mdiArea_->viewport()->rect();
  int left = 0;
  // QRect::bottom() is the last row inside the area, one less than top plus height; adding 1 lets
  // the windows end flush with the edge.
  int bottom = area.bottom() + 1;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList()) {
    if (!sub->isMinimized()) continue;
    // Starts a new row above when the next window does not fit: in an area 500 wide, windows of
    // 200 go to 0 and 200, and the third would reach 600. The test for left > 0 keeps a window
    // wider than the area from leaving an empty row.
    if (left > 0 && left + sub->width() > area.width()) {
      left = 0;
      bottom -= sub->height();
    }
    sub->move(left, bottom - sub->height());
    left += sub->width();
  }
}

// Closes every viewer as the end does: one with edited text asks first, and stays on No.
void MainForm::CloseAllViewers() {
  closingChildren_ = true;
  // The list is a copy, so closing windows does not disturb the loop. The result of close() is
  // ignored on purpose here: one viewer that stays open does not keep the others from closing.
  for (QMdiSubWindow* sub : mdiArea_->subWindowList())
    if (qobject_cast<FileViewForm*>(sub->widget())) sub->close();
  closingChildren_ = false;
}

bool MainForm::OperationRunning() { return platform::RunningOperations() > 0 || QtDoEvents::Depth() > 0; }

void MainForm::DeferClose() {
  // One timer at a time, however often the user asks to close.
  if (closeDeferred_) return;
  closeDeferred_ = true;
  QTimer::singleShot(kCloseRetryMs, this, [this] {
    // Cleared before close(), because closeEvent calls DeferClose again if the operation is still
    // running, and that call has to start the next wait.
    closeDeferred_ = false;
    close();
  });
}

void MainForm::AnswerNoToAll() {
  // Each retry comes here again. A second wrapper would be built around the first, which the
  // assignment then destroys.
  if (noToAll_) return;
  noToAll_ = std::make_unique<NoToAllBoxes>(run_.Boxes());
  run_.SetMessageBoxes(noToAll_.get());
}

// The boxes as before the close was asked for (the end's own boxes and any later run ask).
void MainForm::AskAgain() {
  if (!noToAll_) return;
  // Only when the run still uses the wrapper; boxes that someone else has set in the meantime
  // stay. The run must let go of it before reset() destroys it.
  if (&run_.Boxes() == noToAll_.get()) run_.SetMessageBoxes(&noToAll_->Shown());
  noToAll_.reset();
}

bool MainForm::CloseChildren() {
  closingChildren_ = true;
  bool closed = true;
  for (QMdiSubWindow* sub : mdiArea_->subWindowList())
    if (!(closed = sub->close())) break;
  closingChildren_ = false;
  return closed;
}

void MainForm::closeEvent(QCloseEvent* event) {
  // A further close after the end is simply accepted, so the settings are not saved and programEnd
  // is not called twice.
  if (ended_) {
    event->accept();
    return;
  }
  if (OperationRunning()) {
    event->ignore();
    // Written directly, since SetHint drops every text once noToAll_ is set, as it is on each
    // retry.
    hintBox_->setText(kClosingHint);
    AnswerNoToAll();
    DeferClose();
    return;
  }
  // Must come before CloseChildren, so that a child's question about unsaved text reaches the user
  // and is not answered for them.
  AskAgain();
  if (!CloseChildren()) {
    event->ignore();
    return;
  }
  if (started_) {
    // normalGeometry is the place of the window when neither maximized nor minimized, so the next
    // start does not take the full screen for its ordinary size.
    places::WritePlace(places::kFramePlace, normalGeometry());
    // A failure is reported inside the call; its result is not used, so it does not hold up the
    // close.
    EndFrameSession(run_);
  }
  ended_ = true;
  crier_->hide();
  event->accept();
  if (hooks_.programEnd) hooks_.programEnd();
}

// The status tips of the children are the hint bar's texts.
bool MainForm::event(QEvent* event) {
  if (event->type() != QEvent::StatusTip) return QMainWindow::event(event);
  SetHint(static_cast<QStatusTipEvent*>(event)->tip());
  return true;
}

bool MainForm::eventFilter(QObject* watched, QEvent* event) {
  // The menus send an empty tip for every item hovered without one (the items' hints come
  // through their hovered signal): the hint bar keeps what it shows.
  if (watched == menuBar_ && event->type() == QEvent::StatusTip)
    return static_cast<QStatusTipEvent*>(event)->tip().isEmpty();
  if (event->type() == QEvent::MouseMove) {
    auto* move = static_cast<QMouseEvent*>(event);
    // While pressed, the button holds the mouse and also gets moves from outside its edges; the
    // position test then clears the hint.
    if (watched == changeTargetDirectoryButton_) {
      QPoint at = move->position().toPoint();
      bool inside = StrictlyInside(at.x(), at.y(), changeTargetDirectoryButton_->width(),
                                   changeTargetDirectoryButton_->height());
      SetHint(inside ? kChangeTargetHint : "");
      // Unpressed, the move ends here (it must not reach the strip); pressed, the button needs it.
      return move->buttons() == Qt::NoButton;
    }
    if (watched == targetStrip_) SetHint("");
  }
  return QMainWindow::eventFilter(watched, event);
}
