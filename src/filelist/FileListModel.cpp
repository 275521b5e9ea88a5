#include "filelist/FileListModel.h"

#include <QAccessible>

#include "cabinet/MessageKinds.h"
#include "filelist/QtListPictures.h"
#include "widgets/QtCodePage1252.h"
#include "widgets/QtUtf8.h"

namespace {

// Names of files and directories are host paths; subjects and folder titles are message
// text in code page 1252.
QString CaptionText(const FileEntry& entry) {
  const int16_t kind = entry.Kind;
  const bool isName = kind == KIND_NONCABINET || kind == KIND_DIRECTORY || kind == KIND_UNREADABLE || kind == KIND_PARENT;
  return isName ? utf8::Decode(entry.Caption) : cp1252::Decode(entry.Caption);
}

}  // namespace

FileListModel::FileListModel(QObject* parent) : QAbstractListModel(parent) {
  for (size_t i = 0; i < icons_.size(); ++i) icons_[i] = QIcon(ListPicturePixmap(static_cast<ListPicture>(i)));
}

bool FileListModel::ShowAgain(const std::vector<FileEntry>& entries) {
  if (entries_ != &entries || count_ != static_cast<int>(entries.size()) || count_ == 0) return false;
  // A list view lays all its lines out anew on any change of data, a look at each of them; its
  // lines keep their size here (one line of text, the first the ".." line), so the view only
  // draws them again (ShowLines). An accessibility client keeps the texts it was told: it is told.
  if (QAccessible::isActive()) emit dataChanged(index(0), index(count_ - 1));
  return true;
}

void FileListModel::Show(const std::vector<FileEntry>& entries) {
  beginResetModel();
  entries_ = &entries;
  count_ = static_cast<int>(entries.size());
  endResetModel();
}

void FileListModel::Clear() {
  if (!entries_ && count_ == 0) return;
  beginResetModel();
  entries_ = nullptr;
  count_ = 0;
  endResetModel();
}

QModelIndex FileListModel::index(int row, int column, const QModelIndex& parent) const {
  if (row < 0 || row >= count_ || column != 0 || parent.isValid()) return {};
  return createIndex(row, column);
}

int FileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : count_; }

// A line whose entry went meanwhile (a move blanks entries before the list is refilled)
// shows what the entry holds now.
const FileEntry* FileListModel::EntryAt(const QModelIndex& index) const {
  if (!entries_ || !index.isValid() || index.row() >= count_) return nullptr;
  const size_t row = static_cast<size_t>(index.row());
  return row < entries_->size() ? &(*entries_)[row] : nullptr;
}

QVariant FileListModel::data(const QModelIndex& index, int role) const {
  const FileEntry* entry = EntryAt(index);
  if (!entry) return {};
  switch (role) {
    case Qt::DisplayRole: return CaptionText(*entry);
    case Qt::DecorationRole: return icons_[static_cast<size_t>(PictureOfKind(entry->Kind))];
    default: return {};
  }
}
