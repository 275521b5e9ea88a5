#pragma once
// The one progress box of the program: a caption set by the caller, the one-line panel
// CrierBox and the button OkButton. An operation shows it modeless and updates CrierBox; at
// the end it makes OkButton visible; pressing OkButton hides the button, then the box. Enter
// and Escape do the same once OkButton shows. A box without minimize and maximize buttons.
#include <QWidget>

#include "platform/ProgressBox.h"

class QLabel;
class QPushButton;

class CrierForm : public QWidget, public platform::ProgressBox {
  Q_OBJECT

 public:
  explicit CrierForm(QWidget* parent = nullptr);

  void SetCaption(const std::string& caption) override;
  void SetText(const std::string& text) override;
  void Show() override;
  void Hide() override;
  bool IsVisible() const override;
  void ShowOkButton() override;
  // The same button captioned "Stop": a click only notes the press, the operation that asked
  // for it ends and hides the box.
  void ShowStopButton() override;
  bool StopPressed() const override { return stopPressed_; }

  QLabel* CrierBox() const { return crierBox_; }
  QPushButton* OkButton() const { return okButton_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void PlaceOverParent();
  void ButtonClicked();

  QLabel* crierBox_;
  QPushButton* okButton_;
  bool placed_ = false;
  bool stopping_ = false;  // the button is Stop
  bool stopPressed_ = false;
};
