/*
 * Builds the About dialog in code: an icon beside the program name, version and author, then
 * acknowledgements, licence, a web link and an OK button. Every text is taken through
 * LoadLangString at construction, so a language change later does not update a dialog already
 * built.
 */
#include "locale/frmAbout.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVersionNumber>

#include "ProjectVersion.h"
#include "locale/LangStrings.h"
#include "ui/Pictures.h"
#include "ui/ScreenLayout.h"

QString frmAbout::WebAddress() {
  return QStringLiteral("https://lettrix.example.org/");
}

QString frmAbout::AuthorCredit() {
  return QStringLiteral("the Lettrix developers, 2026");
}

frmAbout::frmAbout(QWidget *mainForm) : QDialog(mainForm) {
  using LettrixLang::LoadLangString;
  setWindowTitle(LoadLangString(200));
  setModal(true);

  auto *layout = new QVBoxLayout(this);
  auto *top = new QHBoxLayout;
  auto *icon = new QLabel(this);
  icon->setPixmap(Pictures::ProgramIcon().pixmap(64, 64));
  top->addWidget(icon, 0, Qt::AlignTop);
  auto *names = new QVBoxLayout;

  lblProgram = new QLabel(LoadLangString(2), this);
  QFont big = lblProgram->font();
  // The program name is shown 1.8 times the label's default size, in bold.
  big.setPointSizeF(big.pointSizeF() * 1.8);
  big.setBold(true);
  lblProgram->setFont(big);
  names->addWidget(lblProgram);

  // Missing parts of the version text read as 0: "1.4.7" shows "1.4 (Build 7)" and "2" shows "2.0
  // (Build 0)".
  const QVersionNumber version = QVersionNumber::fromString(QStringLiteral(PROJECT_VERSION_TEXT));
  lblVersion = new QLabel(QStringLiteral("%1.%2 (Build %3)")
                              .arg(version.majorVersion())
                              .arg(version.minorVersion())
                              .arg(version.microVersion()),
                          this);
  names->addWidget(lblVersion);

  // Puts the credit in place of the "|1" placeholder; plain text, so its characters are never read
  // as markup.
  lblAuthor = new QLabel(LoadLangString(201, {{QStringLiteral("|1"), AuthorCredit()}}), this);
  lblAuthor->setTextFormat(Qt::PlainText);
  names->addWidget(lblAuthor);
  top->addLayout(names, 1);
  layout->addLayout(top);

  lblAcknowledgements = new QLabel(LoadLangString(202), this);
  layout->addWidget(lblAcknowledgements);
  txtAcknowledgements = new QPlainTextEdit(this);
  txtAcknowledgements->setReadOnly(true);
  // The string table holds line breaks as "/n".
  txtAcknowledgements->setPlainText(
      LoadLangString(203, {{QStringLiteral("/n"), LettrixLang::LineBreak()}}));
  txtAcknowledgements->setMinimumSize(380, 110);
  layout->addWidget(txtAcknowledgements);

  lblLicence = new QLabel(LoadLangString(204), this);
  lblLicence->setTextFormat(Qt::PlainText);
  lblLicence->setWordWrap(true);
  layout->addWidget(lblLicence);

  lblWeb = new QLabel(this);
  lblWeb->setTextFormat(Qt::RichText);
  // The address is HTML-escaped before it goes into the link markup; a click opens it in the
  // system browser.
  lblWeb->setText(QStringLiteral("<a href=\"%1\">%1</a>").arg(WebAddress().toHtmlEscaped()));
  lblWeb->setOpenExternalLinks(true);
  layout->addWidget(lblWeb);

  auto *buttons = new QDialogButtonBox(this);
  cmdOK = buttons->addButton(LoadLangString(79), QDialogButtonBox::AcceptRole);
  cmdOK->setDefault(true);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);

  adjustSize();
  // Centred on the main form only when one is given; otherwise the window system places it.
  if (mainForm != nullptr)
    CenterOnMainForm(this, mainForm);
}
