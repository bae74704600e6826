/*
 * Runs a private D-Bus session daemon in a temporary folder, starts xdg-desktop-portal and other
 * desktop programs against it, and exports a fake GlobalShortcuts backend that tests drive
 * directly. Start must succeed first, because Connect, baseEnvironment and every Start* method use
 * the address it reads from the daemon. Every child process gets an environment built from
 * scratch, so its HOME and XDG folders all lie inside the temporary folder. StartPortal writes a
 * portal description that sends GlobalShortcuts calls to FakeShortcutsBackend's bus name. The
 * backend records the calls it gets and keeps the bound shortcuts per session token, and tests
 * call Activate, ChangeTrigger and CloseSession on it to emit the signals the frontend relays.
 */
#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMetaType>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "PortalSupport.h"

namespace {

// Checks the condition first, then alternates up to 20 ms of Qt event processing with a 10 ms
// sleep, so D-Bus replies and QProcess state changes are seen while waiting; returns false only
// when the deadline passes with the condition still false.
bool waitUntil(const std::function<bool()> &condition, int ms) {
  QDeadlineTimer deadline(ms);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(10);
  }
  return true;
}

bool writeFile(const QString &path, const QByteArray &text) {
  // Parent folders are created first, because the portal file's path has several levels that do
  // not exist yet; the result is true only if the file opened and every byte was written.
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// The session object the frontend closes through and listens to.
class FakeSession final : public QObject {
  Q_OBJECT
  Q_CLASSINFO("D-Bus Interface", "org.freedesktop.impl.portal.Session")
public:
  using QObject::QObject;
public slots:
  // Does nothing: tests end a session through FakeShortcutsBackend::CloseSession, which emits
  // Closed on this object.
  void Close() {}
signals:
  void Closed();
};

} // namespace

// Shuts down in order: the frontend first, then each desktop program (terminate, kill after 3 s),
// then the named client connections, and the bus daemon last, after every process started here has
// been stopped.
PrivatePortalBus::~PrivatePortalBus() {
  StopPortal();
  for (auto &process : m_desktop) {
    process->terminate();
    if (!process->waitForFinished(3000))
      process->kill();
    process->waitForFinished(2000);
  }
  for (const QString &name : m_connections)
    QDBusConnection::disconnectFromBus(name);
  if (m_daemon) {
    m_daemon->kill();
    m_daemon->waitForFinished(3000);
  }
}

