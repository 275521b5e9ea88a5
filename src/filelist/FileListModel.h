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
  void Show(const std::vector<FileEntry>& entries);
  void Clear();

  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role) const override;

 private:
  const FileEntry* EntryAt(const QModelIndex& index) const;

  const std::vector<FileEntry>* entries_ = nullptr;
  int count_ = 0;  // the lines shown: the entries' number when they were shown
  std::array<QIcon, 9> icons_;
};
