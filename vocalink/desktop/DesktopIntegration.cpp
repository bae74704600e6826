#include "desktop/DesktopIntegration.h"

#include <QApplication>
#include <QClipboard>
#include <QEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWindowStateChangeEvent>

#include <utility>

#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "desktop/GlobalShortcutsPortal.h"
#include "desktop/Hotkeys.h"
#include "desktop/SelectionCapture.h"
#include "desktop/TrayIcon.h"
#include "desktop/clsHotkey.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmConfigure.h"
#include "settings/frmFind.h"

namespace {

// Where the program remembers that it has said it runs without a tray.
const QString kDesktopSection = QStringLiteral("Desktop");
const QString kNoTrayNoticeKey = QStringLiteral("NoTrayNoticeShown");

} // namespace

DesktopIntegration::DesktopIntegration(frmMain &window, clsSettings &settings, SettingsStore &store,
                                       const CatalogueData &catalogue, QObject *parent)
    : QObject(parent), m_window(window), m_settings(settings), m_store(store),
      m_catalogue(catalogue), m_hasTray(clsTrayIcon::Available()) {
  // The program ends through Quit (or by closing the window when there is no tray), never
  // because a dialog closed while the main window sat in the tray.
  QApplication::setQuitOnLastWindowClosed(false);
  m_readSelection = [] {
    return ReadSelection(SelectionSources::SessionEnvironment::FromProcess(),
                         []() -> std::optional<QString> {
                           if (!QGuiApplication::clipboard())
                             return std::nullopt;
                           return QGuiApplication::clipboard()->text(QClipboard::Clipboard);
                         });
  };
  m_hotkeyTimer = new QTimer(this);
  m_hotkeyTimer->setSingleShot(true);
  m_hotkeyTimer->setInterval(100);
  connect(m_hotkeyTimer, &QTimer::timeout, this, [this] { HotKeyPressed(m_lastHotkey); });

  // Before the main window's own filter, which sees key releases too.
  qApp->installEventFilter(this);
  m_window.installEventFilter(this);
  m_window.SetConfigureOpener([this] { OpenConfigure(); });
  m_window.SetFindOpener([this](const FindTarget &target) { showFind(target); });
}

DesktopIntegration::~DesktopIntegration() {
  qApp->removeEventFilter(this);
  m_window.removeEventFilter(this);
  if (m_find)
    delete m_find.data();
  if (m_tray)
    m_tray->Remove();
  UnregisterHotkeys();
}

void DesktopIntegration::Start() {
  if (m_hasTray) {
    m_tray = std::make_unique<clsTrayIcon>(m_window);
    connect(m_tray.get(), &clsTrayIcon::RestoreRequested, this, [this] { RestoreWindow(); });
    connect(m_tray.get(), &clsTrayIcon::ExitRequested, this, [this] { m_window.Quit(); });
    m_tray->AddTrayIcon(m_settings.DefaultHotkey());
  } else if (m_store.value(kDesktopSection, kNoTrayNoticeKey) != QLatin1String("True")) {
    m_store.setValue(kDesktopSection, kNoTrayNoticeKey, QStringLiteral("True"));
    m_store.sync();
    // Said in the result pane rather than a message box, which would stand in the way of a
    // request handed over by a second start.
    m_window.Session().ShowNotice(cp1252::fromQString(NoTrayText()));
  }
  if (!m_portalBus && !X11Session::Instance() &&
      SelectionSources::IsWayland(SelectionSources::SessionEnvironment::FromProcess()))
    m_portalBus = QDBusConnection::sessionBus();
  if (m_portalBus) {
    startPortal();
  } else if (!X11Session::Instance()) {
    qInfo("Vocalink: %s", qUtf8Printable(HotkeysNeedX11Text()));
  } else {
    connect(X11Session::Instance(), &X11Session::KeyPressed, this, &DesktopIntegration::keyPressed,
            Qt::UniqueConnection);
  }
  RegisterHotkeys();
}

void DesktopIntegration::startPortal() {
  m_portal = new GlobalShortcutsPortal(*m_portalBus, this);
  connect(m_portal, &GlobalShortcutsPortal::Activated, this,
          [this](const QString &id, const QString &token) {
            const int slot = SlotOfPortalShortcut(id);
            if (slot < 0)
              return;
            m_lastHotkey = slot;
            m_activationToken = token;
            m_hotkeyClock.start();
            m_hotkeyTimer->start();
          });
  connect(m_portal, &GlobalShortcutsPortal::StateChanged, this,
          [](GlobalShortcutsPortal::State state) {
            if (state == GlobalShortcutsPortal::State::Unavailable ||
                state == GlobalShortcutsPortal::State::Failed ||
                state == GlobalShortcutsPortal::State::Ready)
              qInfo("Vocalink: %s", qUtf8Printable(PortalStateText(state)));
          });
  updatePortalShortcuts();
  m_portal->Start();
}

