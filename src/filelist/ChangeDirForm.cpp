/*
 * Shows a modal dialog in which the user picks a directory from a tree, a drive box or a typed
 * path, and returns it as a DOS path, or nothing when the dialog is left without an answer. One
 * shared form serves every call of Choose: SetPath stores the start and the services, then
 * ShowModal fills the controls through Activate and runs the dialog. The ways of choosing meet in
 * openDir_, which PressOk copies to chosen_. OpenInTree rebuilds the tree for a path, while
 * LoadChildren lists one level at a time, when it is first needed.
 */
#include "filelist/ChangeDirForm.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <exception>
#include <optional>
#include <vector>

#include "platform/Drives.h"
#include "platform/FileError.h"
#include "platform/FileSystem.h"
#include "platform/MessageBoxes.h"
#include "util/PathHelpers.h"
#include "widgets/QtModal.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtUtf8.h"
#include "widgets/QtWindowPlaces.h"

namespace {
// The item's DOS path, ending in a backslash, so that a child's path is this text plus its name
// and another backslash.
constexpr int kPathRole = Qt::UserRole;
// Set once the item's subdirectories have been listed; LoadChildren then leaves the item alone.
constexpr int kLoadedRole = Qt::UserRole + 1;
// The buttons stand 420 twips below the typed path's row (2820 + 420 = 3240), which is the height
// added here.
constexpr int kDesignHeight = 3255 + 420;  // the design and a row for the typed path
constexpr const char* kDialogSize = "DirDialogSize";

// The cast matters: a char above 127 may be negative, and std::tolower is undefined for negative
// values other than EOF.
char Lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// The names of a directory path below its root ("C:\A\B\" gives A, B).
std::vector<std::string> Components(const std::string& dir) {
  std::vector<std::string> parts;
  // Skips the drive, colon and first backslash. For "C:\A\B\" the parts start at 3 and 5, and the
  // loop ends at 7; doubled backslashes give no empty part.
  size_t pos = 3;
  while (pos < dir.size()) {
    size_t next = dir.find('\\', pos);
    if (next == std::string::npos) next = dir.size();
    if (next > pos) parts.push_back(dir.substr(pos, next - pos));
    pos = next + 1;
  }
  return parts;
}

std::vector<std::string> SubdirectoryNames(const platform::DriveTable& drives, const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : platform::ListDirectory(drives, dir))
    if (entry.attributes & platform::ATTR_DIRECTORY) names.push_back(entry.name);
  // Names are compared as decoded text, not as bytes, so that letters outside ASCII are also
  // ordered without regard to case.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return utf8::Decode(a).compare(utf8::Decode(b), Qt::CaseInsensitive) < 0;
  });
  return names;
}
}  // namespace

ChangeDirForm& ChangeDirForm::Instance() {
  // Lives as long as the program; hidden between uses.
  static ChangeDirForm* instance = new ChangeDirForm();
  return *instance;
}

// The form keeps only pointers to drives and boxes, so both must live until the dialog has closed.
// SetPath must come first, because ShowModal reads what it stored.
std::optional<QString> ChangeDirForm::Choose(const QString& start, const platform::DriveTable& drives,
                                             platform::MessageBoxes& boxes) {
  ChangeDirForm& form = Instance();
  form.SetPath(start, drives, boxes);
  return form.ShowModal();
}