// why must point to a string, since every failure path writes to it; the message is left unset
// only when the daemon prints an empty address.
bool PrivatePortalBus::Start(QString *why) {
  if (!m_dir.isValid()) {
    *why = QStringLiteral("no temporary folder");
    return false;
  }
  const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
  // The configuration listens on a unix socket inside the temporary folder and lets any connection
  // own any name and send to any destination, so test programs can claim portal names freely.
  writeFile(config, QStringLiteral(R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=%1</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)").arg(m_dir.path()).toUtf8());
  m_daemon = std::make_unique<QProcess>();
  m_daemon->setProgram(QStringLiteral("dbus-daemon"));
  // --print-address=1 makes the daemon write its bus address as one line to standard output, which
  // is read at the end of Start.
  m_daemon->setArguments({QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                          QStringLiteral("--print-address=1")});
  m_daemon->start();
  if (!m_daemon->waitForStarted(5000)) {
    *why = QStringLiteral("dbus-daemon cannot run here");
    return false;
  }
  // canReadLine is true only once a whole line has arrived, so a partly written address is never
  // read.
  if (!waitUntil([this] { return m_daemon->canReadLine(); }, 5000)) {
    *why = QStringLiteral("dbus-daemon gave no address");
    return false;
  }
  m_address = QString::fromUtf8(m_daemon->readLine()).trimmed();
  return !m_address.isEmpty();
}

QDBusConnection PrivatePortalBus::Connect(const QString &name) {
  // The name is recorded so the destructor disconnects it; Qt keys connections by name, so each
  // caller needs a distinct name for a separate connection.
  m_connections << name;
  return QDBusConnection::connectToBus(m_address, name);
}

// Only PATH is taken from the test's own environment; everything else points into the temporary
// folder, so children read no user configuration and reach only the private bus.
QProcessEnvironment PrivatePortalBus::baseEnvironment() const {
  const QString runtime = m_dir.filePath(QStringLiteral("run"));
  QDir().mkpath(runtime);
  // The runtime folder is limited to its owner (0700), as the XDG base directory rules require of
  // XDG_RUNTIME_DIR.
  QFile::setPermissions(runtime, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                     QFileDevice::ExeOwner);
  QProcessEnvironment env;
  env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
  env.insert(QStringLiteral("HOME"), m_dir.path());
  env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
  env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
  env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
  env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
  return env;
}

bool PrivatePortalBus::waitForName(const QString &name, QProcess &owner) {
  // A new watcher connection is named after the count of connections so far, e.g. watch-2 after
  // two, so it never reuses an existing connection.
  QDBusConnection watcher = Connect(QStringLiteral("watch-%1").arg(m_connections.size()));
  // Polls for up to 15 s and stops early if the owner exits; the result is true only if the name
  // appeared and the owner is still running, so a process that registered and then died counts as
  // failure.
  return waitUntil(
             [&] {
               return watcher.interface()->isServiceRegistered(name) ||
                      owner.state() == QProcess::NotRunning;
             },
             15000) &&
         owner.state() != QProcess::NotRunning;
}

// Succeeds only when the frontend process holds GlobalShortcutsPortal::kService on the private
// bus.
bool PrivatePortalBus::startFrontend(const QProcessEnvironment &env, QString *why) {
  const QString program = QStringLiteral("/usr/libexec/xdg-desktop-portal");
  if (!QFileInfo(program).isExecutable()) {
    *why = QStringLiteral("xdg-desktop-portal is not installed");
    return false;
  }
  m_portal = std::make_unique<QProcess>();
  m_portal->setProcessEnvironment(env);
  // Its complaints about the parts of a desktop the test leaves out go to a log of its own.
  m_portal->setStandardOutputFile(QProcess::nullDevice());
  m_portal->setStandardErrorFile(m_dir.filePath(QStringLiteral("portal.log")),
                                 QIODevice::Append);
  // --replace lets it take the portal name even if another instance already holds it on this bus.
  m_portal->start(program, {QStringLiteral("--replace")});
  if (!m_portal->waitForStarted(5000)) {
    *why = QStringLiteral("xdg-desktop-portal does not start");
    return false;
  }
  if (!waitForName(QString::fromLatin1(GlobalShortcutsPortal::kService), *m_portal)) {
    *why = QStringLiteral("xdg-desktop-portal did not take its name");
    return false;
  }
  return true;
}

// The portal file names FakeShortcutsBackend::kName as the implementation of the impl
// GlobalShortcuts interface, for the desktop vocalinktest only. Setting XDG_CURRENT_DESKTOP to
// vocalinktest and both data paths to the temporary share makes this file the only backend the
// frontend can pick.
bool PrivatePortalBus::StartPortal(QString *why) {
  const QString data = m_dir.filePath(QStringLiteral("share"));
  writeFile(data + QStringLiteral("/xdg-desktop-portal/portals/vocalinktest.portal"),
            QByteArray("[portal]\nDBusName=") + FakeShortcutsBackend::kName +
                "\nInterfaces=org.freedesktop.impl.portal.GlobalShortcuts;\nUseIn=vocalinktest\n");
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("vocalinktest"));
  env.insert(QStringLiteral("XDG_DATA_DIRS"), data);
  env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"),
             data + QStringLiteral("/xdg-desktop-portal/portals"));
  return startFrontend(env, why);
}

// Uses the portal descriptions installed under /usr/share with the KDE desktop, so the frontend
// picks the installed KDE backend; it fails early when kde.portal is absent.
bool PrivatePortalBus::StartKdePortal(QString *why) {
  if (!QFileInfo::exists(QStringLiteral("/usr/share/xdg-desktop-portal/portals/kde.portal"))) {
    *why = QStringLiteral("xdg-desktop-portal-kde is not installed");
    return false;
  }
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
  env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
  return startFrontend(env, why);
}

