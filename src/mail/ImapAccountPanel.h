#pragma once
// The "IMAP account" destination of the mailbox export: server, port, security, user name,
// password (optionally remembered in the desktop's keyring, never in the settings file),
// an extra trusted certificate for a server of one's own, the folder prefix, and "Test
// connection", which logs in and lists the folders without holding up the window.
#include <QWidget>
#include <future>
#include <optional>
#include <string>

#include "mail/ImapAccount.h"
#include "mail/ImapUpload.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;

class ImapAccountPanel : public QWidget {
  Q_OBJECT

 public:
  explicit ImapAccountPanel(QWidget* parent = nullptr);
  ~ImapAccountPanel() override;

  // The account as the fields give it; nothing, with the reason, when a field is missing.
  std::optional<mail::ImapAccount> Account(std::string& problem) const;
  std::string Password() const;
  std::string FolderPrefix() const;
  // Whether the password is to be remembered in the keyring.
  bool RemembersPassword() const;

  // The fields from the settings file (not the password), and back into it.
  void LoadSettings();
  void SaveSettings() const;
  // Reads the remembered password of the account from the keyring (when there is one),
  // and writes or forgets it there after a login that worked.
  void LoadRememberedPassword();
  void StoreRememberedPassword() const;

  // The connection test under way, if any (for tests: wait until it is done).
  bool TestRunning() const { return test_.valid(); }

 signals:
  void TestFinished();

 private:
  void StartTest();
  void PollTest();
  void SecurityChanged(int index);
  QString KeyringKey() const;

  QLineEdit* serverBox_;
  QSpinBox* portBox_;
  QComboBox* securityBox_;
  QLineEdit* userBox_;
  QLineEdit* passwordBox_;
  QCheckBox* rememberCheck_;
  QLineEdit* caFileBox_;
  QLineEdit* prefixBox_;
  QPushButton* testButton_;
  QLabel* statusLabel_;
  QListWidget* folderList_;
  QTimer* pollTimer_;
  std::future<mail::FolderListing> test_;
};
