#include "filelist/FileListForm.h"

#include <QSignalBlocker>

#include <QApplication>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QFrame>
#include <QLabel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "cabinet/DateStamps.h"
#include "filelist/ChangeDirForm.h"
#include "filelist/FileListDialogs.h"
#include "filelist/FolderForm.h"
#include "filelist/FileListModel.h"
#include "filelist/SearchForm.h"
#include "filelist/Searching.h"
#include "filelist/SortForm.h"
#include "fileops/CopyMove.h"
#include "fileops/Delete.h"
#include "fileops/Export.h"
#include "fileops/ExportForm.h"
#include "fileops/Rename.h"
#include "fileops/RenameForm.h"
#include "mail/MailboxNameForm.h"
#include "mail/SelectionMailbox.h"
#include "platform/MessageBoxes.h"
#include "platform/Operations.h"
#include "util/IniAccess.h"
#include "util/SettingsKeys.h"
#include "util/PathHelpers.h"
#include "widgets/Frame.h"
#include "widgets/QtCodePage1252.h"
#include "widgets/QtElidedText.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtTwips.h"
#include "widgets/QtUtf8.h"
#include "widgets/QtWindowPlaces.h"

namespace {

// Design measures (twips). The design is laid out at its least height, the list 600 high;
// the room a larger window has goes to the list, and its width to the path box, the list,
// the detail panel and the panel's three long values.
constexpr int kMargin = 60;
constexpr int kListTop = 1140;
constexpr int kDetailGap = 75;
constexpr int kDetailHeight = 1335;
constexpr int kDesignWidth = 4095;  // the buttons' row and both margins
constexpr int kBoxWidth = kDesignWidth - 2 * kMargin;
constexpr int kMinListHeight = 600;
constexpr int kDetailTop = kListTop + kMinListHeight + kDetailGap;
constexpr int kLeastHeight = kDetailTop + kDetailHeight + kMargin;
constexpr int kDesignHeight = 5115;  // the list 2505 high
constexpr int kValueLeft = 540;
constexpr int kValueRight = 3855;

constexpr const char* kListHint =
    "Click to select. Dbl-Click to see file or move to a subdirectory. Ctl-Click for multiple select. "
    "Shift-Click to select range.";
constexpr const char* kPathNameHint = "This is the directory whose files are displayed below.";
constexpr const char* kDetailHint = "Data on last file clicked.";

// The eight buttons: design place (twips; all 315 high), command and hint.
struct ButtonSpec {
  const char* name;
  const char* caption;
  int left, top, width;
  void (*command)(FileListForm&);
  const char* hint;
};

enum ButtonIndex { kChangeDir, kSort, kSearch, kCab, kCopy, kMove, kUnsearch, kExport };

const ButtonSpec kButtons[] = {
    {"ChangeDirButton", "Path", 60, 60, 855, [](FileListForm& f) { f.ChangeDirectory(); },
     "Change which directory's files are displayed in the list box."},
    {"SortButton", "Sort", 960, 60, 855, [](FileListForm& f) { f.SortList(); },
     "Sort the files displayed in the list box according to subject, date, etc."},
    {"SearchButton", "Search", 1860, 60, 915, [](FileListForm& f) { f.SearchList(); },
     "Search the files in the list box by subject, date etc."},
    {"CabButton", "To Cabinet", 2820, 60, 1215, [](FileListForm& f) { f.ToCabinet(); },
     "Go directly to your file cabinet directory."},
    {"CopyButton", "Copy", 60, 420, 855, [](FileListForm& f) { f.CopyCommand(false); },
     "Copy the selected files to the target directory.  To copy ALL the files, use the Copy All menu command or "
     "hit Ctl-F3."},
    {"MoveButton", "Move", 960, 420, 855, [](FileListForm& f) { f.MoveCommand(false); },
     "Move the selected files to the target directory.  To Move ALL the files, use the Move All menu command or "
     "hit Ctl-F2."},
    {"UnsearchButton", "UnSearch", 1860, 420, 915, [](FileListForm& f) { f.Unsearch(); },
     "Restore all the files from this directory to the list box."},
    {"ExportButton", "Export", 2820, 420, 1215, [](FileListForm& f) { f.ExportCommand(false); },
     "Export the selected files to text files.  To export ALL the files, use the Export All menu command or hit "
     "Ctl-F5."},
};

const char* ButtonHint(const QString& name) {
  for (const ButtonSpec& button : kButtons)
    if (name == button.name) return button.hint;
  return nullptr;
}

// The three file menus and their items; the items act only while the list has the focus.
struct FileMenuSpec {
  const char* name;
  const char* caption;
};

const FileMenuSpec kFileMenus[] = {
    {"CopyMenu", "&Copy/Move/Rename"},
    {"DeleteMenu", "&Delete"},
    {"ExportMenu", "&Export"},
};

struct FileMenuItemSpec {
  size_t menu;  // index in kFileMenus
  const char* name;
  const char* caption;
  int shortcut;  // a key combination, 0 for none
  void (*command)(FileListForm&);
  const char* hint = nullptr;  // shown while the item is hovered
};

constexpr int Ctrl(Qt::Key key) { return (Qt::CTRL | key).toCombined(); }

const FileMenuItemSpec kFileMenuItems[] = {
    {0, "CopySelectedMenu", "&Copy Selected", Qt::Key_F3, [](FileListForm& f) { f.CopyCommand(false); }},
    {0, "CopyAllMenu", "Copy &All", Ctrl(Qt::Key_F3), [](FileListForm& f) { f.CopyCommand(true); }},
    {0, "MoveSelectedMenu", "&Move Selected", Qt::Key_F2, [](FileListForm& f) { f.MoveCommand(false); }},
    {0, "MoveAllMenu", "Mo&ve All", Ctrl(Qt::Key_F2), [](FileListForm& f) { f.MoveCommand(true); }},
    {0, "RenameMenu", "&Rename", Qt::Key_F4, [](FileListForm& f) { f.RenameCommand(); }},
    {1, "DeleteSelectedMenu", "Delete &Selected", Qt::Key_Delete, [](FileListForm& f) { f.DeleteCommand(false); }},
    {1, "DeleteAllMenu", "Delete All", 0, [](FileListForm& f) { f.DeleteCommand(true); }},
    {2, "ExportSelectedMenu", "&Export Selected to Text Files ...", Qt::Key_F5,
     [](FileListForm& f) { f.ExportCommand(false); }},
    {2, "ExportAllMenu", "Export &All to Text Files ...", Ctrl(Qt::Key_F5),
     [](FileListForm& f) { f.ExportCommand(true); }},
    {2, "ExportMailboxMenu", "Export as &Mailbox...", 0, [](FileListForm& f) { f.MailboxCommand(); },
     "Export the selected messages to a mailbox file that any mail program can open"},
};

QLabel* MakePanel(QWidget* parent, const char* name) {
  auto* panel = new QLabel(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  panel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return panel;
}

}  // namespace

FileListForm::FileListForm(Frame& frame, RunContext& run, QWidget* parent)
    : QWidget(parent), frame_(frame), core_(*this, run), dialogs_(*this, frame, run) {
  setObjectName("FileListForm");
  setWindowTitle("List of Files");
  setMouseTracking(true);
  auto* layout = new DesignLayout(this, QSize(kDesignWidth, kLeastHeight));
  layout->StretchAt(kMargin + kBoxWidth, kListTop + kMinListHeight);
  layout->OnPlaced([this] { FollowLayout(); });
  BuildButtons();  // no window icon of its own: every window shows the program's
  pathNameBox_ = MakePanel(this, "PathNameBox");
  design::Place(pathNameBox_, kMargin, 780, kBoxWidth, 315, Qt::Horizontal);
  layout->KeepWidth(pathNameBox_);
  BuildList();
  listProblemBox_ = MakePanel(this, "ListProblemBox");  // placed by FollowLayout
  listProblemBox_->setWordWrap(true);
  listProblemBox_->setStyleSheet("QLabel { background: #fff3c4; color: black; }");
  listProblemBox_->hide();
  BuildDetailFrame();
  BuildMenus();
  WatchHints();
  SetFileMenusEnabled(false);
  resize(twips::Size(kDesignWidth, kDesignHeight));
  // The frame outlives this window and may ask after it has gone: then there is no list.
  frame_.SetNeighbourFinder([self = QPointer<FileListForm>(this)](const std::string& path, int step) {
    return self ? self->NeighbourMessage(path, step) : std::string();
  });
}

// The frame deletes its children after its own destructor has run: nothing here calls it.
FileListForm::~FileListForm() = default;

// The viewable message step lines away from the one at path, in the order the list shows.
std::string FileListForm::NeighbourMessage(const std::string& path, int step) const {
  const auto& entries = core_.Entries();
  const auto viewable = [](int16_t kind) { return kind == 1 || kind == 2 || kind == 3 || kind == 5 || kind == 6; };
  const auto count = static_cast<long>(entries.size());
  long at = -1;
  for (long i = 0; i < count && at < 0; ++i)
    if (entries[i].Dir + entries[i].FileName == path) at = i;
  if (at < 0) return {};
  for (long i = at + step; i >= 0 && i < count; i += step)
    if (viewable(entries[i].Kind)) return entries[i].Dir + entries[i].FileName;
  return {};
}

QWidget* FileListForm::Open(Frame& frame, RunContext& run) { return OpenOn(frame, run, ""); }

QWidget* FileListForm::OpenOn(Frame& frame, RunContext& run, const std::string& startDir) {
  auto* form = new FileListForm(frame, run);
  form->ReadOpeningSettings();
  if (!startDir.empty()) form->core_.SetCurrentDir(ValidateDirectory(run.Drives(), startDir, run.Boxes()));
  QMdiSubWindow* sub = frame.AddChild(form);
  // The window lives as long as the frame: it has no close button of its own.
  sub->setWindowFlags(Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinMaxButtonsHint);
  sub->setGeometry(twips::Rect(100, 100, 4200, 5500));
  const QRect area = sub->mdiArea() ? sub->mdiArea()->viewport()->rect() : QRect();
  if (const auto place = places::ReadPlace(places::kListPlace, area)) sub->setGeometry(*place);
  sub->show();
  form->core_.BuildFileList();
  return form;
}

void FileListForm::ReadOpeningSettings() {
  FileListSettings settings;
  try {
    settings.LastDir = IniGetString(kKeyLastDir, "");
    settings.SortPriority = IniGetInt(kKeySortPriority, kDefaultSortPriority);
    settings.SortOn = IniGetInt(kKeySortOn, kDefaultSortOn);
  } catch (const std::exception& error) {
    platform::MsgBox(core_.Run().Boxes(), error.what());
  }
  ApplyOpeningSettings(core_, settings);
  bool european = core_.Run().GetDateStyle() == EuropeanStyle;
  europeanCheck_->setChecked(european);
  americanCheck_->setChecked(!european);
}

// ---- Controls -------------------------------------------------------------------------

void FileListForm::BuildButtons() {
  static_assert(std::size(kButtons) == std::tuple_size_v<decltype(buttons_)>);
  for (size_t i = 0; i < buttons_.size(); ++i) {
    const ButtonSpec& spec = kButtons[i];
    auto* button = new QPushButton(spec.caption, this);
    button->setObjectName(spec.name);
    design::Place(button, spec.left, spec.top, spec.width, 315);
    connect(button, &QPushButton::clicked, this, [this, command = spec.command] { command(*this); });
    buttons_[i] = button;
  }
}

void FileListForm::BuildList() {
  fileListBox_ = new QListView(this);
  fileListBox_->setObjectName("FileListBox");
  fileListModel_ = new FileListModel(fileListBox_);
  fileListBox_->setModel(fileListModel_);
  fileListBox_->setSelectionMode(QAbstractItemView::ExtendedSelection);
  fileListBox_->setIconSize(QSize(16, 16));
  fileListBox_->setUniformItemSizes(true);  // a line's size is asked once, not per line
  fileListBox_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  connect(fileListBox_->selectionModel(), &QItemSelectionModel::selectionChanged, this, &FileListForm::LineClicked);
  connect(fileListBox_, &QListView::clicked, this, &FileListForm::LineClicked);
  connect(fileListBox_, &QListView::doubleClicked, this, &FileListForm::LineDoubleClicked);
  fileListBox_->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(fileListBox_, &QWidget::customContextMenuRequested, this, &FileListForm::ShowLineMenu);
  design::Place(fileListBox_, kMargin, kListTop, kBoxWidth, kMinListHeight, Qt::Horizontal | Qt::Vertical);
}

// What the menus offer for the line under the pointer (selected first, unless it already is).
void FileListForm::ShowLineMenu(const QPoint& at) {
  const QModelIndex item = fileListBox_->indexAt(at);
  if (!item.isValid() || busy_) return;
  if (!fileListBox_->selectionModel()->isSelected(item)) {
    fileListBox_->setCurrentIndex(item);  // selects it alone, as a click does
    LineClicked();
  }
  SetFileMenusEnabled(true);  // the list has the focus while its menu is open
  QMenu menu(this);
  menu.setObjectName("LineMenu");
  QAction* open = menu.addAction("&Open");
  open->setObjectName("OpenLineMenu");
  connect(open, &QAction::triggered, this, [this, item] {
    fileListBox_->selectionModel()->setCurrentIndex(item, QItemSelectionModel::NoUpdate);
    LineDoubleClicked();
  });
  for (QMenu* fileMenu : fileMenus_) {
    menu.addSeparator();
    menu.addActions(fileMenu->actions());
  }
  menu.exec(fileListBox_->viewport()->mapToGlobal(at));
}

// Backspace: up to the directory above, as a double click on "..".
void FileListForm::GoToParent() {
  if (busy_ || core_.Entries().empty() || core_.Entries()[0].Kind != 13) return;
  lastClicked_ = 0;
  RunCommand([this] { DoubleClickLastLine(core_); });
}

void FileListForm::BuildDetailFrame() {
  auto* frame = new QFrame(this);
  frame->setObjectName("DetailFrame");
  frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
  design::Place(frame, kMargin, kDetailTop, kBoxWidth, kDetailHeight, Qt::Horizontal);
  detailFrame_ = frame;
  AddDetailLabel("Label1", "Path:", 60, 120, 435);
  pathbox_ = AddDetailLabel("Pathbox", "", kValueLeft, 120, kValueRight - kValueLeft, Qt::Horizontal);
  AddDetailLabel("Label2", "File:", 60, 360, 435);
  fileBox_ = AddDetailLabel("FileBox", "", kValueLeft, 360, kValueRight - kValueLeft, Qt::Horizontal);
  subjectLabel_ = AddDetailLabel("Label3", "Subj:", 60, 600, 435);
  subjectBox_ = AddDetailLabel("SubjectBox", "", kValueLeft, 600, kValueRight - kValueLeft, Qt::Horizontal);
  AddDetailLabel("Label4", "Type:", 60, 840, 435);
  typeBox_ = AddDetailLabel("TypeBox", "", kValueLeft, 840, 1275);
  dateLabel_ = AddDetailLabel("Label6", "Date:", 1740, 840, 495);
  dateBox_ = AddDetailLabel("DateBox", "", 2340, 840, 1515);
  toLabel_ = AddDetailLabel("Label5", "To:", 60, 1080, 435);
  toBox_ = AddDetailLabel("ToBox", "", kValueLeft, 1080, 1215);
  fromLabel_ = AddDetailLabel("Label7", "From:", 1740, 1080, 495);
  fromBox_ = AddDetailLabel("FromBox", "", 2280, 1080, 1575);
  DesignLayout* layout = design::LayoutOf(frame);
  layout->StretchAt(kValueRight, -1);
  for (QLabel* box : ValueBoxes()) layout->KeepWidth(box);
  // The captions that come and go keep their room: the values beside them stay put.
  const std::pair<QLabel*, const char*> captions[] = {
      {subjectLabel_, "Subj:"}, {dateLabel_, "Date:"}, {toLabel_, "To:"}, {fromLabel_, "From:"}};
  for (const auto& [label, caption] : captions) layout->KeepRoomFor(label, {caption});
  // The date box holds a date; the type box reaches under "Date:" in the design, so it keeps
  // its width and cuts a long kind's name.
  layout->KeepRoomFor(dateBox_, {"00-00-0000"});
  // Each placing of the panel (a new font or width) cuts the values anew.
  layout->OnPlaced([this] {
    for (QLabel* box : ValueBoxes()) elided::Reelide(*box);
  });
}

std::array<QLabel*, 7> FileListForm::ValueBoxes() const {
  return {pathbox_, fileBox_, subjectBox_, typeBox_, dateBox_, toBox_, fromBox_};
}

QLabel* FileListForm::AddDetailLabel(const char* name, const char* caption, int left, int top, int width,
                                     Qt::Orientations stretch) {
  auto* label = new QLabel(caption, detailFrame_);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  design::Place(label, left, top, width, 195, stretch);
  return label;
}

// The hints travel as status tips: the pointer entering a control sends its tip up to the
// frame's hint bar, leaving it sends an empty one.
void FileListForm::WatchHints() {
  pathNameBox_->setStatusTip(kPathNameHint);
  detailFrame_->setStatusTip(kDetailHint);
  fileListBox_->viewport()->setStatusTip(kListHint);
  for (QPushButton* button : buttons_) button->setStatusTip(ButtonHint(button->objectName()));
  fileListBox_->installEventFilter(this);
}

void FileListForm::changeEvent(QEvent* event) {
  if (event->type() == QEvent::FontChange) design::GrowFrameToLeast(*this);
  QWidget::changeEvent(event);
}

// After the layout has placed the controls: the problem's panel takes the foot of the list's
// place while it is shown.
void FileListForm::FollowLayout() {
  if (listProblemBox_->isVisibleTo(this)) {
    const QRect list = fileListBox_->geometry();
    const int height = listProblemBox_->heightForWidth(list.width()) + 6;
    fileListBox_->setGeometry(list.adjusted(0, 0, 0, -height));
    listProblemBox_->setGeometry(list.x(), list.bottom() + 1 - height, list.width(), height);
  }
}

// ---- Menus ----------------------------------------------------------------------------

QMenuBar* FileListForm::ChildMenuBar() { return menuBar_.get(); }

void FileListForm::BuildMenus() {
  menuBar_ = std::make_unique<QMenuBar>();
  menuBar_->setObjectName("FileListMenuBar");
  auto* exitMenu = new QAction("E&xit", this);
  exitMenu->setObjectName("ExitMenu");
  connect(exitMenu, &QAction::triggered, this, [this] { frame_.Exit(); });
  menuBar_->addAction(exitMenu);
  auto* optionMenu = new QMenu("&Options", this);
  optionMenu->setObjectName("OptionMenu");
  optionMenu->menuAction()->setObjectName("OptionMenu");
  AddMenuItem(optionMenu, "SelectFontMenu", "&Select Font", {}, [this] { frame_.ShowSelectFont(); });
  QMenu* dateStyleMenu = optionMenu->addMenu("&Date Style");
  dateStyleMenu->setObjectName("DateStyleMenu");
  dateStyleMenu->menuAction()->setObjectName("DateStyleMenu");
  americanCheck_ = dateStyleMenu->addAction("American");
  americanCheck_->setObjectName("AmericanCheck");
  europeanCheck_ = dateStyleMenu->addAction("European");
  europeanCheck_->setObjectName("EuropeanCheck");
  ConnectDateStyle();
  AddMenuItem(optionMenu, "ChangeTargetMenu", "Change &Target Directory...", {},
              [this] { frame_.ChangeTargetDirectory(); });
  menuBar_->addMenu(optionMenu);
  BuildFileMenus();
  auto* aboutMenu = new QAction("&About", this);
  aboutMenu->setObjectName("AboutMenu");
  connect(aboutMenu, &QAction::triggered, this, [this] { frame_.ShowAbout(); });
  menuBar_->addAction(aboutMenu);
}

void FileListForm::BuildFileMenus() {
  static_assert(std::size(kFileMenus) == std::tuple_size_v<decltype(fileMenus_)>);
  for (size_t i = 0; i < fileMenus_.size(); ++i) {
    fileMenus_[i] = new QMenu(kFileMenus[i].caption, this);
    fileMenus_[i]->setObjectName(kFileMenus[i].name);
    fileMenus_[i]->menuAction()->setObjectName(kFileMenus[i].name);
    menuBar_->addMenu(fileMenus_[i]);
  }
  for (const FileMenuItemSpec& item : kFileMenuItems) {
    QAction* action = AddMenuItem(fileMenus_[item.menu], item.name, item.caption, QKeySequence(item.shortcut),
                                  [this, command = item.command] { command(*this); });
    if (item.hint) connect(action, &QAction::hovered, this, [this, hint = item.hint] { SetHint(hint); });
  }
}

QAction* FileListForm::AddMenuItem(QMenu* menu, const char* name, const char* caption, const QKeySequence& shortcut,
                                   std::function<void()> command) {
  QAction* item = menu->addAction(caption);
  item->setObjectName(name);
  item->setShortcut(shortcut);
  connect(item, &QAction::triggered, this, [command = std::move(command)] { command(); });
  return item;
}

// Both date-style menus keep all four check marks in step: the frame connects this pair
// and checks it with its own.
void FileListForm::ConnectDateStyle() {
  americanCheck_->setCheckable(true);
  europeanCheck_->setCheckable(true);
  frame_.RegisterDateStyleChecks(americanCheck_, europeanCheck_);
}

// The file operations act only while the list has the focus, their shortcuts too.
void FileListForm::SetFileMenusEnabled(bool enabled) {
  for (QMenu* menu : fileMenus_) {
    menu->menuAction()->setEnabled(enabled);
    for (QAction* item : menu->actions()) item->setEnabled(enabled);
  }
}

// ---- Events ---------------------------------------------------------------------------

bool FileListForm::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::KeyPress: {
      if (watched != fileListBox_) break;
      const int key = static_cast<QKeyEvent*>(event)->key();
      if (key == Qt::Key_Backspace) {
        GoToParent();
        return true;
      }
      const QModelIndex current = fileListBox_->currentIndex();
      // Enter on a selected line does what a double click on it does.
      if ((key != Qt::Key_Return && key != Qt::Key_Enter) || !current.isValid() ||
          !fileListBox_->selectionModel()->isSelected(current))
        break;
      LineDoubleClicked();
      return true;
    }
    case QEvent::ContextMenu: {
      // The menu key: the menu of the current line, beside it.
      auto* menuEvent = static_cast<QContextMenuEvent*>(event);
      if (watched != fileListBox_ || menuEvent->reason() != QContextMenuEvent::Keyboard) break;
      const QModelIndex current = fileListBox_->currentIndex();
      if (current.isValid()) ShowLineMenu(fileListBox_->visualRect(current).center());
      return true;
    }
    case QEvent::FocusIn:
    case QEvent::FocusOut: {
      if (watched != fileListBox_) break;
      auto reason = static_cast<QFocusEvent*>(event)->reason();
      // Opening a menu does not take the focus from the list.
      if (reason != Qt::PopupFocusReason && reason != Qt::MenuBarFocusReason)
        SetFileMenusEnabled(event->type() == QEvent::FocusIn);
      break;
    }
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void FileListForm::SetHint(const QString& hint) { frame_.SetHint(hint); }

// Only the bare window clears the hint; moves that a control passed on keep its hint.
void FileListForm::mouseMoveEvent(QMouseEvent* event) {
  if (!childAt(event->position().toPoint())) SetHint("");
  QWidget::mouseMoveEvent(event);
}

void FileListForm::LineClicked() {
  if (updatingLines_) return;
  int line = fileListBox_->currentIndex().row();
  if (line < 0) return;
  lastClicked_ = line;
  DetailPanel panel;
  updatingLines_ = true;
  bool changed = ClickLine(core_, line, panel);
  updatingLines_ = false;
  if (changed) ShowDetails(panel);
}

void FileListForm::ShowDetails(const DetailPanel& panel) {
  // A value longer than its box ends in "…", the whole of it in the tooltip.
  elided::SetText(*pathbox_, utf8::Decode(panel.Pathbox));
  elided::SetText(*fileBox_, utf8::Decode(panel.FileBox));
  elided::SetText(*typeBox_, utf8::Decode(panel.TypeBox));
  subjectLabel_->setText(utf8::Decode(panel.Label3));
  toLabel_->setText(utf8::Decode(panel.Label5));
  dateLabel_->setText(utf8::Decode(panel.Label6));
  fromLabel_->setText(utf8::Decode(panel.Label7));
  elided::SetText(*subjectBox_, cp1252::Decode(panel.SubjectBox));
  elided::SetText(*toBox_, cp1252::Decode(panel.ToBox));
  elided::SetText(*fromBox_, cp1252::Decode(panel.FromBox));
  elided::SetText(*dateBox_, utf8::Decode(panel.DateBox));
}

// The panel as the window opened with it: the captions, no values.
void FileListForm::ClearDetailPanel() {
  DetailPanel blank;
  blank.Label3 = "Subj:";
  blank.Label5 = "To:";
  blank.Label6 = "Date:";
  blank.Label7 = "From:";
  ShowDetails(blank);
}

void FileListForm::ShowListProblem(const std::string& text) {
  listProblemBox_->setText(utf8::Decode(text));
  listProblemBox_->setVisible(!text.empty());
  layout()->invalidate();
  layout()->activate();
}

void FileListForm::LineDoubleClicked() {
  lastClicked_ = fileListBox_->currentIndex().row();
  RunCommand([this] {
    DoubleClickResult result = DoubleClickLastLine(core_);
    if (result.action == DoubleClickResult::Action::OpenViewer) frame_.OpenViewer(result.viewPath);
  });
}

void FileListForm::closeEvent(QCloseEvent* event) {
  // The window lives as long as the frame: it closes only when the frame's end closes it.
  if (!frame_.ClosingChildren()) {
    event->ignore();
    return;
  }
  WriteSettings();
  event->accept();
}

void FileListForm::WriteSettings() {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()); sub && !sub->isMinimized() && !sub->isMaximized())
    places::WritePlace(places::kListPlace, sub->geometry());
  FileListSettings settings = ClosingSettings(core_);
  try {
    IniPutString(kKeyLastDir, settings.LastDir);
    IniPutInt(kKeySortPriority, settings.SortPriority);
    IniPutInt(kKeySortOn, settings.SortOn);
  } catch (const std::exception& error) {
    platform::MsgBox(core_.Run().Boxes(), error.what());
  }
}

