#pragma once

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusObjectPath>
#include <QMap>
#include <QObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <memory>
#include <vector>

#include "desktop/GlobalShortcutsPortal.h"

// A D-Bus daemon of the test's own, with a configuration of its own (no service activation,
// nothing of the machine's session bus), and the real xdg-desktop-portal frontend on it,
// finding only the test's backend (FakeShortcutsBackend) through a .portal file of its own.
class PrivatePortalBus final {
public:
  ~PrivatePortalBus();
  // Starts the bus; false (with the reason) when it cannot run here.
  bool Start(QString *why);
  QString Address() const { return m_address; }
  // A new connection of its own to the bus (a separate unique name).
  QDBusConnection Connect(const QString &name);
  // The portal frontend, once it owns its name; false with the reason.
  bool StartPortal(QString *why);
  void StopPortal();
  // The frontend with the installed KDE backend instead of the test's.
  bool StartKdePortal(QString *why);
  // A program of the desktop on the bus (and on the X display, when one is given), kept
  // running until the bus ends; false when it does not take its bus name in time.
  bool StartOnBus(const QString &program, const QString &busName, const QString &display,
                  QString *why);

private:
  QTemporaryDir m_dir;
  std::unique_ptr<QProcess> m_daemon;
  std::unique_ptr<QProcess> m_portal;
  std::vector<std::unique_ptr<QProcess>> m_desktop;
  bool startFrontend(const QProcessEnvironment &env, QString *why);
  bool waitForName(const QString &name, QProcess &owner);
  QProcessEnvironment baseEnvironment() const;
  QString m_address;
  QStringList m_connections;
};

// The desktop's side of global shortcuts (org.freedesktop.impl.portal.GlobalShortcuts), the
// way a desktop keeps them: per session token, so a later session of the same application
// finds its shortcuts again. In Kde527 mode it behaves like Plasma 5.27: BindShortcuts
// registers only the shortcuts given to CreateSession, whatever it is asked to bind.
class FakeShortcutsBackend final : public QObject, protected QDBusContext {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.GlobalShortcuts")
  Q_PROPERTY(uint version READ version)

public:
  static constexpr const char *kName = "org.freedesktop.impl.portal.desktop.vocalinktest";
  explicit FakeShortcutsBackend(const QDBusConnection &bus);
  bool Kde527 = false;
  uint version() const { return 1; }

  // What the desktop was asked, and what it holds per session token.
  QList<QStringList> BindCalls;        // ids asked for, per BindShortcuts
  QStringList CreateSessionShortcuts;  // ids in the last CreateSession's options
  QStringList SessionHandles;          // every session created, in order
  QMap<QString, PortalShortcutList> Registered; // by session token

  void Activate(const QString &sessionHandle, const QString &id);
  void ChangeTrigger(const QString &sessionHandle, const QString &id, const QString &trigger);
  void CloseSession(const QString &sessionHandle);

public slots:
  uint CreateSession(const QDBusObjectPath &handle, const QDBusObjectPath &session,
                     const QString &appId, const QVariantMap &options, QVariantMap &results);
  uint BindShortcuts(const QDBusObjectPath &handle, const QDBusObjectPath &session,
                     const PortalShortcutList &shortcuts, const QString &parentWindow,
                     const QVariantMap &options, QVariantMap &results);
  uint ListShortcuts(const QDBusObjectPath &handle, const QDBusObjectPath &session,
                     QVariantMap &results);

signals:
  void Activated(const QDBusObjectPath &session, const QString &shortcutId, qulonglong timestamp,
                 const QVariantMap &options);
  void Deactivated(const QDBusObjectPath &session, const QString &shortcutId,
                   qulonglong timestamp, const QVariantMap &options);
  void ShortcutsChanged(const QDBusObjectPath &session, const PortalShortcutList &shortcuts);

private:
  static QString tokenOf(const QString &sessionHandle);
  QDBusConnection m_bus;
  QMap<QString, PortalShortcutList> m_sessionOptions; // CreateSession's shortcuts by token
  QMap<QString, QObject *> m_sessions;
};

// A desktop's trigger text for a preferred trigger ("ALT+F10" → "Alt+F10").
QString TriggerDescription(const QString &preferred);
