#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// The About box: program name, version, author, acknowledgements and the
// project's web address, all in the interface language.
class frmAbout final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmAbout)

public:
  explicit frmAbout(QWidget *mainForm = nullptr);

  static QString WebAddress();
  static QString AuthorCredit();

  QLabel *lblProgram = nullptr;
  QLabel *lblVersion = nullptr;
  QLabel *lblAuthor = nullptr;
  QLabel *lblAcknowledgements = nullptr;
  QPlainTextEdit *txtAcknowledgements = nullptr;
  QLabel *lblLicence = nullptr;
  QLabel *lblWeb = nullptr;
  QPushButton *cmdOK = nullptr;
};
