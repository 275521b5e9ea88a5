/*
 * Shows lines of text in a child window of the frame and prints them on request. The list box is
 * the only store: ShowLines fills it, closing empties it, and both IsEmpty and PrintList read it
 * back. The window is placed when first shown and reused after that.
 */
#include "filelist/FolderForm.h"

#include <QCloseEvent>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <algorithm>
#include <exception>

#include "filelist/Navigation.h"
#include "platform/MessageBoxes.h"
#include "widgets/Frame.h"
#include "widgets/QtCodePage1252.h"
#include "widgets/QtDesignLayout.h"
#include "widgets/QtTwips.h"

FolderForm::FolderForm(Frame& frame, const RunContext& run, QWidget* parent)
    : QWidget(parent), frame_(frame), run_(run) {
  setObjectName("FolderForm");
  setWindowTitle("Folders");  // and the program's icon, as every window
  new DesignLayout(this, QSize(2955, 3255));
  folderList_ = new QListWidget(this);
  folderList_->setObjectName("FolderList");
  design::Place(folderList_, 60, 60, 2835, 2760);
  rosterPrintButton_ = new QPushButton("Print ", this);
  rosterPrintButton_->setObjectName("RosterPrintButton");
  design::Place(rosterPrintButton_, 60, 2880, 975, 315);
  connect(rosterPrintButton_, &QPushButton::clicked, this, &FolderForm::PrintList);
}

bool FolderForm::IsEmpty() const { return folderList_->count() == 0; }

void FolderForm::ShowLines(const std::vector<std::string>& lines) {
  folderList_->clear();
  for (const std::string& line : lines) folderList_->addItem(cp1252::Decode(line));
  // Placed only while there is no subwindow, so a later refill leaves its position and size alone.
  if (!sub_) PlaceInFrame();
  if (sub_) sub_->show();
  show();
}

void FolderForm::PlaceInFrame() {
  sub_ = frame_.AddChild(this);
  // Closing then only hides the subwindow, and the next ShowLines can show it again.
  sub_->setAttribute(Qt::WA_DeleteOnClose, false);
  // Measured on the frame in twips, as the design places it; kept inside the frame's area.
  const QSize frameSize = frame_.FrameSize();
  // With 96 pixels to 1440 twips, a width of 960 pixels gives 14400 twips; the lower bound of 1
  // prevents division by zero.
  int frameWidth = frameSize.width() * 1440 / std::max(1, twips::ToPixelsX(1440));
  int frameHeight = frameSize.height() * 1440 / std::max(1, twips::ToPixelsY(1440));
  TwipsRect place = FolderWindowPlacement(frameWidth, frameHeight);
  QRect rect = twips::Rect(std::max(0, place.left), std::max(0, place.top), place.width, place.height);
  sub_->setGeometry(rect);
}

std::vector<std::string> FolderForm::Lines() const {
  std::vector<std::string> lines;
  for (int i = 0; i < folderList_->count(); ++i) lines.push_back(cp1252::Encode(folderList_->item(i)->text()));
  return lines;
}

void FolderForm::PrintList() {
  try {
    // An exception must not escape a slot into Qt's event loop, so it ends here as a message.
    frame_.PrintText(FolderListPrintTitle(run_), FolderListPrintText(Lines()));
  } catch (const std::exception& error) {
    platform::MsgBox(error.what());
  }
}

void FolderForm::closeEvent(QCloseEvent* event) {
  folderList_->clear();
  event->accept();
}