void DesktopIntegration::updatePortalShortcuts() {
  if (!m_portal)
    return;
  std::vector<GlobalShortcutsPortal::Shortcut> shortcuts;
  for (int slot = 0; slot < 4; ++slot) {
    const QString text = slot == 0 ? m_settings.DefaultHotkey() : m_settings.Hotkey(slot);
    const auto setting = Hotkeys::ParseHotkeySetting(text.toStdString());
    if (!setting)
      continue;
    shortcuts.push_back({PortalShortcutId(slot), PortalShortcutDescription(slot),
                         QString::fromStdString(Hotkeys::PortalTrigger(*setting))});
  }
  m_portal->SetShortcuts(std::move(shortcuts));
}

void DesktopIntegration::RegisterHotkeys() {
  if (m_portal) {
    // The desktop holds the keys; only the set of shortcuts may have changed.
    updatePortalShortcuts();
    if (m_tray)
      m_tray->SetTip(m_settings.DefaultHotkey());
    return;
  }
  for (int slot = 0; slot < 4; ++slot) {
    const QString text = slot == 0 ? m_settings.DefaultHotkey() : m_settings.Hotkey(slot);
    const auto setting = Hotkeys::ParseHotkeySetting(text.toStdString());
    if (!setting) {
      m_slots[static_cast<std::size_t>(slot)].reset();
      continue;
    }
    auto key = std::make_unique<cRegHotKey>();
    key->Attach(&m_window);
    key->RegisterKey(setting->KeyCode, setting->Modifier, slot);
    m_slots[static_cast<std::size_t>(slot)] = std::move(key);
    if (slot == 0 && m_tray)
      m_tray->SetTip(text);
  }
}

void DesktopIntegration::UnregisterHotkeys() {
  for (auto &slot : m_slots)
    slot.reset();
}

const cRegHotKey *DesktopIntegration::Slot(int index) const {
  return m_slots.at(static_cast<std::size_t>(index)).get();
}

void DesktopIntegration::keyPressed(std::uint8_t keycode, std::uint16_t state) {
  for (const auto &slot : m_slots)
    if (slot && slot->Matches(keycode, state)) {
      // The work runs from the event loop a little later, once the key has been let go.
      m_lastHotkey = slot->Identifier();
      m_hotkeyClock.start();
      m_hotkeyTimer->start();
      return;
    }
}

void DesktopIntegration::RestoreWindow() {
  m_window.setWindowState(m_window.windowState() & ~Qt::WindowMinimized);
  m_window.showNormal();
  m_window.raise();
  m_window.activateWindow();
  showFindAgain();
}

void DesktopIntegration::HotKeyPressed(int Index) {
  m_hotkeyTimer->stop();
  const SelectionReading reading = m_readSelection ? m_readSelection() : SelectionReading{};
  const QString token = std::exchange(m_activationToken, QString());
  lookUp(Index, reading.Text, reading.Note, token);
}

void DesktopIntegration::HandleHotkeyRequest(const VocalinkCommandLine::HotkeyRequest &request) {
  m_hotkeyTimer->stop();
  const int note = request.Note;
  lookUp(request.Slot, QString::fromStdString(request.Text),
         note >= 0 && note <= static_cast<int>(SelectionSources::Note::NothingReadable)
             ? static_cast<SelectionSources::Note>(note)
             : SelectionSources::Note::None,
         QString::fromStdString(request.ActivationToken));
}

