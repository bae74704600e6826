#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <vector>

class QDBusMessage;
class QDBusServiceWatcher;

// One shortcut as the portal carries it: (sa{sv}), the id and its options.
struct PortalShortcut {
  QString Id;
  QVariantMap Options;
};
using PortalShortcutList = QList<PortalShortcut>;
Q_DECLARE_METATYPE(PortalShortcut)
Q_DECLARE_METATYPE(PortalShortcutList)
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut);
const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut);

// Global shortcuts through the desktop portal (org.freedesktop.portal.GlobalShortcuts), the
// way a Wayland desktop lets an application have hot keys. The session is created with a
// stable token, so the desktop keeps the user's triggers from one start to the next, and with
// the shortcuts in its options as well (some desktops register only those); the shortcuts
// the desktop already knows are listed and only the missing ones bound, since binding may
// open the desktop's settings. Activations of other applications' sessions are ignored. When
// the portal restarts or closes the session, a new one is created. Everything is
// asynchronous: the portal may be waiting on the user.
class GlobalShortcutsPortal final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(GlobalShortcutsPortal)

public:
  struct Shortcut {
    QString Id;
    QString Description;
    QString PreferredTrigger; // freedesktop shortcut format, may be empty
  };

  enum class State {
    Stopped,
    Checking,    // asking whether the portal has global shortcuts
    Unavailable, // no portal, or a portal without global shortcuts
    Creating,
    Listing,
    Binding,
    Ready,
    Failed, // the portal refused or the user cancelled
  };

  // The token that names the session (and, on KDE, the shortcut component).
  static constexpr const char *kSessionToken = "vocalink_lookup_hotkeys";
  static constexpr const char *kService = "org.freedesktop.portal.Desktop";

  explicit GlobalShortcutsPortal(const QDBusConnection &bus, QObject *parent = nullptr);
  ~GlobalShortcutsPortal() override;

  // The shortcuts wanted; while a session runs, a change of the set starts a new one.
  void SetShortcuts(std::vector<Shortcut> shortcuts);
  void Start();
  // Closes the session.
  void Stop();

  State CurrentState() const { return m_state; }
  QString SessionHandle() const { return m_session; }
  unsigned Version() const { return m_version; }
  // What the desktop says triggers the shortcut ("Alt+F10"), empty when it did not say.
  QString Trigger(const QString &id) const { return m_triggers.value(id); }
  // The shortcuts the desktop had before this session's binding, and how often this object
  // asked for a binding.
  QStringList ListedIds() const { return m_listed; }
  int BindRequests() const { return m_bindRequests; }

  // Asks the desktop to let the user change the triggers: its configuration where the
  // portal offers that, otherwise a new binding of all shortcuts.
  void RequestChange();

  // Registers the D-Bus types; safe to call more than once.
  static void RegisterTypes();

signals:
  void Activated(const QString &id, const QString &activationToken);
  void StateChanged(GlobalShortcutsPortal::State state);
  void TriggersChanged();

private slots:
  void onActivated(const QDBusMessage &message);
  void onShortcutsChanged(const QDBusMessage &message);
  void onResponse(const QDBusMessage &message);
  void onSessionClosed(const QDBusMessage &message);

private:
  using ResponseHandler = std::function<void(unsigned response, const QVariantMap &results)>;
  void setState(State state);
  void restart();
  void createSession();
  void listShortcuts();
  void bindShortcuts(const PortalShortcutList &shortcuts);
  void request(const QString &method, QVariantList arguments, ResponseHandler handler);
  void forget(const QString &requestPath);
  void takeTriggers(const QVariant &shortcuts);
  PortalShortcutList wanted(const QStringList &ids = {}) const;

  QDBusConnection m_bus;
  QDBusServiceWatcher *m_watcher = nullptr;
  std::vector<Shortcut> m_shortcuts;
  State m_state = State::Stopped;
  QString m_session;
  QString m_portalOwner;
  unsigned m_version = 0;
  QMap<QString, QString> m_triggers;
  QStringList m_listed;
  int m_bindRequests = 0;
  int m_requestCounter = 0;
  int m_generation = 0; // increases on every restart; late answers of older ones are dropped
  QMap<QString, ResponseHandler> m_pending;
  bool m_signalsConnected = false;
  QElapsedTimer m_closures; // since the first of the latest closings by the desktop
  int m_closureCount = 0;
};

// A line about the state for the configuration dialog and the log.
QString PortalStateText(GlobalShortcutsPortal::State state);
// What the desktop lists for hot-key slot 0 (the default) to 3.
QString PortalShortcutDescription(int slot);
// The portal's shortcut id of a hot-key slot, and the slot of an id (-1: none of ours).
QString PortalShortcutId(int slot);
int SlotOfPortalShortcut(const QString &id);