ChangeDirForm::ChangeDirForm(QWidget* parent)
    : QDialog(parent),
      dirBox_(new QTreeWidget(this)),
      driveBox_(new QComboBox(this)),
      okButton_(new QPushButton("Ok", this)),
      cancelButton_(new QPushButton("Cancel", this)) {
  setObjectName("ChangeDirForm");
  setWindowTitle("Change Directory");
  setModal(true);
  // 2565 by 3435 twips outside; the client area holds the controls with their margins. It may
  // be made larger; a dialog has no minimize or maximize button.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setSizeGripEnabled(true);
  dirBox_->setObjectName("DirBox");
  dirBox_->setHeaderHidden(true);
  // Whole names (FOLDER00.001), with a scroll bar where the tree is narrower than they are.
  dirBox_->header()->setStretchLastSection(false);
  dirBox_->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  dirBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // The tree takes what the dialog has beyond its least size; the rows below it keep their height.
  auto* layout = new DesignLayout(this, QSize(2595, kDesignHeight));
  // The stretch point is the tree's lower right corner: 180 + 2235 = 2415 across and 180 + 2055 =
  // 2235 down. What lies below it moves down instead of growing taller.
  layout->StretchAt(2415, 2235);
  layout->Add(dirBox_, {180, 180, 2235, 2055}, Qt::Horizontal | Qt::Vertical);
  driveBox_->setObjectName("DriveBox");
  layout->Add(driveBox_, {180, 2400, 2235, 315}, Qt::Horizontal);
  okButton_->setObjectName("OkLabel");
  okButton_->setDefault(true);
  cancelButton_->setObjectName("CancelLabel");
  typedPathBox_ = new QLineEdit(this);
  typedPathBox_->setObjectName("TypedPathBox");
  typedPathBox_->setPlaceholderText("or type a path, C:\\DIR or /home/dir");
  typedPathBox_->setToolTip("A directory as DOS path (C:\\CSERVE\\FCABINET) or host path; Enter or Ok takes it.");
  // Between the drive box and the buttons, which move down by its row; as wide as its placeholder.
  layout->Add(typedPathBox_, {180, 2820, 2235, 315}, Qt::Horizontal);
  layout->Add(okButton_, {180, 3240, 1035, 315});
  layout->Add(cancelButton_, {1440, 3240, 1035, 315});
  setTabOrder(driveBox_, typedPathBox_);
  setTabOrder(typedPathBox_, okButton_);
  setTabOrder(okButton_, cancelButton_);
  resize(layout->minimumSize());
  layout->activate();
  typedPathBox_->installEventFilter(this);
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so SelectDrive
  // can set the box without starting DriveChosen.
  connect(driveBox_, &QComboBox::activated, this, &ChangeDirForm::DriveChosen);
  connect(dirBox_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) { ItemChosen(item); });
  // OpenInTree's own expanding arrives here too, but it has loaded those items already, so
  // LoadChildren returns at once. After a failed listing the item stays unloaded, and expanding it
  // again tries once more.
  connect(dirBox_, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* item) {
    try {
      LoadChildren(item);
    } catch (const platform::FileError&) {
      // A directory that cannot be listed simply shows no subdirectories.
    }
  });
  connect(okButton_, &QPushButton::clicked, this, &ChangeDirForm::PressOk);
  connect(cancelButton_, &QPushButton::clicked, this, &ChangeDirForm::PressCancel);
}

platform::MessageBoxes& ChangeDirForm::Boxes() const {
  static platform::CollectingMessageBoxes unused;  // shown before any use: nobody to tell
  return boxes_ ? *boxes_ : unused;
}

const platform::DriveTable& ChangeDirForm::Drives() const {
  static const platform::DriveTable none("");  // shown before any use: no drive to show
  return drives_ ? *drives_ : none;
}

// Only stores the values; the controls change when ShowModal calls Activate.
void ChangeDirForm::SetPath(const QString& start, const platform::DriveTable& drives, platform::MessageBoxes& boxes) {
  start_ = start;
  drives_ = &drives;
  boxes_ = &boxes;
}

std::optional<QString> ChangeDirForm::ShowModal() {
  // The form is reused, so the answer and the typed text of the last use must go before it is
  // shown again.
  chosen_.reset();
  typedPathBox_->clear();
  const auto remembered = places::ReadSize(kDialogSize);
  // A remembered size below the present minimum is raised to it, in width and height separately.
  if (remembered) resize(remembered->expandedTo(minimumSize()));
  Activate();
  const int result = modal::Exec(*this);
  // Only a size the user gave it is kept (the design size needs no key).
  if (remembered || size() != minimumSize()) places::WriteSize(kDialogSize, size());
  if (result != QDialog::Accepted) chosen_.reset();  // left without an answer
  return chosen_;
}

