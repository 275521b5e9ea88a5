#pragma once
// The sort dialog "Sort Options": "Sort" or "Don't Sort" above, the five keys below, and Ok.
// Modal; Escape cancels (its close button keeps the options as left); hidden, not destroyed, so its options keep their state between uses.
#include <QDialog>
#include <cstdint>
#include <optional>

#include "filelist/Sorting.h"

class QFrame;
class QPushButton;
class QRadioButton;

class SortForm : public QDialog {
  Q_OBJECT

 public:
  explicit SortForm(QWidget* parent = nullptr);

  // Selects the options of the values in force, shows the dialog modally and returns the
  // options as they were left (closing the dialog through its frame keeps them too).
  // Escape cancels: nothing then.
  std::optional<SortChoice> Run(int16_t sortKey, int16_t sortEnabled);
  void Preset(int16_t sortKey, int16_t sortEnabled);
  SortChoice Choice() const;
  // The key options follow "Sort": enabled exactly when it is selected.
  void UpdateKeyOptions();

  QRadioButton* SortOption() const { return sortOption_; }
  QRadioButton* NoSortOption() const { return noSortOption_; }
  QRadioButton* KeyOption(int16_t key) const;  // SORT_SUBJECT .. SORT_TYPE, else null
  QPushButton* OkButton() const { return okButton_; }

 protected:
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QRadioButton* AddOption(QFrame* panel, const char* name, const char* caption, int top);
  void SelectKey(int16_t key);
  void ChooseNeighbour(QRadioButton* option, int step);

  QFrame* onOffPanel_;
  QFrame* keyPanel_;
  QRadioButton* sortOption_;
  QRadioButton* noSortOption_;
  QRadioButton* dateOption_;
  QRadioButton* subjectOption_;
  QRadioButton* fromOption_;
  QRadioButton* toOption_;
  QRadioButton* typeOption_;
  QPushButton* okButton_;
  bool cancelled_ = false;
};