// ---- Commands -------------------------------------------------------------------------

// Every command holds the frame's close until it has ended: its dialogs and message boxes
// run event loops of their own, and the frame's end would destroy this window under it.
void FileListForm::RunCommand(const std::function<void()>& command) {
  platform::OperationScope operation;
  try {
    command();
  } catch (const std::exception& error) {
    platform::MsgBox(core_.Run().Boxes(), error.what());
  }
}

void FileListForm::ChangeDirectory() {
  RunCommand([this] {
    const std::optional<QString> choice =
        ChangeDirForm::Choose(utf8::Decode(DirectoryDialogStart(core_)), core_.Run().Drives(), core_.Run().Boxes());
    ApplyDirectoryChoice(core_, choice ? std::optional(utf8::Encode(*choice)) : std::nullopt);
  });
}

void FileListForm::SortList() {
  RunCommand([this] {
    if (const auto choice = dialogs_.Sorter().Run(core_.SortKey(), core_.SortEnabled())) ApplySortChoice(core_, *choice);
  });
}

void FileListForm::SearchList() {
  RunCommand([this] {
    if (!dialogs_.Searcher().Run()) return;
    const long before = static_cast<long>(core_.Entries().size()) - 1;
    searching_ = true;
    refilledBySearch_ = false;
    SearchFileList(core_, dialogs_.Searcher().Criteria());
    searching_ = false;
    if (!refilledBySearch_) return;  // stopped: the list as it was
    if (searchedFrom_ < 0) searchedFrom_ = before;
    setWindowTitle(QStringLiteral("List of Files \u2014 search result, %1 of %2")
                       .arg(static_cast<long>(core_.Entries().size()) - 1)
                       .arg(searchedFrom_));
  });
}

