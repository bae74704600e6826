#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

// The About box: the program's picture, name and version, the author line in
// the interface language and the maker's web address, which opens in the
// browser when clicked. Opened modally from the main menu and placed over
// the main window.
class frmAbout final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmAbout)

public:
  explicit frmAbout(const QWidget *mainWindow, QWidget *parent = nullptr);

  static QString AuthorCredit();
  // The maker's web address; empty when the build names none (the link is
  // then hidden).
  static QString MakerAddress();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  QLabel *m_image1 = nullptr;
  QLabel *m_label1 = nullptr;
  QLabel *m_label2 = nullptr;
  QLabel *m_lblKestrinaLink = nullptr;
  QLabel *m_lblLicence = nullptr;
  QPushButton *m_cmdOK = nullptr;
};
