/*
 * Builds the modal About dialog from labels laid out in code: the picture on the left, then the
 * program name with its version, the author line, the maker's address and the licence text, with
 * OK at the bottom right. The constructor creates the widgets, fills their texts from the version
 * string and the interface-language texts, then sizes the dialog and centres it over the main
 * window. The address label acts as a link through the dialog's own event filter, which opens it
 * in the browser on a left click.
 */
#include "settings/frmAbout.h"

#include <QDesktopServices>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

#include "ProjectVersion.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangCaptions.h"

#ifndef VOCALINK_MAKER_ADDRESS
// Without a build-time address the link label gets no text and the constructor hides it.
#define VOCALINK_MAKER_ADDRESS ""
#endif

QString frmAbout::AuthorCredit() {
  return QStringLiteral("the Vocalink developers, 2026");
}

QString frmAbout::MakerAddress() {
  return QStringLiteral(VOCALINK_MAKER_ADDRESS);
}

frmAbout::frmAbout(const QWidget *mainWindow, QWidget *parent) : QDialog(parent) {
  setModal(true);
  m_image1 = new QLabel(this);
  m_image1->setObjectName(QStringLiteral("Image1"));
  m_image1->setPixmap(QIcon(QStringLiteral(":/vocalink/about.svg")).pixmap(QSize(64, 64)));
  m_label1 = new QLabel(QStringLiteral("Vocalink"), this);
  m_label1->setObjectName(QStringLiteral("Label1"));
  QFont big = m_label1->font();
  big.setBold(true);
  big.setPointSizeF(big.pointSizeF() * 1.4);
  m_label1->setFont(big);
  m_label2 = new QLabel(this);
  m_label2->setObjectName(QStringLiteral("Label2"));
  m_lblKestrinaLink = new QLabel(this);
  m_lblKestrinaLink->setObjectName(QStringLiteral("lblKestrinaLink"));
  m_lblKestrinaLink->setCursor(Qt::PointingHandCursor);
  m_lblKestrinaLink->setStyleSheet(QStringLiteral("color: #0000ee; text-decoration: underline;"));
  // Clicks on this label are handled in frmAbout::eventFilter, because a plain-text QLabel has no
  // link behaviour of its own.
  m_lblKestrinaLink->installEventFilter(this);
  m_lblLicence = new QLabel(this);
  m_lblLicence->setObjectName(QStringLiteral("lblLicence"));
  m_lblLicence->setWordWrap(true);
  m_lblLicence->setMinimumWidth(360);
  // Plain text keeps markup-like characters in the loaded texts or the build address from being
  // rendered as rich text.
  for (QLabel *label : {m_label1, m_label2, m_lblKestrinaLink, m_lblLicence})
    label->setTextFormat(Qt::PlainText);
  m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdOK->setDefault(true);
  // The tag is read by ApplyTagCaptions at the end of the constructor, so it has to be set before
  // that call.
  m_cmdOK->setProperty(LangCaptions::kTagProperty, 513);
  connect(m_cmdOK, &QPushButton::clicked, this, &QDialog::accept);

  auto *texts = new QVBoxLayout;
  texts->addWidget(m_label1);
  texts->addWidget(m_label2);
  texts->addWidget(m_lblKestrinaLink);
  texts->addWidget(m_lblLicence);
  texts->addStretch();
  auto *top = new QHBoxLayout;
  top->addWidget(m_image1, 0, Qt::AlignTop);
  top->addSpacing(12);
  top->addLayout(texts, 1);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cmdOK);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);

  // The version reads major.minor (build revision).
  const QStringList version = QStringLiteral(PROJECT_VERSION_TEXT).split(QLatin1Char('.'));
  // Missing parts read as 0, and so do non-numeric parts through toInt. For example, "3.7.152"
  // gives "Vocalink 3.7 (build 152)" and "3.7" gives "Vocalink 3.7 (build 0)".
  const auto part = [&](int i) { return i < version.size() ? version.at(i).toInt() : 0; };
  m_label1->setText(m_label1->text() +
                    QStringLiteral(" %1.%2 (build %3)").arg(part(0)).arg(part(1)).arg(part(2)));
  // The author credit is put in place of %1 in the loaded text.
  m_label2->setText(LoadLangText(521, {{QStringLiteral("%1"), AuthorCredit()}}));
  setWindowTitle(LoadLangText(522));
  m_lblLicence->setText(LoadLangText(569));
  m_lblKestrinaLink->setText(MakerAddress());
  m_lblKestrinaLink->setVisible(!MakerAddress().isEmpty());
  ApplyTagCaptions(this);
  // The size must be final before CenterOnMainForm, which places the dialog by its size.
  adjustSize();
  CenterOnMainForm(this, mainWindow);
}

bool frmAbout::eventFilter(QObject *watched, QEvent *event) {
  if (watched == m_lblKestrinaLink && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    // fromUserInput turns a bare host such as "example.org" into an http URL. Only http and https
    // URLs are passed to the browser, so any other scheme in the address is never opened.
    const QUrl url = QUrl::fromUserInput(m_lblKestrinaLink->text());
    if (url.isValid() &&
        (url.scheme() == QLatin1String("https") || url.scheme() == QLatin1String("http")))
      QDesktopServices::openUrl(url);
    // The release is consumed even when nothing is opened.
    return true;
  }
  return QDialog::eventFilter(watched, event);
}
