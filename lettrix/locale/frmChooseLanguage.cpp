/*
 * Asks for the interface language before any language exists, so its texts are fixed in all three
 * languages; accepting passes the chosen row to SetLanguage.
 */
#include "locale/frmChooseLanguage.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "locale/LangStrings.h"

frmChooseLanguage::frmChooseLanguage(SettingsStore &store, QWidget *parent)
    : QDialog(parent), m_store(store) {
  setWindowTitle(QStringLiteral("Lettrix"));
  auto *layout = new QVBoxLayout(this);
  auto *prompt = new QLabel(QStringLiteral("Idioma / Language / Lingua"), this);
  layout->addWidget(prompt);

  lstLanguage = new QListWidget(this);
  lstLanguage->setObjectName(QStringLiteral("lstLanguage"));
  // The row order must match OffsetOf's list positions: row 0 Spanish, 1 English, 2 Italian.
  lstLanguage->addItems(
      {QStringLiteral("Español"), QStringLiteral("English"), QStringLiteral("Italiano")});
  lstLanguage->setCurrentRow(0);
  // Tall enough for exactly the three rows, plus both frame edges and a small margin.
  lstLanguage->setFixedHeight(lstLanguage->sizeHintForRow(0) * 3 + 2 * lstLanguage->frameWidth() +
                              4);
  layout->addWidget(lstLanguage);

  auto *buttons = new QDialogButtonBox(this);
  cmdAccept = buttons->addButton(QStringLiteral("&OK"), QDialogButtonBox::AcceptRole);
  cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
  cmdAccept->setDefault(true);
  Command1 = buttons->addButton(QStringLiteral("&Cancel"), QDialogButtonBox::RejectRole);
  Command1->setObjectName(QStringLiteral("Command1"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // The pointer to the virtual accept calls this class's override, so a double-click stores the
  // language just as OK does.
  connect(lstLanguage, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
  layout->addWidget(buttons);

  adjustSize();
  // Centred on the primary screen, since no main window exists yet.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect frame = geometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
}

void frmChooseLanguage::accept() {
  const int row = lstLanguage->currentRow();
  // With no current row, no language is set.
  if (row >= 0)
    LettrixLang::SetLanguage(QString::number(row), m_store);
  QDialog::accept();
}
