/*
 * Asks for the interface language with a fixed three-row list and OK and Cancel buttons. Ask
 * builds the dialog on the stack and runs it modally. OK, or activating a row, stores the current
 * row through SetLanguage and accepts. Cancel rejects without storing anything. The row order
 * Español, English, Català is the index SetLanguage receives.
 */
#include "settings/frmChooseLanguage.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "settings/InterfaceLanguage.h"

frmChooseLanguage::frmChooseLanguage(SettingsStore &store, QWidget *parent)
    : QDialog(parent), m_store(store) {
  setWindowTitle(QStringLiteral("Vocalink"));
  auto *label = new QLabel(QStringLiteral("Interface Language?"), this);
  label->setTextFormat(Qt::PlainText);
  m_lstLanguage = new QListWidget(this);
  m_lstLanguage->setObjectName(QStringLiteral("lstLanguage"));
  m_lstLanguage->addItems(
      {QStringLiteral("Español"), QStringLiteral("English"), QStringLiteral("Català")});
  m_lstLanguage->setCurrentRow(0);
  // The list is exactly three rows high: one row's height hint times three, plus both frame edges
  // and a small margin, so no scrollbar appears.
  m_lstLanguage->setFixedHeight(m_lstLanguage->sizeHintForRow(0) * 3 +
                                2 * m_lstLanguage->frameWidth() + 4);
  m_cmdAccept = new QPushButton(QStringLiteral("&OK"), this);
  m_cmdAccept->setObjectName(QStringLiteral("cmdAccept"));
  m_cmdAccept->setDefault(true);
  m_command1 = new QPushButton(QStringLiteral("&Cancel"), this);
  m_command1->setObjectName(QStringLiteral("Command1"));

  auto *buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(m_cmdAccept);
  buttons->addWidget(m_command1);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(m_lstLanguage);
  layout->addLayout(buttons);

  connect(m_cmdAccept, &QPushButton::clicked, this, &frmChooseLanguage::cmdAcceptClick);
  // Double-clicking a row or pressing Enter on it chooses that row just as OK would.
  connect(m_lstLanguage, &QListWidget::itemActivated, this, &frmChooseLanguage::cmdAcceptClick);
  connect(m_command1, &QPushButton::clicked, this, &QDialog::reject);

  adjustSize();
  // The dialog is centred on the primary screen rather than over another window.
  if (const QScreen *screen = QGuiApplication::primaryScreen())
    move(screen->geometry().center() - rect().center());
}

void frmChooseLanguage::cmdAcceptClick() {
  const int row = m_lstLanguage->currentRow();
  // With no current row, the first language is stored.
  SetLanguage(m_store, row < 0 ? 0 : row);
  accept();
  QCoreApplication::processEvents();
}

bool frmChooseLanguage::Ask(SettingsStore &store) {
  frmChooseLanguage chooser(store);
  return chooser.exec() == QDialog::Accepted;
}
