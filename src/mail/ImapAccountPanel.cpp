/*
 * Lets the user enter an IMAP account, checks it with a real login and keeps the settings. A test
 * runs on its own thread with copies of the account and password, while a timer on the window's
 * thread polls its future and shows the result, so no widget is touched from the other thread. A
 * login that worked is also the moment when the keyring entry is written or deleted. The keyring
 * is read when the settings are loaded or the user name has been edited, and only to fill an empty
 * password box.
 */
#include "mail/ImapAccountPanel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>
#include <qt6keychain/keychain.h>

#include <cstdlib>

#include "util/IniAccess.h"

namespace {

constexpr const char* kKeyringService = "Quire";
// These follow the order of the items added to securityBox_.
constexpr int kTlsIndex = 0, kStartTlsIndex = 1;

// Spaces around a pasted value are dropped.
std::string Text(const QLineEdit* box) { return box->text().trimmed().toStdString(); }

}  // namespace

ImapAccountPanel::ImapAccountPanel(QWidget* parent) : QWidget(parent) {
  setObjectName("ImapAccountPanel");
  serverBox_ = new QLineEdit(this);
  serverBox_->setObjectName("ServerBox");
  portBox_ = new QSpinBox(this);
  portBox_->setObjectName("PortBox");
  portBox_->setRange(1, 65535);
  portBox_->setValue(mail::DefaultImapPort(mail::ImapSecurity::Tls));
  securityBox_ = new QComboBox(this);
  securityBox_->setObjectName("SecurityBox");
  // SaveSettings stores the item's text and LoadSettings compares it with "STARTTLS", so a changed
  // label would no longer match saved settings.
  securityBox_->addItems({"TLS", "STARTTLS"});
  userBox_ = new QLineEdit(this);
  userBox_->setObjectName("UserBox");
  passwordBox_ = new QLineEdit(this);
  passwordBox_->setObjectName("PasswordBox");
  passwordBox_->setEchoMode(QLineEdit::Password);
  rememberCheck_ = new QCheckBox("Remember the password in the keyring", this);
  rememberCheck_->setObjectName("RememberCheck");
  caFileBox_ = new QLineEdit(this);
  caFileBox_->setObjectName("CaFileBox");
  caFileBox_->setPlaceholderText("only for a server with a certificate of its own");
  prefixBox_ = new QLineEdit(mail::kDefaultFolderPrefix, this);
  prefixBox_->setObjectName("PrefixBox");
  testButton_ = new QPushButton("Test connection", this);
  testButton_->setObjectName("TestButton");
  statusLabel_ = new QLabel(this);
  statusLabel_->setObjectName("StatusLabel");
  statusLabel_->setWordWrap(true);
  folderList_ = new QListWidget(this);
  folderList_->setObjectName("FolderList");
  pollTimer_ = new QTimer(this);
  // In milliseconds; the timer only runs while a test is under way.
  pollTimer_->setInterval(30);

  auto* form = new QFormLayout;
  auto* serverRow = new QHBoxLayout;
  serverRow->addWidget(serverBox_, 1);
  serverRow->addWidget(new QLabel("Port:", this));
  serverRow->addWidget(portBox_);
  form->addRow("Server:", serverRow);
  form->addRow("Security:", securityBox_);
  form->addRow("User name:", userBox_);
  form->addRow("Password:", passwordBox_);
  form->addRow("", rememberCheck_);
  form->addRow("Trusted certificate:", caFileBox_);
  form->addRow("Folder prefix:", prefixBox_);
  auto* testRow = new QHBoxLayout;
  testRow->addWidget(testButton_);
  testRow->addWidget(statusLabel_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(testRow);
  layout->addWidget(folderList_, 1);

  connect(testButton_, &QPushButton::clicked, this, &ImapAccountPanel::StartTest);
  connect(pollTimer_, &QTimer::timeout, this, &ImapAccountPanel::PollTest);
  connect(securityBox_, &QComboBox::currentIndexChanged, this, &ImapAccountPanel::SecurityChanged);
  connect(userBox_, &QLineEdit::editingFinished, this, &ImapAccountPanel::LoadRememberedPassword);
}

ImapAccountPanel::~ImapAccountPanel() {
  // Closing the panel during a test therefore blocks until the listing returns.
  if (test_.valid()) test_.wait();  // the test's thread uses no part of the panel
}

// Moves the port along with the security only when it still holds the other one's default:
// choosing STARTTLS turns 993 into 143, while a port such as 1993 stays.
void ImapAccountPanel::SecurityChanged(int index) {
  const int tlsPort = mail::DefaultImapPort(mail::ImapSecurity::Tls);
  const int plainPort = mail::DefaultImapPort(mail::ImapSecurity::StartTls);
  if (index == kStartTlsIndex && portBox_->value() == tlsPort) portBox_->setValue(plainPort);
  if (index == kTlsIndex && portBox_->value() == plainPort) portBox_->setValue(tlsPort);
}

// Reports the first missing field in the order server, user name, password; problem is left alone
// when the account is complete.
std::optional<mail::ImapAccount> ImapAccountPanel::Account(std::string& problem) const {
  mail::ImapAccount account;
  account.host = Text(serverBox_);
  account.user = Text(userBox_);
  account.port = portBox_->value();
  account.security = securityBox_->currentIndex() == kStartTlsIndex ? mail::ImapSecurity::StartTls : mail::ImapSecurity::Tls;
  account.caFile = Text(caFileBox_);
  if (account.host.empty()) problem = "Enter the name of the mail server.";
  else if (account.user.empty()) problem = "Enter your user name on the mail server.";
  else if (passwordBox_->text().isEmpty()) problem = "Enter your password.";
  else return account;
  return std::nullopt;
}

// Not trimmed, unlike the other fields, since spaces can belong to a password.
std::string ImapAccountPanel::Password() const { return passwordBox_->text().toStdString(); }
std::string ImapAccountPanel::FolderPrefix() const { return Text(prefixBox_); }
bool ImapAccountPanel::RemembersPassword() const { return rememberCheck_->isChecked(); }

void ImapAccountPanel::StartTest() {
  std::string problem;
  std::optional<mail::ImapAccount> account = Account(problem);
  if (!account) {
    statusLabel_->setText(QString::fromStdString(problem));
    return;
  }
  // Stays disabled until PollTest has the answer: a second test would assign to test_, and that
  // waits for the running one.
  testButton_->setEnabled(false);
  folderList_->clear();
  statusLabel_->setText("Connecting to " + QString::fromStdString(account->host) + "...");
  // The async policy is needed: a deferred task would never report ready to PollTest. The lambda
  // is mutable so that it can wipe its own copy of the password.
  test_ = std::async(std::launch::async, [account = *account, password = Password()]() mutable {
    mail::FolderListing listing = mail::ListAccountFolders(account, password);
    mail::WipePassword(password);
    return listing;
  });
  pollTimer_->start();
}

// The test's answer, once it is there: the folders, or why the login did not work.
void ImapAccountPanel::PollTest() {
  // A wait of zero seconds only asks for the state, so the window is not held up. The valid() test
  // comes first because waiting on an empty future is undefined.
  if (!test_.valid() || test_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
  pollTimer_->stop();
  // Taking the result leaves test_ empty, so TestRunning is already false when TestFinished is
  // emitted.
  mail::FolderListing listing = test_.get();
  testButton_->setEnabled(true);
  if (listing.failure) {
    statusLabel_->setText(QString::fromStdString(listing.failure->text));
  } else {
    statusLabel_->setText(QString("Connected: %1 folders").arg(listing.folders.size()));
    for (const std::string& folder : listing.folders) folderList_->addItem(QString::fromStdString(folder));
    // Only after a success, so a mistyped password does not replace a remembered one.
    StoreRememberedPassword();
  }
  emit TestFinished();
}

QString ImapAccountPanel::KeyringKey() const {
  return QString("imap://%1@%2:%3").arg(userBox_->text().trimmed(), serverBox_->text().trimmed()).arg(portBox_->value());
}

void ImapAccountPanel::LoadRememberedPassword() {
  // A typed password wins over the remembered one, and without a server there is no key to look
  // up.
  if (!rememberCheck_->isChecked() || !passwordBox_->text().isEmpty() || serverBox_->text().trimmed().isEmpty())
    return;
  auto* job = new QKeychain::ReadPasswordJob(kKeyringService, this);
  job->setKey(KeyringKey());
  // The job ends later, when the user may have typed a password, so the box is tested again. A
  // missing entry or a locked keyring just leaves it empty.
  connect(job, &QKeychain::Job::finished, this, [this, job] {
    if (job->error() == QKeychain::NoError && passwordBox_->text().isEmpty()) passwordBox_->setText(job->textData());
  });
  job->start();
}

void ImapAccountPanel::StoreRememberedPassword() const {
  if (serverBox_->text().trimmed().isEmpty()) return;
  QKeychain::Job* job;
  // Without the check mark the entry is deleted, so clearing it forgets the password at the next
  // successful test.
  if (rememberCheck_->isChecked()) {
    // The job needs a non-const parent, though this method is const; nothing in the panel itself
    // changes.
    auto* write = new QKeychain::WritePasswordJob(kKeyringService, const_cast<ImapAccountPanel*>(this));
    write->setTextData(passwordBox_->text());
    job = write;
  } else {
    job = new QKeychain::DeletePasswordJob(kKeyringService, const_cast<ImapAccountPanel*>(this));
  }
  job->setKey(KeyringKey());
  job->start();
}

void ImapAccountPanel::LoadSettings() {
  serverBox_->setText(QString::fromStdString(IniGetString("ImapServer", "")));
  // Before the port: a change here runs SecurityChanged, which could replace a saved port that
  // equals the other security's default.
  securityBox_->setCurrentIndex(IniGetString("ImapSecurity", "TLS") == "STARTTLS" ? kStartTlsIndex : kTlsIndex);
  // Ports go to 65535: kept as text, not as a 16-bit number.
  const int port = std::atoi(IniGetString("ImapPort", "").c_str());
  // A missing or unreadable number comes out of atoi as 0 and leaves the port that goes with the
  // security.
  if (port >= 1 && port <= 65535) portBox_->setValue(port);
  userBox_->setText(QString::fromStdString(IniGetString("ImapUser", "")));
  prefixBox_->setText(QString::fromStdString(IniGetString("ImapFolderPrefix", mail::kDefaultFolderPrefix)));
  caFileBox_->setText(QString::fromStdString(IniGetString("ImapCertificate", "")));
  rememberCheck_->setChecked(IniGetInt("ImapRememberPassword", 0) == 1);
  // Last, because it needs the check mark, and the server, user and port for the key.
  LoadRememberedPassword();
}

void ImapAccountPanel::SaveSettings() const {
  IniPutString("ImapServer", Text(serverBox_));
  IniPutString("ImapSecurity", securityBox_->currentText().toStdString());
  IniPutString("ImapPort", std::to_string(portBox_->value()));
  IniPutString("ImapUser", Text(userBox_));
  IniPutString("ImapFolderPrefix", Text(prefixBox_));
  IniPutString("ImapCertificate", Text(caFileBox_));
  IniPutInt("ImapRememberPassword", rememberCheck_->isChecked() ? 1 : 0);
}
