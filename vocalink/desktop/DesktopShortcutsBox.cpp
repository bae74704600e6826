/*
 * Builds the group box that shows the portal's state, one label per hot-key slot and the command
 * to bind by hand. The constructor creates the widgets and fills the command once from the running
 * program's path. SetPortal attaches a portal and routes both its TriggersChanged and StateChanged
 * signals to refresh, which rewrites the status line and decides which slot labels and buttons are
 * visible. The Change button forwards to the portal's RequestChange, and the Copy button puts the
 * command on the clipboard.
 */
#include "desktop/DesktopShortcutsBox.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include "desktop/GlobalShortcutsPortal.h"
#include "settings/InterfaceLanguage.h"

namespace {

// Every label in the box is made here, so texts from the desktop or from translations are never
// read as rich text.
QLabel *plainLabel(QWidget *parent) {
  auto *label = new QLabel(parent);
  // The desktop's texts are shown as they are, never as markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Slot 0 has a caption of its own; slots 1 to 3 share one text, with the slot's number put in for
// %1.
QString slotCaption(int slot) {
  if (slot == 0)
    return LoadLangText(627);
  return LoadLangText(628, {{QStringLiteral("%1"), QString::number(slot)}});
}

} // namespace

DesktopShortcutsBox::DesktopShortcutsBox(QWidget *parent) : QGroupBox(parent) {
  setTitle(LoadLangText(626));
  m_lblStatus = plainLabel(this);
  m_lblStatus->setWordWrap(true);
  for (auto &label : m_lblTrigger)
    label = plainLabel(this);
  m_cmdChange = new QPushButton(LoadLangText(629), this);
  m_txtCommand = new QLineEdit(this);
  m_txtCommand->setReadOnly(true);
  m_txtCommand->setMinimumWidth(260);
  m_cmdCopy = new QPushButton(LoadLangText(630), this);
  m_lblCommandHint = plainLabel(this);
  m_lblCommandHint->setWordWrap(true);
  m_lblCommandHint->setText(LoadLangText(631));

  // findExecutable looks up the program's bare file name on the search path, so
  // LookupSelectionCommand can tell whether that name leads back to this same binary; no slot is
  // passed, so the command carries no slot number.
  const QString program = QCoreApplication::applicationFilePath();
  m_txtCommand->setText(LookupSelectionCommand(
      program, QStandardPaths::findExecutable(QFileInfo(program).fileName())));
  connect(m_cmdCopy, &QPushButton::clicked, this, [this] {
    if (QClipboard *clipboard = QGuiApplication::clipboard())
      clipboard->setText(m_txtCommand->text());
  });
  connect(m_cmdChange, &QPushButton::clicked, this, [this] {
    // m_portal is a QPointer, so a portal deleted elsewhere reads as null here and the click does
    // nothing.
    if (m_portal)
      m_portal->RequestChange();
  });

  // Row 0 holds the status and rows 1 to 4 the four slot labels; row 5 has Change in the last
  // column, row 6 the hint, and row 7 the command across two columns beside Copy.
  auto *grid = new QGridLayout(this);
  grid->addWidget(m_lblStatus, 0, 0, 1, 3);
  for (int slot = 0; slot < 4; ++slot)
    grid->addWidget(m_lblTrigger[static_cast<std::size_t>(slot)], 1 + slot, 0, 1, 3);
  grid->addWidget(m_cmdChange, 5, 2);
  grid->addWidget(m_lblCommandHint, 6, 0, 1, 3);
  grid->addWidget(m_txtCommand, 7, 0, 1, 2);
  grid->addWidget(m_cmdCopy, 7, 2);
  // Running this with no portal yet shows the Unavailable text and hides all slot labels and the
  // Change button.
  refresh();
}

void DesktopShortcutsBox::SetPortal(GlobalShortcutsPortal *portal) {
  // Drops every connection from the old portal to this box, so its later signals no longer refresh
  // it.
  if (m_portal)
    m_portal->disconnect(this);
  m_portal = portal;
  if (m_portal) {
    connect(m_portal, &GlobalShortcutsPortal::TriggersChanged, this, [this] { refresh(); });
    connect(m_portal, &GlobalShortcutsPortal::StateChanged, this, [this] { refresh(); });
  }
  refresh();
}

void DesktopShortcutsBox::refresh() {
  const bool ready = m_portal && m_portal->CurrentState() == GlobalShortcutsPortal::State::Ready;
  m_lblStatus->setText(PortalStateText(m_portal ? m_portal->CurrentState()
                                                : GlobalShortcutsPortal::State::Unavailable));
  for (int slot = 0; slot < 4; ++slot) {
    QLabel *label = m_lblTrigger[static_cast<std::size_t>(slot)];
    const QString id = PortalShortcutId(slot);
    // A slot is shown only when Ready and the desktop either listed its id before binding or has
    // reported a trigger for it.
    const bool known =
        ready && (m_portal->ListedIds().contains(id) || !m_portal->Trigger(id).isEmpty());
    label->setVisible(known);
    if (known) {
      const QString trigger = m_portal->Trigger(id);
      // An empty trigger is shown as a fixed text after the caption.
      label->setText(slotCaption(slot) + QLatin1Char(' ') +
                     (trigger.isEmpty() ? LoadLangText(632) : trigger));
    }
  }
  // Change is offered only when Ready, matching RequestChange, which does nothing in any other
  // state.
  m_cmdChange->setVisible(ready);
}

QString DesktopShortcutsBox::LookupSelectionCommand(const QString &programPath,
                                                    const QString &foundOnPath, int slot) {
  QString program = QFileInfo(programPath).fileName();
  // The bare name is kept only when the file found on the search path resolves to the same
  // canonical file; an empty name, nothing found or a different file all fall back to the full
  // path.
  if (program.isEmpty() || foundOnPath.isEmpty() ||
      QFileInfo(foundOnPath).canonicalFilePath() != QFileInfo(programPath).canonicalFilePath()) {
    program = programPath;
    // Any of these characters means something to a POSIX shell, so a single one of them makes the
    // whole path quoted.
    static const QString special = QStringLiteral(" \t\"'\\$`!*?[]{}()<>|&;#~");
    bool quote = false;
    for (const QChar c : program)
      quote = quote || special.contains(c);
    // Inside single quotes only a quote itself needs care: each ' becomes '\'' (close, escaped
    // quote, reopen), so /opt/it's/vocalink becomes '/opt/it'\''s/vocalink'.
    if (quote)
      program = QLatin1Char('\'') +
                QString(program).replace(QLatin1String("'"), QLatin1String("'\\''")) +
                QLatin1Char('\'');
  }
  QString command = program + QStringLiteral(" --lookup-selection");
  // Slot 0 and any number outside 1 to 3 give the plain command; slot 2 gives "...
  // --lookup-selection 2".
  if (slot >= 1 && slot <= 3)
    command += QLatin1Char(' ') + QString::number(slot);
  return command;
}