// A typed path, DOS or host, opened in the tree; false (said, the box has the focus) when
// it names no directory on a drive.
bool ChangeDirForm::OpenTypedPath() {
  const std::string typed = utf8::Encode(typedPathBox_->text().trimmed());
  std::optional<std::string> dos;
  // A colon in second place marks a DOS path and a leading slash a host path. Other text, such as
  // "sub", leaves dos empty and gets the message about the drives.
  if (typed.size() >= 2 && typed[1] == ':') dos = typed;
  else if (!typed.empty() && typed[0] == '/') dos = Drives().HostToDos(typed);
  bool opened = false;
  try {
    // The order of the tests matters: PickDirectory clears the tree before it lists anything, so
    // it is reached only for a directory that exists. A mistyped path thus leaves the tree as it
    // was.
    opened = dos && platform::DirectoryExists(Drives(), RemoveBackslash(*dos)) && PickDirectory(utf8::Decode(*dos));
  } catch (const std::exception&) {
    opened = false;
  }
  if (opened) return true;
  platform::MsgBoxWithDetail(Boxes(), typed + ": no such directory",
                             dos ? "Type a directory that exists, as C:\\DIR\\SUB or /home/me/dir."
                                 : "The path lies on no drive of QUIRE_DRIVES; type one that does.");
  typedPathBox_->setFocus(Qt::OtherFocusReason);
  typedPathBox_->selectAll();
  return false;
}

void ChangeDirForm::Activate() {
  // The drive box must be filled before SelectDrive can find a letter in it.
  FillDriveBox();
  try {
    std::string dir = ValidateDirectory(Drives(), utf8::Encode(start_), Boxes());
    // OpenInTree takes the first three characters as the root, so a shorter result is sent to the
    // fallback on drive c.
    if (dir.size() < 3) platform::ThrowError(platform::ERR_PATH_NOT_FOUND);
    SelectDrive(dir[0]);
    OpenInTree(dir);
  } catch (const std::exception&) {
    SelectDrive('c');
    try {
      OpenInTree("c:\\");
    } catch (const std::exception&) {
      dirBox_->clear();
      // With no tree to choose from, Ok still has a directory to return.
      openDir_ = "c:\\";
    }
    platform::MsgBox(Boxes(), "!");
  }
}

void ChangeDirForm::FillDriveBox() {
  driveBox_->clear();
  for (const auto& drive : Drives().Mappings()) {
    driveBox_->addItem(QString(QChar(Lower(drive.letter))) + ":", QChar(drive.letter));
    driveBox_->setItemData(driveBox_->count() - 1, utf8::Decode(drive.hostRoot), Qt::ToolTipRole);
  }
}

void ChangeDirForm::SelectDrive(char letter) {
  // The items carry the drive letter of the table as their data, and the lookup uses upper case,
  // so it relies on upper-case letters there. A letter not found leaves the box unchanged.
  int index = driveBox_->findData(QChar(Upper(letter)));
  if (index >= 0) driveBox_->setCurrentIndex(index);
}

// Gives a null QChar when the box has no current item.
QChar ChangeDirForm::CurrentDrive() const {
  QVariant data = driveBox_->currentData();
  return data.isValid() ? QChar(Lower(data.toChar().toLatin1())) : QChar();
}

QStringList ChangeDirForm::DriveNames() const {
  QStringList names;
  for (int i = 0; i < driveBox_->count(); ++i) names << driveBox_->itemText(i);
  return names;
}

// Names only the children already loaded; a directory that was selected but not yet expanded gives
// an empty list.
QStringList ChangeDirForm::Subdirectories() const {
  QStringList names;
  if (QTreeWidgetItem* item = dirBox_->currentItem())
    for (int i = 0; i < item->childCount(); ++i) names << item->child(i)->text(0);
  return names;
}

void ChangeDirForm::DriveChosen(int index) {
  if (index < 0) return;
  std::string root = std::string(1, Lower(driveBox_->itemData(index).toChar().toLatin1())) + ":\\";
  try {
    std::string dir = ValidateDirectory(Drives(), root, Boxes());
    if (dir.empty() || Lower(dir[0]) != root[0]) platform::MsgBox(Boxes(), "Drive not responding");
    // The check may return a directory on another drive than the one chosen; the box then follows
    // what the tree is about to show.
    SelectDrive(dir.empty() ? 'c' : dir[0]);
    OpenInTree(dir);
  } catch (const std::exception& error) {
    platform::MsgBox(Boxes(), error.what());
  }
}