void DesktopIntegration::lookUp(int Index, const QString &selection, SelectionSources::Note note,
                                const QString &activationToken) {
  if (Index < 0 || Index > 3)
    return;
  const QString word = selection.trimmed();
  // On Wayland a window comes forward only with the desktop's token; the platform takes
  // it from the environment when the window asks to be activated.
  if (!activationToken.isEmpty())
    qputenv("XDG_ACTIVATION_TOKEN", activationToken.toUtf8());
  const bool mayStayBehind = activationToken.isEmpty() &&
                             QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
  RestoreWindow();
  // The session shows the word in the word box, selects the hot key's dictionary and looks
  // the word up; with nothing selected the word box is emptied and gets the focus.
  LookupSession::HotkeyDictionary own;
  if (Index != 0)
    own = {m_settings.GetFrom(Index), m_settings.GetTo(Index), m_settings.GetDict(Index)};
  m_window.Session().LookUpSelection(word.toStdString(), Index != 0 ? &own : nullptr);
  if (note != SelectionSources::Note::None) {
    // Said where it is seen: in the empty result pane, or beside the clipboard's word.
    const QString text = SelectionNoteText(note);
    qInfo("Vocalink: %s", qUtf8Printable(text));
    if (word.isEmpty())
      m_window.Session().ShowNotice(cp1252::fromQString(text));
    else if (m_tray)
      m_tray->Notify(text);
  }
  // Without a token the desktop may only mark the window as wanting attention: a
  // notification says what was looked up.
  if (mayStayBehind && m_tray && !word.isEmpty())
    m_tray->Notify(word);
}

void DesktopIntegration::OpenConfigure() {
  const std::string languageBefore = InterfaceLanguageCode;
  UnregisterHotkeys();
  {
    frmConfigure dialog(m_settings, m_store, m_catalogue, &m_window);
    if (m_portal)
      dialog.SetDesktopShortcuts(m_portal);
    dialog.SetTrialRegistration(
        [&dialog](int key, int modifier) { return TrialRegistration(&dialog, key, modifier); });
    dialog.SetApplyHandler([this] {
      PaneAppearance appearance;
      appearance.BackColor = m_settings.BackColor();
      appearance.FontName = m_settings.FontName().toStdString();
      appearance.FontSize = m_settings.FontSize();
      m_window.SetPaneAppearance(appearance);
      m_window.UpdateProperties();
      m_window.Session().SetFormsStep(m_settings.UseWordForms());
    });
    dialog.exec();
  }
  if (InterfaceLanguageCode != languageBefore) {
    m_window.ApplyCaptions();
    if (m_find)
      m_find->ApplyCaptions();
    if (m_tray)
      m_tray->ApplyCaptions();
  }
  QCoreApplication::processEvents();
  RegisterHotkeys();
}

void DesktopIntegration::OpenFind() {
  m_window.OpenFind();
}

void DesktopIntegration::showFind(const FindTarget &target) {
  if (!m_find) {
    m_find = new frmFind(target.Definition, target.Alternatives, m_settings, &m_window);
    m_find->setAttribute(Qt::WA_DeleteOnClose);
  }
  m_find->SetLastFocus(target.LastFocus);
  m_find->Load();
  m_find->show();
  m_find->raise();
  m_find->activateWindow();
}

frmFind *DesktopIntegration::FindWindow() const {
  return m_find;
}

void DesktopIntegration::toTray() {
  if (m_find && m_find->isVisible()) {
    m_find->hide();
    m_findHiddenWithWindow = true;
  }
  if (m_hasTray)
    m_window.hide();
}

void DesktopIntegration::showFindAgain() {
  if (m_find && m_findHiddenWithWindow && !m_window.isMinimized()) {
    m_findHiddenWithWindow = false;
    m_find->show();
  }
}

bool DesktopIntegration::eventFilter(QObject *watched, QEvent *event) {
  // A hot key such as Alt+F10 is let go with the Alt key last; that release must not count as
  // Alt pressed alone, which opens the main menu.
  // The hot key reached our own connection before the release reached Qt's, so reading it
  // first settles the order.
  if (event->type() == QEvent::KeyRelease &&
      static_cast<QKeyEvent *>(event)->key() == Qt::Key_Alt) {
    if (X11Session *session = X11Session::Instance())
      session->ReadEvents();
    if (m_hotkeyClock.isValid() && m_hotkeyClock.elapsed() < 1500)
      return true;
  }
  if (watched != &m_window)
    return false;
  switch (event->type()) {
  case QEvent::Close:
    if (m_window.IsExiting())
      return false;
    if (m_hasTray) {
      // Closing the window only puts it in the tray; Quit ends the program.
      event->ignore();
      toTray();
      return true;
    }
    // Without a tray the window closes as usual (which marks the exit) and the program ends
    // once the close is through.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::quit(); });
    return false;
  case QEvent::WindowStateChange:
    if (m_window.isMinimized()) {
      // Hidden once the state change is through, so the window system sees a plain hide.
      QTimer::singleShot(0, this, [this] {
        if (m_window.isMinimized())
          toTray();
      });
    } else {
      showFindAgain();
    }
    return false;
  case QEvent::Show: QTimer::singleShot(0, this, [this] { showFindAgain(); }); return false;
  default: return false;
  }
}
