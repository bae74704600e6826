/*
 * Builds the notification-area icon for the main window and the fixed texts around it. The
 * constructor makes the menu with Restore and Exit, whose triggers become the class's own signals.
 * AddTrayIcon creates the QSystemTrayIcon on first use and shows it, and SetTip and TrayTipText
 * build its tip from the hot key setting and the state of the X11 session. Remove and the
 * destructor destroy the icon, while the menu, parented to the window, stays.
 */
#include "desktop/TrayIcon.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QWidget>

#include "desktop/Hotkeys.h"
#include "desktop/clsHotkey.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangCaptions.h"
#include "settings/LangStrings.h"

namespace {

int languageIndex() {
  // Only LangOffset values from 1000 to 2999 select a text: 1500 gives 1 and 2000 gives 2.
  // Anything else, including the -1 set before a language is chosen, falls to the default case.
  return LangOffset >= 1000 && LangOffset < 3000 ? LangOffset / 1000 : 0;
}

} // namespace

QString HotkeysNeedX11Text() {
  switch (languageIndex()) {
  case 1: return QStringLiteral("Global hot keys need an X11 session");
  case 2: return QStringLiteral("Les tecles d'accés globals necessiten una sessió X11");
  default: return QStringLiteral("Las teclas de acceso globales necesitan una sesión X11");
  }
}

QString NoTrayText() {
  switch (languageIndex()) {
  case 1:
    return QStringLiteral("No notification area is available: minimising keeps Vocalink in the "
                          "taskbar, and closing its window quits it.");
  case 2:
    return QStringLiteral("No hi ha àrea de notificació: en minimitzar Vocalink es queda a la "
                          "barra de tasques, i en tancar la finestra s'acaba.");
  default:
    return QStringLiteral("No hay área de notificación: al minimizar, Vocalink queda en la barra "
                          "de tareas, y al cerrar su ventana termina.");
  }
}

QString TrayTipText(const QString &defaultHotkey) {
  // UnavailableReason is asked again on each call, so the tip follows the session's current state.
  if (X11Session::UnavailableReason() == QLatin1String("wayland")) {
    // The desktop holds the keys there (its shortcuts, or a custom one bound to the command).
    return LoadLangText(633);
  }
  // A failed connection ("no connection") is not named in the tip; that case falls through to the
  // ordinary tip.
  if (!X11Session::UnavailableReason().isEmpty() &&
      X11Session::UnavailableReason() != QLatin1String("no connection"))
    return QStringLiteral("Vocalink (") + HotkeysNeedX11Text() + QStringLiteral(")");
  std::string key;
  if (const auto setting = Hotkeys::ParseHotkeySetting(defaultHotkey.toStdString()))
    key = HotkeyText(setting->KeyCode, setting->Modifier);
  return QStringLiteral("Vocalink (press ") + QString::fromStdString(key) +
         QStringLiteral(" to search)");
}

bool clsTrayIcon::Available() {
  return QSystemTrayIcon::isSystemTrayAvailable();
}

clsTrayIcon::clsTrayIcon(QWidget &window, QObject *parent) : QObject(parent), m_window(window) {
  // The menu belongs to the window, not to this object, so Remove leaves it for the next icon.
  m_menu = new QMenu(&window);
  m_restore = m_menu->addAction(QStringLiteral("&Restore"));
  m_exit = m_menu->addAction(QStringLiteral("&Exit"));
  m_restore->setProperty(LangCaptions::kHelpContextProperty, 517);
  m_exit->setProperty(LangCaptions::kHelpContextProperty, 503);
  connect(m_restore, &QAction::triggered, this, &clsTrayIcon::RestoreRequested);
  connect(m_exit, &QAction::triggered, this, &clsTrayIcon::ExitRequested);
  // Runs after both actions carry their help context property.
  ApplyCaptions();
}

clsTrayIcon::~clsTrayIcon() {
  Remove();
}

void clsTrayIcon::ApplyCaptions() {
  ApplyTagCaptions(m_menu);
}

void clsTrayIcon::AddTrayIcon(const QString &defaultHotkey) {
  // The icon is created once; later calls only rewrite the tip and show it again.
  if (!m_icon) {
    QIcon icon = m_window.windowIcon();
    if (icon.isNull())
      icon = QIcon(QStringLiteral(":/vocalink/lookup/vocalink.svg"));
    m_icon = new QSystemTrayIcon(icon, this);
    m_icon->setContextMenu(m_menu);
    // The window looks its icon up in the desktop's theme once it is on screen.
    connect(&m_window, &QWidget::windowIconChanged, m_icon, &QSystemTrayIcon::setIcon);
    connect(m_icon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
              // Only a click or a double click restores; a context-menu request is left to the
              // menu set above.
              if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                emit RestoreRequested();
            });
  }
  SetTip(defaultHotkey);
  m_icon->show();
}

void clsTrayIcon::SetTip(const QString &defaultHotkey) {
  // Before AddTrayIcon or after Remove there is no icon, and the call does nothing.
  if (m_icon)
    m_icon->setToolTip(TrayTipText(defaultHotkey));
}

void clsTrayIcon::Remove() {
  if (!m_icon)
    return;
  // Hidden first, so that the icon leaves the tray before the object goes. Setting the pointer to
  // null makes a second Remove, such as the destructor's, do nothing.
  m_icon->hide();
  delete m_icon;
  m_icon = nullptr;
}

QString clsTrayIcon::Tip() const {
  return m_icon ? m_icon->toolTip() : QString();
}

bool clsTrayIcon::IsShown() const {
  return m_icon && m_icon->isVisible();
}

void clsTrayIcon::Notify(const QString &text) {
  // A message shows for 5000 milliseconds, and only while the icon is visible; otherwise it is
  // dropped.
  if (m_icon && m_icon->isVisible())
    m_icon->showMessage(QStringLiteral("Vocalink"), text, QSystemTrayIcon::Information, 5000);
}