// Builds the tree from the root down to dir, loading each level before looking for the next name
// in it. A listing that fails throws out of here with the tree partly built.
void ChangeDirForm::OpenInTree(const std::string& dir) {
  dirBox_->clear();
  // Set again only at the very end, so it stays empty when a listing throws.
  openDir_.clear();
  std::string root = dir.substr(0, 3);
  auto* item = new QTreeWidgetItem(dirBox_, {utf8::Decode(std::string(1, Upper(root[0])) + ":\\")});
  item->setData(0, kPathRole, utf8::Decode(root));
  LoadChildren(item);
  for (const std::string& name : Components(dir)) {
    QTreeWidgetItem* child = ChildNamed(item, name);
    // A part of the path that the listing did not give gets an item of its own, spelled as in dir.
    if (!child) {
      child = new QTreeWidgetItem(item, {utf8::Decode(name)});
      child->setData(0, kPathRole, item->data(0, kPathRole).toString() + utf8::Decode(name) + "\\");
    }
    item->setExpanded(true);
    item = child;
    LoadChildren(item);
  }
  item->setExpanded(true);
  // Keeps ItemChosen from storing the item's path: openDir_ is to hold the spelling of dir. For
  // "c:\cserve" it becomes "c:\cserve\", even where the tree lists the name as CSERVE.
  opening_ = true;
  dirBox_->setCurrentItem(item);
  opening_ = false;
  openDir_ = utf8::Decode(AddBackslash(dir));
}

void ChangeDirForm::LoadChildren(QTreeWidgetItem* item) {
  if (item->data(0, kLoadedRole).toBool()) return;
  QString path = item->data(0, kPathRole).toString();
  std::vector<std::string> names = SubdirectoryNames(Drives(), utf8::Encode(path));
  // Marked only after the listing succeeded, so that a failure can be tried again.
  item->setData(0, kLoadedRole, true);
  for (const std::string& name : names) {
    auto* child = new QTreeWidgetItem(item, {utf8::Decode(name)});
    child->setData(0, kPathRole, path + utf8::Decode(name) + "\\");
    // The child has not been listed yet, so it shows the expand mark in any case; loading it later
    // sets the mark by what was found.
    child->setChildIndicatorPolicy(QTreeWidgetItem::ShowIndicator);
  }
  item->setChildIndicatorPolicy(names.empty() ? QTreeWidgetItem::DontShowIndicator
                                              : QTreeWidgetItem::DontShowIndicatorWhenChildless);
}

// An exact match wins over one that differs in case, wherever it stands: with both "Docs" and
// "docs" listed, "docs" finds the second. Otherwise the first match without regard to case is
// taken, or null.
QTreeWidgetItem* ChangeDirForm::ChildNamed(QTreeWidgetItem* item, const std::string& name) {
  QString wanted = utf8::Decode(name);
  QTreeWidgetItem* sameLetters = nullptr;
  for (int i = 0; i < item->childCount(); ++i) {
    QTreeWidgetItem* child = item->child(i);
    if (child->text(0) == wanted) return child;
    if (!sameLetters && child->text(0).compare(wanted, Qt::CaseInsensitive) == 0) sameLetters = child;
  }
  return sameLetters;
}

void ChangeDirForm::ItemChosen(QTreeWidgetItem* item) {
  if (!item || opening_) return;
  openDir_ = item->data(0, kPathRole).toString();
}

// False when the directory cannot be opened; by then the drive box and the tree may already have
// changed.
bool ChangeDirForm::PickDirectory(const QString& dosPath) {
  try {
    std::string dir = AddBackslash(utf8::Encode(dosPath));
    SelectDrive(dir[0]);
    OpenInTree(dir);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ChangeDirForm::PickDrive(QChar letter) {
  int index = driveBox_->findData(QChar(Upper(letter.toLatin1())));
  if (index < 0) return;
  driveBox_->setCurrentIndex(index);
  // Called directly, because setCurrentIndex does not send the activated signal.
  DriveChosen(index);
}

// Enter in the typed path is Ok for it (the dialog's own default would not wait for a refusal).
bool ChangeDirForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == typedPathBox_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      PressOk();
      // The key stops here; passed on, it would also reach the dialog's default button.
      return true;
    }
  }
  return QDialog::eventFilter(watched, event);
}

void ChangeDirForm::PressOk() {
  // A typed path goes before the tree's selection. When it opens, openDir_ already holds it; when
  // it is refused, the dialog stays open. Blanks alone count as nothing typed.
  if (!typedPathBox_->text().trimmed().isEmpty() && !OpenTypedPath()) return;
  chosen_ = openDir_;
  accept();
}

void ChangeDirForm::PressCancel() {
  chosen_.reset();
  // Calls the base class by name, since this class's own reject leads back to PressCancel and
  // would never end.
  QDialog::reject();
}

// Qt calls reject for Escape and for the window's close button, so both end as Cancel does.
void ChangeDirForm::reject() { PressCancel(); }