void FileListForm::ToCabinet() {
  RunCommand([this] { GoToCabinet(core_); });
}

void FileListForm::Unsearch() {
  RunCommand([this] { core_.BuildFileList(); });
}

void FileListForm::CopyCommand(bool all) {
  RunCommand([this, all] { RunCopyCommand(core_, all); });
  KeyboardBackToList();
}

void FileListForm::MoveCommand(bool all) {
  RunCommand([this, all] { RunMoveCommand(core_, all); });
  KeyboardBackToList();
}

void FileListForm::RenameCommand() {
  RunCommand([this] { ::RenameFiles(core_, dialogs_.Renamer()); });
  KeyboardBackToList();
}

void FileListForm::DeleteCommand(bool all) {
  RunCommand([this, all] { ::DeleteFiles(core_, all); });
  KeyboardBackToList();
}

void FileListForm::ExportCommand(bool all) {
  RunCommand([this, all] { RunExportFilesCommand(core_, all, dialogs_.Exporter()); });
  KeyboardBackToList();
}

void FileListForm::MailboxCommand() {
  RunCommand([this] { mail::RunExportMailboxCommand(core_, false, dialogs_.MailboxNamer()); });
  KeyboardBackToList();
}

// ---- The core's view ------------------------------------------------------------------

void FileListForm::ShowPathName(const std::string& text) { pathNameBox_->setText(utf8::Decode(text)); }

