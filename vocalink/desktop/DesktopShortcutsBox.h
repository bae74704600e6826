#pragma once

#include <QGroupBox>
#include <QPointer>

#include <array>

class GlobalShortcutsPortal;
class QLabel;
class QLineEdit;
class QPushButton;

// The configuration dialog's part for desktops that keep global hot keys to themselves
// (Wayland): what the desktop portal says triggers each hot key, a button that asks the
// desktop to change them, and the command to bind as a custom shortcut where there is no
// portal, with a button that copies it.
class DesktopShortcutsBox final : public QGroupBox {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DesktopShortcutsBox)

public:
  explicit DesktopShortcutsBox(QWidget *parent = nullptr);

  // The portal whose triggers are shown; null shows the command alone.
  void SetPortal(GlobalShortcutsPortal *portal);

  // "vocalink --lookup-selection [N]": the bare name when the program is the one found on
  // the search path, otherwise its full path (quoted for a shell when needed).
  static QString LookupSelectionCommand(const QString &programPath, const QString &foundOnPath,
                                        int slot = 0);

  QLabel *lblStatus() const { return m_lblStatus; }
  QLabel *lblTrigger(int slot) const { return m_lblTrigger.at(static_cast<std::size_t>(slot)); }
  QPushButton *cmdChange() const { return m_cmdChange; }
  QLineEdit *txtCommand() const { return m_txtCommand; }
  QPushButton *cmdCopy() const { return m_cmdCopy; }

private:
  void refresh();

  QPointer<GlobalShortcutsPortal> m_portal;
  QLabel *m_lblStatus = nullptr;
  std::array<QLabel *, 4> m_lblTrigger{};
  QPushButton *m_cmdChange = nullptr;
  QLineEdit *m_txtCommand = nullptr;
  QPushButton *m_cmdCopy = nullptr;
  QLabel *m_lblCommandHint = nullptr;
};
