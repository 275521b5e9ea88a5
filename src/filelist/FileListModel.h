#pragma once
// The lines of FileListBox as a model over the list core's entries: a line is the entry's
// Caption with the picture of its Kind, read when the view paints it. Showing a new list
// is one reset of the model, whatever its length.
#include <QAbstractListModel>
#include <QIcon>
#include <array>
#include <vector>

#include "filelist/FileList.h"

class FileListModel : public QAbstractListModel {
  Q_OBJECT

 public:
  explicit FileListModel(QObject* parent = nullptr);

  // The model shows these entries until the next Show or Clear; the core keeps them alive
  // that long (FileListView::ShowLines).
  // The same number of lines of the same entries, changed in place or put in another order (a
  // sort, a rename): shown again without laying the list out anew, which takes a look at every
  // line; the view draws its lines again. False, with nothing done, for any other list.
  bool ShowAgain(const std::vector<FileEntry>& entries);
  void Show(const std::vector<FileEntry>& entries);
  void Clear();

  // Asked for every line each time the view lays the list out: the same index as the base
  // class gives, without its checks through the virtual rowCount and columnCount.
  QModelIndex index(int row, int column = 0, const QModelIndex& parent = QModelIndex()) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const FileEntry* EntryAt(const QModelIndex& index) const;

  const std::vector<FileEntry>* entries_ = nullptr;
  int count_ = 0;  // the lines shown: the entries' number when they were shown
  std::array<QIcon, 9> icons_;
};
