#pragma once

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "desktop/CommandLine.h"
#include "desktop/SelectionCapture.h"

class clsSettings;
class clsTrayIcon;
class cRegHotKey;
class frmFind;
class frmMain;
class GlobalShortcutsPortal;
class QTimer;
class SettingsStore;
struct CatalogueData;
struct FindTarget;

// What ties the main window to the desktop: the four global hot keys with their one-shot
// timer and the lookup of the selected text, the tray icon with minimising and closing to
// it, and the configuration and find dialogs that the main window opens. It watches the main
// window's events instead of changing them, so closing, minimising and restoring take the
// tray and the find dialog along. Lookups and notices go through the window's session (a hot
// key's word through LookUpSelection), never into the window's controls.
class DesktopIntegration final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(DesktopIntegration)

public:
  // Everything handed in must outlive the object.
  DesktopIntegration(frmMain &window, clsSettings &settings, SettingsStore &store,
                     const CatalogueData &catalogue, QObject *parent = nullptr);
  ~DesktopIntegration() override;

  // The end of the main window's load step: tray icon (or the one-time notice without a
  // tray) and the hot keys.
  void Start();

  // Slot 0 is the default hot key, 1..3 the others; a setting that is not "modifier,keycode"
  // leaves its slot empty.
  void RegisterHotkeys();
  // Empties the slots, which releases the keys.
  void UnregisterHotkeys();
  const cRegHotKey *Slot(int index) const;

  // A hot key fired (after its 100 ms timer): the selected text, the hot key's dictionary,
  // the window brought forward and the lookup.
  void HotKeyPressed(int Index);
  // The same for a hot key pressed on the program's behalf, with the selection it read.
  void HandleHotkeyRequest(const VocalinkCommandLine::HotkeyRequest &request);

  // Hot keys through the desktop portal on this bus instead of X11 key grabs; before Start.
  // By default the portal of the session bus serves a Wayland session.
  void UsePortal(const QDBusConnection &bus) { m_portalBus = bus; }
  GlobalShortcutsPortal *Portal() const { return m_portal; }

  void OpenConfigure();
  // Opens the find dialog on the panes the main window names.
  void OpenFind();
  frmFind *FindWindow() const;
  clsTrayIcon *Tray() const { return m_tray.get(); }
  bool HasTray() const { return m_hasTray; }
  // Restore: normal state, shown, in front.
  void RestoreWindow();

  // Tests replace what decides about the tray and what reads the selection.
  void SetTrayAvailable(bool available) { m_hasTray = available; }
  void SetSelectionReader(std::function<QString()> reader) {
    m_readSelection = [reader = std::move(reader)] { return SelectionReading{reader(), {}}; };
  }
  void SetSelectionReading(std::function<SelectionReading()> reader) {
    m_readSelection = std::move(reader);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void keyPressed(std::uint8_t keycode, std::uint16_t state);
  void lookUp(int Index, const QString &selection, SelectionSources::Note note,
              const QString &activationToken);
  void startPortal();
  void updatePortalShortcuts();
  void showFind(const FindTarget &target);
  void toTray();
  void showFindAgain();

  frmMain &m_window;
  clsSettings &m_settings;
  SettingsStore &m_store;
  const CatalogueData &m_catalogue;
  std::array<std::unique_ptr<cRegHotKey>, 4> m_slots;
  std::unique_ptr<clsTrayIcon> m_tray;
  QPointer<frmFind> m_find;
  QTimer *m_hotkeyTimer = nullptr;
  std::function<SelectionReading()> m_readSelection;
  std::optional<QDBusConnection> m_portalBus;
  GlobalShortcutsPortal *m_portal = nullptr;
  QString m_activationToken;   // of the portal's last activation
  QElapsedTimer m_hotkeyClock; // since the last hot key went down
  int m_lastHotkey = 0;
  bool m_hasTray = false;
  bool m_findHiddenWithWindow = false;
};