// A refill that no search made shows the whole directory again.
void FileListForm::NoteRefill() {
  if (searching_) {
    refilledBySearch_ = true;
  } else if (searchedFrom_ >= 0) {
    searchedFrom_ = -1;
    setWindowTitle("List of Files");
  }
}

// A refill clears the selection and the current line, as a reset of the model does, without a
// signal, as the reset does it (the whole list is drawn again anyway). Only what is there is
// cleared: the selection model's own clear takes a look at every line.
void FileListForm::ShowLines(const std::vector<FileEntry>& entries) {
  NoteRefill();
  updatingLines_ = true;
  if (fileListModel_->ShowAgain(entries)) {
    QItemSelectionModel* selection = fileListBox_->selectionModel();
    const QSignalBlocker quiet(selection);
    if (selection->hasSelection()) selection->clearSelection();
    selection->clearCurrentIndex();
    fileListBox_->viewport()->update();
  } else {
    fileListModel_->Show(entries);
  }
  updatingLines_ = false;
  lastClicked_ = -1;
}

void FileListForm::ClearLines() {
  NoteRefill();
  updatingLines_ = true;
  fileListModel_->Clear();
  updatingLines_ = false;
  lastClicked_ = -1;
}

int FileListForm::LineCount() const { return fileListModel_->rowCount(); }

