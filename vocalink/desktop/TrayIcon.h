#pragma once

#include <QObject>
#include <QString>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QWidget;

// The lookup tool's icon in the notification area: its tip names the default hot key, a
// click or double click brings the main window back, and its menu offers Restore and Exit.
// The icon re-registers itself when the panel restarts. Without a system tray there is no
// icon and the main window behaves as an ordinary window.
class clsTrayIcon final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsTrayIcon)

public:
  explicit clsTrayIcon(QWidget &window, QObject *parent = nullptr);
  ~clsTrayIcon() override;

  static bool Available();

  // Shows the icon with the tip of the default hot key setting ("modifier,keycode").
  void AddTrayIcon(const QString &defaultHotkey);
  // Rewrites the tip for the default hot key setting.
  void SetTip(const QString &defaultHotkey);
  // Takes the icon away (a real exit).
  void Remove();
  void ApplyCaptions();

  // A passing message at the icon (where the desktop shows them as notifications).
  void Notify(const QString &text);

  QString Tip() const;
  bool IsShown() const;
  QMenu *mPopUpSys() const { return m_menu; }
  QAction *mPopRestore() const { return m_restore; }
  QAction *mPopExit() const { return m_exit; }

signals:
  void RestoreRequested();
  void ExitRequested();

private:
  QWidget &m_window;
  QSystemTrayIcon *m_icon = nullptr;
  QMenu *m_menu = nullptr;
  QAction *m_restore = nullptr;
  QAction *m_exit = nullptr;
};

// "Vocalink (press ALT+F10 to search)" for a default hot key setting; the hot keys' absence
// is named instead when the session cannot grab keys.
QString TrayTipText(const QString &defaultHotkey);

// Texts of the desktop integration that the string table lacks, in the interface language:
// that hot keys need an X11 session, and that without a system tray closing the window
// ends the program.
QString HotkeysNeedX11Text();
QString NoTrayText();