// Starts program with the base environment of a KDE desktop and succeeds once busName appears on
// the private bus. A non-empty display adds DISPLAY and forces Qt's xcb platform.
bool PrivatePortalBus::StartOnBus(const QString &program, const QString &busName,
                                  const QString &display, QString *why) {
  if (!QFileInfo(program).isExecutable()) {
    *why = program + QStringLiteral(" is not installed");
    return false;
  }
  QProcessEnvironment env = baseEnvironment();
  env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
  env.insert(QStringLiteral("XDG_DATA_DIRS"), QStringLiteral("/usr/share"));
  if (!display.isEmpty()) {
    env.insert(QStringLiteral("DISPLAY"), display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
  }
  auto process = std::make_unique<QProcess>();
  process->setProcessEnvironment(env);
  process->setStandardOutputFile(QProcess::nullDevice());
  process->setStandardErrorFile(m_dir.filePath(QStringLiteral("desktop.log")), QIODevice::Append);
  process->start(program, {});
  // On failure the error carries the last 500 bytes of desktop.log, which collects the standard
  // error of every program started here.
  if (!process->waitForStarted(5000) || !waitForName(busName, *process)) {
    QFile log(m_dir.filePath(QStringLiteral("desktop.log")));
    log.open(QIODevice::ReadOnly);
    *why = program + QStringLiteral(" did not take its bus name: ") +
           QString::fromUtf8(log.readAll().right(500));
    return false;
  }
  // Only processes that started and took their name are kept, so the destructor stops only those.
  m_desktop.push_back(std::move(process));
  return true;
}

// Does nothing without a running frontend; after reset, StopPortal can be called again and a new
// frontend can be started.
void PrivatePortalBus::StopPortal() {
  if (!m_portal)
    return;
  m_portal->terminate();
  if (!m_portal->waitForFinished(5000)) {
    m_portal->kill();
    m_portal->waitForFinished(3000);
  }
  m_portal.reset();
}

// Each '+'-separated part longer than one character that is entirely upper case becomes
// capitalised: "CTRL+SHIFT+a" gives "Ctrl+Shift+a", and single letters and mixed-case parts stay.
// An empty string comes back empty.
QString TriggerDescription(const QString &preferred) {
  QStringList parts = preferred.split(QLatin1Char('+'));
  for (QString &part : parts)
    if (part.size() > 1 && part == part.toUpper())
      part = part.left(1) + part.mid(1).toLower();
  return parts.join(QLatin1Char('+'));
}

FakeShortcutsBackend::FakeShortcutsBackend(const QDBusConnection &bus) : m_bus(bus) {
  // Types are registered before any call arrives, so qdbus_cast can read the shortcut list out of
  // CreateSession's options.
  GlobalShortcutsPortal::RegisterTypes();
  m_bus.registerObject(QStringLiteral("/org/freedesktop/portal/desktop"), this,
                       QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                           QDBusConnection::ExportAllProperties);
  m_bus.registerService(QString::fromLatin1(kName));
}

// Sessions are keyed by the last path segment, e.g. "/a/b/tok" gives "tok".
QString FakeShortcutsBackend::tokenOf(const QString &sessionHandle) {
  return sessionHandle.section(QLatin1Char('/'), -1);
}

uint FakeShortcutsBackend::CreateSession(const QDBusObjectPath &, const QDBusObjectPath &session,
                                         const QString &, const QVariantMap &options,
                                         QVariantMap &results) {
  const QString token = tokenOf(session.path());
  const PortalShortcutList given =
      qdbus_cast<PortalShortcutList>(options.value(QStringLiteral("shortcuts")));
  // CreateSessionShortcuts holds only the ids of the latest call; SessionHandles keeps every path,
  // repeats included.
  CreateSessionShortcuts.clear();
  for (const PortalShortcut &shortcut : given)
    CreateSessionShortcuts << shortcut.Id;
  // Registered is left untouched, so shortcuts bound earlier under the same token still come back
  // from a later bind or list.
  m_sessionOptions[token] = given;
  SessionHandles << session.path();
  // A session made again under the same token has the same path: its object stays.
  if (!m_sessions.contains(session.path())) {
    auto *object = new FakeSession(this);
    m_sessions[session.path()] = object;
    m_bus.registerObject(session.path(), object,
                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
  }
  // Returning 0 with session_handle makes the call a successful portal response.
  results.insert(QStringLiteral("session_handle"), session.path());
  return 0;
}

uint FakeShortcutsBackend::BindShortcuts(const QDBusObjectPath &, const QDBusObjectPath &session,
                                         const PortalShortcutList &shortcuts, const QString &,
                                         const QVariantMap &, QVariantMap &results) {
  // BindCalls records what was asked for, even when Kde527 makes the backend bind something else.
  QStringList ids;
  for (const PortalShortcut &shortcut : shortcuts)
    ids << shortcut.Id;
  BindCalls << ids;
  const QString token = tokenOf(session.path());
  // Plasma 5.27 takes what the session was created with, not what it is asked to bind.
  const PortalShortcutList source = Kde527 ? m_sessionOptions.value(token) : shortcuts;
  // operator[] creates an empty list for a new token.
  PortalShortcutList &held = Registered[token];
  // Ids already held are skipped, so a repeated bind adds only new shortcuts and keeps earlier
  // trigger descriptions: held [a] with source [a, b] gives [a, b].
  for (const PortalShortcut &shortcut : source) {
    bool known = false;
    for (const PortalShortcut &h : held)
      known = known || h.Id == shortcut.Id;
    if (known)
      continue;
    QVariantMap options = shortcut.Options;
    // The preferred trigger is replaced by a description made from it, e.g. "CTRL+D" becomes
    // trigger_description "Ctrl+D".
    options.insert(QStringLiteral("trigger_description"),
                   TriggerDescription(options.value(QStringLiteral("preferred_trigger")).toString()));
    options.remove(QStringLiteral("preferred_trigger"));
    held.append({shortcut.Id, options});
  }
  // The reply lists every held shortcut, not only the ones added by this call.
  results.insert(QStringLiteral("shortcuts"), QVariant::fromValue(held));
  return 0;
}

uint FakeShortcutsBackend::ListShortcuts(const QDBusObjectPath &, const QDBusObjectPath &session,
                                         QVariantMap &results) {
  // An unknown token gives an empty list.
  results.insert(QStringLiteral("shortcuts"),
                 QVariant::fromValue(Registered.value(tokenOf(session.path()))));
  return 0;
}

// Emits a press and its release right after each other, with fixed timestamps and no options.
void FakeShortcutsBackend::Activate(const QString &sessionHandle, const QString &id) {
  emit Activated(QDBusObjectPath(sessionHandle), id, 1234, {});
  emit Deactivated(QDBusObjectPath(sessionHandle), id, 1240, {});
}

void FakeShortcutsBackend::ChangeTrigger(const QString &sessionHandle, const QString &id,
                                         const QString &trigger) {
  // An unknown handle gets an empty list, and ShortcutsChanged is still emitted; an unmatched id
  // leaves the list unchanged.
  PortalShortcutList &held = Registered[tokenOf(sessionHandle)];
  for (PortalShortcut &shortcut : held)
    if (shortcut.Id == id)
      shortcut.Options.insert(QStringLiteral("trigger_description"), trigger);
  emit ShortcutsChanged(QDBusObjectPath(sessionHandle), held);
}

void FakeShortcutsBackend::CloseSession(const QString &sessionHandle) {
  // An unknown handle does nothing; the session object stays exported, so CreateSession reuses it
  // for the same path.
  if (auto *session = qobject_cast<FakeSession *>(m_sessions.value(sessionHandle)))
    emit session->Closed();
}

#include "moc_PortalSupport.cpp"
#include "tstsupport_PortalBus.moc"