bool FileListForm::IsLineSelected(int line) const {
  return fileListBox_->selectionModel()->isSelected(fileListModel_->index(line));
}

void FileListForm::SetLineSelected(int line, bool selected) {
  const QModelIndex index = fileListModel_->index(line);
  if (!index.isValid()) return;
  bool wasUpdating = updatingLines_;
  updatingLines_ = true;
  fileListBox_->selectionModel()->select(index, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
  updatingLines_ = wasUpdating;
}

std::vector<int> FileListForm::SelectedLines() const {
  std::vector<int> lines;
  for (const QItemSelectionRange& range : fileListBox_->selectionModel()->selection())
    for (int row = range.top(); row <= range.bottom(); ++row) lines.push_back(row);
  std::sort(lines.begin(), lines.end());
  lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
  return lines;
}

// One selection of the runs of consecutive lines, set in one step: the view hears of it once.
void FileListForm::SelectLines(const std::vector<int>& lines) {
  QItemSelection selection;
  const int count = LineCount();
  for (size_t i = 0; i < lines.size();) {
    size_t end = i + 1;
    while (end < lines.size() && lines[end] == lines[end - 1] + 1) ++end;
    const int first = std::max(lines[i], 0), last = std::min(lines[end - 1], count - 1);
    if (first <= last) selection.select(fileListModel_->index(first), fileListModel_->index(last));
    i = end;
  }
  bool wasUpdating = updatingLines_;
  updatingLines_ = true;
  fileListBox_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
  updatingLines_ = wasUpdating;
}

int FileListForm::LastClickedLine() const { return lastClicked_; }

void FileListForm::SetBusy(bool busy) {
  if (busy && !busy_) {
    // Disabled, the control with the focus would hand it on to another window of the frame;
    // the window itself keeps it meanwhile and gives it back at the end.
    QWidget* focused = window()->focusWidget();
    if (focused && isAncestorOf(focused)) {
      focusBeforeBusy_ = focused;
      setFocus(Qt::OtherFocusReason);
    }
  }
  busy_ = busy;
  if (busy) setCursor(Qt::WaitCursor);
  else unsetCursor();
  fileListBox_->setEnabled(!busy);
  for (QPushButton* button : buttons_) button->setEnabled(!busy);
  if (!busy && focusBeforeBusy_) {
    // The window's own focus, even while the progress box has the keyboard.
    if (focusBeforeBusy_->isEnabled() && window()->focusWidget() == this)
      focusBeforeBusy_->setFocus(Qt::OtherFocusReason);
    focusBeforeBusy_ = nullptr;
  }
}

void FileListForm::SetListEnabled(bool enabled) { fileListBox_->setEnabled(enabled); }

void FileListForm::SetSortAndSearchEnabled(bool enabled) {
  buttons_[kSearch]->setEnabled(enabled);
  buttons_[kSort]->setEnabled(enabled);
}

// As in any frame, giving a control of a child window the focus makes that child the active
// one (the folder window shown during a scan would otherwise keep the frame's attention).
void FileListForm::FocusList() {
  auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget());
  if (sub && sub->mdiArea() && sub->mdiArea()->activeSubWindow() != sub) sub->mdiArea()->setActiveSubWindow(sub);
  fileListBox_->setFocus(Qt::OtherFocusReason);
}

// A file operation's progress box took the keyboard and is gone now: the frame and the list
// get it back, so the list's keys act again.
void FileListForm::KeyboardBackToList() {
  if (!isVisible() || !fileListBox_->isEnabled()) return;
  if (QApplication::activeWindow() != window()) window()->activateWindow();
  FocusList();
}

bool FileListForm::FolderListEmpty() const { return dialogs_.FolderListEmpty(); }

void FileListForm::ShowFolderList(const std::vector<std::string>& lines) { dialogs_.Folders().ShowLines(lines); }

// The list box stays disabled; the box says why it shows no list of this directory.
void FileListForm::ReportIncompleteList(const std::string& reason) {
  platform::MsgBox(core_.Run().Boxes(), "The list of " + core_.CurrentDir() + " is incomplete: " + reason);
}

void FileListForm::ReportIndexProblem(const std::string& text) {
  platform::MsgBox(core_.Run().Boxes(), text, platform::Buttons::Ok, platform::Icon::Exclamation);
}
