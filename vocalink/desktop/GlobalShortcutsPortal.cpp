/*
 * Drives a GlobalShortcuts portal session over D-Bus as a chain of asynchronous steps: Start reads
 * the interface's version (Checking), createSession opens the session (Creating), listShortcuts
 * reads what the desktop already has (Listing), and bindShortcuts asks only for the missing
 * shortcuts (Binding) before Ready. Each portal method goes through request, which keeps one
 * handler per request object path in m_pending and has onResponse call it. m_generation is bumped
 * by Stop and by Start, so replies and timers from an earlier run are dropped. A new portal owner,
 * the session's Closed signal and a changed shortcut set lead to restart, that is Stop then Start.
 */
#include "desktop/GlobalShortcutsPortal.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QDBusVariant>
#include <QTimer>

#include "settings/InterfaceLanguage.h"

namespace {

// Object path and interfaces of the portal; every call and signal match made here pairs them with
// the service named by kService.
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");

QString service() {
  return QString::fromLatin1(GlobalShortcutsPortal::kService);
}

// A session or request handle, whether the portal sent it as an object path or (as some
// versions do in a response) as a string.
QString handleText(const QVariant &value) {
  // An object path is returned as its path, a variant is unwrapped and tried again, and a plain
  // string is taken as it is; any other type gives an empty string, which callers treat as no
  // handle.
  if (value.canConvert<QDBusObjectPath>() &&
      value.metaType() == QMetaType::fromType<QDBusObjectPath>())
    return value.value<QDBusObjectPath>().path();
  if (value.metaType() == QMetaType::fromType<QDBusVariant>())
    return handleText(value.value<QDBusVariant>().variant());
  if (value.metaType() == QMetaType::fromType<QString>())
    return value.toString();
  return {};
}

// Nested maps in a message arrive as an unread QDBusArgument and must be demarshalled; a QVariant
// that already holds a map is converted directly, and anything else gives an empty map.
QVariantMap mapOf(const QVariant &value) {
  if (value.metaType() == QMetaType::fromType<QDBusArgument>())
    return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
  return value.toMap();
}

} // namespace

// Writes a shortcut as the (sa{sv}) structure, id first and then options; operator>> reads the
// same order, and qDBusRegisterMetaType needs both.
QDBusArgument &operator<<(QDBusArgument &argument, const PortalShortcut &shortcut) {
  argument.beginStructure();
  argument << shortcut.Id << shortcut.Options;
  argument.endStructure();
  return argument;
}

const QDBusArgument &operator>>(const QDBusArgument &argument, PortalShortcut &shortcut) {
  argument.beginStructure();
  argument >> shortcut.Id >> shortcut.Options;
  argument.endStructure();
  return argument;
}

// The function-local static runs the lambda once per process, so later calls register nothing
// again.
void GlobalShortcutsPortal::RegisterTypes() {
  static const bool registered = [] {
    qDBusRegisterMetaType<QDBusObjectPath>();
    qDBusRegisterMetaType<PortalShortcut>();
    qDBusRegisterMetaType<PortalShortcutList>();
    return true;
  }();
  (void)registered;
}

GlobalShortcutsPortal::GlobalShortcutsPortal(const QDBusConnection &bus, QObject *parent)
    : QObject(parent), m_bus(bus) {
  RegisterTypes();
  // Watches only ownership changes of the portal service on this connection; the handler below
  // either clears the session or restarts it.
  m_watcher =
      new QDBusServiceWatcher(service(), m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
  connect(m_watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
          [this](const QString &, const QString &, const QString &newOwner) {
            // While Stopped, ownership changes are ignored entirely.
            if (m_state == State::Stopped || m_state == State::Checking)
              return; // a check in progress starts the portal itself
            if (newOwner.isEmpty()) {
              // Gone: its sessions with it. A new portal brings a new session.
              ++m_generation;
              m_pending.clear();
              m_session.clear();
              setState(State::Unavailable);
              return;
            }
            // The same owner reappearing changes nothing, and a different owner gets a fresh
            // session; m_portalOwner is only set in createSession, so before that any owner
            // differs.
            if (newOwner != m_portalOwner)
              restart();
          });
}

GlobalShortcutsPortal::~GlobalShortcutsPortal() {
  // Stop sends Close for a live session, so destroying this object also ends the session on the
  // desktop's side.
  Stop();
}

void GlobalShortcutsPortal::setState(State state) {
  // A repeated state is swallowed, so StateChanged fires only on a real change.
  if (m_state == state)
    return;
  m_state = state;
  emit StateChanged(state);
}

// An empty ids list selects all shortcuts; otherwise only those whose Id is in ids, in m_shortcuts
// order, each with its description and with preferred_trigger only when one is set.
PortalShortcutList GlobalShortcutsPortal::wanted(const QStringList &ids) const {
  PortalShortcutList list;
  for (const Shortcut &shortcut : m_shortcuts) {
    if (!ids.isEmpty() && !ids.contains(shortcut.Id))
      continue;
    QVariantMap options{{QStringLiteral("description"), shortcut.Description}};
    if (!shortcut.PreferredTrigger.isEmpty())
      options.insert(QStringLiteral("preferred_trigger"), shortcut.PreferredTrigger);
    list.append({shortcut.Id, options});
  }
  return list;
}

void GlobalShortcutsPortal::SetShortcuts(std::vector<Shortcut> shortcuts) {
  // Only the ordered id lists are compared: a new description or preferred trigger alone does not
  // restart the session, while the same ids in a new order do.
  QStringList before, after;
  for (const Shortcut &s : m_shortcuts)
    before << s.Id;
  for (const Shortcut &s : shortcuts)
    after << s.Id;
  // The new list is stored in every state; when Stopped or Unavailable it simply waits for the
  // next Start.
  m_shortcuts = std::move(shortcuts);
  // Some desktops register only the shortcuts named when the session was created.
  if (before != after && m_state != State::Stopped && m_state != State::Unavailable)
    restart();
}

void GlobalShortcutsPortal::Start() {
  if (!m_bus.isConnected()) {
    // No session bus at all: no portal either.
    setState(State::Unavailable);
    return;
  }
  // The bus-wide Activated and ShortcutsChanged matches are made once per object and survive
  // restarts, since Stop removes only the session and request matches.
  if (!m_signalsConnected) {
    // The signals go to every listener; the handlers keep to this session's.
    const bool activated = m_bus.connect(service(), kPath, kInterface, QStringLiteral("Activated"),
                                         this, SLOT(onActivated(QDBusMessage)));
    const bool changed =
        m_bus.connect(service(), kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                      SLOT(onShortcutsChanged(QDBusMessage)));
    // If either match fails the state becomes Failed with no check made, and m_signalsConnected
    // stays false, so the next Start tries the matches again.
    if (!activated || !changed) {
      qWarning("Vocalink: cannot follow the desktop portal's shortcut signals");
      setState(State::Failed);
      return;
    }
    m_signalsConnected = true;
  }
  // The generation is taken before the call, so the reply counts only if no Stop or Start came in
  // between.
  const int generation = ++m_generation;
  setState(State::Checking);
  // Reading the interface's version property shows whether the portal offers global shortcuts at
  // all; any error, including the 15 second timeout, gives Unavailable.
  QDBusMessage get = QDBusMessage::createMethodCall(
      service(), kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
  get << kInterface << QStringLiteral("version");
  auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, 15000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, generation](QDBusPendingCallWatcher *call) {
            call->deleteLater();
            if (generation != m_generation)
              return;
            const QDBusPendingReply<QDBusVariant> reply = *call;
            if (reply.isError()) {
              setState(State::Unavailable);
              return;
            }
            // RequestChange uses the version to decide whether ConfigureShortcuts can be called
            // (version 2 and up).
            m_version = reply.value().variant().toUInt();
            createSession();
          });
}

void GlobalShortcutsPortal::Stop() {
  // Bumping the generation first turns every outstanding reply and any pending closure timer into
  // no-ops.
  ++m_generation;
  // Each pending request loses both its handler and its Response match.
  for (const QString &path : m_pending.keys())
    forget(path);
  // Close is sent only for a live session on a connected bus, and the Closed match is removed
  // first, so closing our own session is not taken for a closing by the desktop.
  if (!m_session.isEmpty() && m_bus.isConnected()) {
    m_bus.disconnect(service(), m_session, kSessionInterface, QStringLiteral("Closed"), this,
                     SLOT(onSessionClosed(QDBusMessage)));
    m_bus.asyncCall(QDBusMessage::createMethodCall(service(), m_session, kSessionInterface,
                                                   QStringLiteral("Close")));
  }
  m_session.clear();
  if (m_state != State::Stopped) {
    m_state = State::Stopped;
    emit StateChanged(m_state);
  }
}

void GlobalShortcutsPortal::restart() {
  Stop();
  Start();
}

void GlobalShortcutsPortal::request(const QString &method, QVariantList arguments,
                                    ResponseHandler handler) {
  // The request's path is known beforehand, so the answer cannot come before the listener.
  const QString token = QStringLiteral("vocalink_%1").arg(++m_requestCounter);
  // The request path holds the caller's unique bus name without its leading colon and with dots
  // turned to underscores: ":1.42" becomes "1_42", so the path ends in request/1_42/vocalink_3.
  QString sender = m_bus.baseService().mid(1);
  sender.replace(QLatin1Char('.'), QLatin1Char('_'));
  const QString expected =
      QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
  // The last argument must be the options map; handle_token is added to it so the portal uses the
  // predicted path.
  QVariantMap options = arguments.takeLast().toMap();
  options.insert(QStringLiteral("handle_token"), token);
  arguments.append(options);

  // The handler and the Response match are in place before the call goes out; if the match cannot
  // be made, the handler is removed and the state becomes Failed.
  m_pending.insert(expected, std::move(handler));
  if (!m_bus.connect(service(), expected, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(onResponse(QDBusMessage)))) {
    m_pending.remove(expected);
    setState(State::Failed);
    return;
  }
  QDBusMessage call = QDBusMessage::createMethodCall(service(), kPath, kInterface, method);
  call.setArguments(arguments);
  // The generation is captured, so a reply that belongs to an earlier run is ignored.
  const int generation = m_generation;
  auto *watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 30000), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, expected, generation](QDBusPendingCallWatcher *pending) {
            pending->deleteLater();
            const QDBusPendingReply<QDBusObjectPath> reply = *pending;
            if (generation != m_generation)
              return;
            // A refused call will never get a Response, so its handler and match are dropped.
            if (reply.isError()) {
              qWarning("Vocalink: the desktop portal refused a shortcut request: %s",
                       qUtf8Printable(reply.error().message()));
              forget(expected);
              setState(State::Failed);
              return;
            }
            // An older portal may answer at a path of its own choosing.
            const QString actual = reply.value().path();
            // The handler and its match move to the path the portal returned; if the Response
            // already arrived at the expected path, m_pending no longer holds it and nothing
            // moves.
            if (actual != expected && m_pending.contains(expected)) {
              ResponseHandler handler = m_pending.take(expected);
              forget(expected);
              m_pending.insert(actual, std::move(handler));
              m_bus.connect(service(), actual, kRequestInterface, QStringLiteral("Response"), this,
                            SLOT(onResponse(QDBusMessage)));
            }
          });
}

// With both the handler and the match gone, a late or repeated Response at this path fails
// onResponse's contains check.
void GlobalShortcutsPortal::forget(const QString &requestPath) {
  m_pending.remove(requestPath);
  m_bus.disconnect(service(), requestPath, kRequestInterface, QStringLiteral("Response"), this,
                   SLOT(onResponse(QDBusMessage)));
}

void GlobalShortcutsPortal::onResponse(const QDBusMessage &message) {
  const QString path = message.path();
  // A Response carries a response code and a results map; anything shorter, or a path with no
  // handler, is ignored.
  if (!m_pending.contains(path) || message.arguments().size() < 2)
    return;
  // The handler is taken out and its match removed before it runs, so it runs at most once and may
  // start the next request itself.
  ResponseHandler handler = m_pending.take(path);
  forget(path);
  // Code 0 means success; any other code is passed on for the handler to judge.
  handler(message.arguments().at(0).toUInt(), mapOf(message.arguments().at(1)));
}

void GlobalShortcutsPortal::createSession() {
  setState(State::Creating);
  // The current owner is remembered so the watcher can tell a restarted portal from the same one;
  // without the bus interface it stays empty.
  m_portalOwner =
      m_bus.interface() ? m_bus.interface()->serviceOwner(service()).value() : QString();
  // The fixed session token and the full shortcut list go into CreateSession.
  QVariantMap options{
      {QStringLiteral("session_handle_token"), QString::fromLatin1(kSessionToken)},
      {QStringLiteral("shortcuts"), QVariant::fromValue(wanted())},
  };
  request(QStringLiteral("CreateSession"), {options},
          [this](unsigned response, const QVariantMap &results) {
            const QString session = handleText(results.value(QStringLiteral("session_handle")));
            // A nonzero code or a missing session handle ends in Failed.
            if (response != 0 || session.isEmpty()) {
              setState(State::Failed);
              return;
            }
            m_session = session;
            // The Closed match is made per session and removed again in Stop.
            m_bus.connect(service(), m_session, kSessionInterface, QStringLiteral("Closed"), this,
                          SLOT(onSessionClosed(QDBusMessage)));
            listShortcuts();
          });
}

void GlobalShortcutsPortal::listShortcuts() {
  setState(State::Listing);
  request(QStringLiteral("ListShortcuts"),
          {QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap()},
          [this](unsigned response, const QVariantMap &results) {
            if (response != 0) {
              setState(State::Failed);
              return;
            }
            // m_listed records the ids the desktop already knew, and their triggers are read from
            // the same list.
            const PortalShortcutList listed =
                qdbus_cast<PortalShortcutList>(results.value(QStringLiteral("shortcuts")));
            m_listed.clear();
            for (const PortalShortcut &shortcut : listed)
              m_listed << shortcut.Id;
            takeTriggers(results.value(QStringLiteral("shortcuts")));
            // Only ids in m_shortcuts that the desktop did not list are bound: with four wanted
            // and three listed, one is bound, and with none missing the session is Ready with no
            // binding.
            QStringList missing;
            for (const Shortcut &shortcut : m_shortcuts)
              if (!m_listed.contains(shortcut.Id))
                missing << shortcut.Id;
            if (missing.isEmpty())
              setState(State::Ready);
            else
              bindShortcuts(wanted(missing));
          });
}

void GlobalShortcutsPortal::bindShortcuts(const PortalShortcutList &shortcuts) {
  setState(State::Binding);
  // Counts every binding requested, including those from RequestChange.
  ++m_bindRequests;
  // The arguments are the session, the shortcuts, an empty parent window identifier and the
  // options map, which request fills with the token.
  request(QStringLiteral("BindShortcuts"),
          {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts),
           QString(), QVariantMap()},
          [this](unsigned response, const QVariantMap &results) {
            if (response != 0) {
              // Cancelled by the user: the shortcuts the desktop already had still work.
              setState(m_listed.isEmpty() ? State::Failed : State::Ready);
              return;
            }
            takeTriggers(results.value(QStringLiteral("shortcuts")));
            setState(State::Ready);
          });
}

void GlobalShortcutsPortal::takeTriggers(const QVariant &shortcuts) {
  PortalShortcutList list;
  // The list comes either still marshalled in a QDBusArgument or already as a PortalShortcutList.
  if (shortcuts.metaType() == QMetaType::fromType<QDBusArgument>())
    list = qdbus_cast<PortalShortcutList>(shortcuts.value<QDBusArgument>());
  else
    list = shortcuts.value<PortalShortcutList>();
  bool changed = false;
  for (const PortalShortcut &shortcut : list) {
    const QString trigger =
        shortcut.Options.value(QStringLiteral("trigger_description")).toString();
    // The contains test also catches a first trigger that is empty, which value() alone could not
    // tell from a missing entry.
    if (m_triggers.value(shortcut.Id) != trigger || !m_triggers.contains(shortcut.Id)) {
      m_triggers.insert(shortcut.Id, trigger);
      changed = true;
    }
  }
  // TriggersChanged fires at most once per list, and only if an entry changed; ids absent from the
  // list keep their earlier trigger.
  if (changed)
    emit TriggersChanged();
}

void GlobalShortcutsPortal::RequestChange() {
  // Only a Ready session with a handle can be changed; otherwise the call does nothing.
  if (m_session.isEmpty() || m_state != State::Ready)
    return;
  // From version 2 on, the portal offers ConfigureShortcuts; its reply is not awaited.
  if (m_version >= 2) {
    QDBusMessage call = QDBusMessage::createMethodCall(service(), kPath, kInterface,
                                                       QStringLiteral("ConfigureShortcuts"));
    call << QVariant::fromValue(QDBusObjectPath(m_session)) << QString() << QVariantMap();
    m_bus.asyncCall(call);
    return;
  }
  // Older portals get a new BindShortcuts for all shortcuts, not just the missing ones.
  bindShortcuts(wanted());
}

void GlobalShortcutsPortal::onActivated(const QDBusMessage &message) {
  const QVariantList arguments = message.arguments();
  // Activated signals from every session on the bus arrive here; only those naming this session
  // pass, and any that come before a session exists are dropped.
  if (arguments.size() < 2 || m_session.isEmpty() || handleText(arguments.at(0)) != m_session)
    return;
  QString token;
  // The fourth argument is the options map; its activation token is passed on when present, and
  // otherwise an empty string is passed.
  if (arguments.size() >= 4)
    token = mapOf(arguments.at(3)).value(QStringLiteral("activation_token")).toString();
  emit Activated(arguments.at(1).toString(), token);
}

void GlobalShortcutsPortal::onShortcutsChanged(const QDBusMessage &message) {
  const QVariantList arguments = message.arguments();
  // The same session filter applies, and the new triggers are merged into the known ones.
  if (arguments.size() < 2 || m_session.isEmpty() || handleText(arguments.at(0)) != m_session)
    return;
  takeTriggers(arguments.at(1));
}

void GlobalShortcutsPortal::onSessionClosed(const QDBusMessage &message) {
  // Only the Closed signal of this session counts.
  if (message.path() != m_session)
    return;
  // Closed by the desktop: a new session, once the current events are through; but a
  // desktop that keeps closing it means it.
  m_session.clear();
  // Closures are counted in 60 second windows that start at the first one, and the fourth closure
  // in a window ends in Failed: closures at 0, 10 and 20 seconds each restart, and one at 30
  // seconds fails.
  if (!m_closures.isValid() || m_closures.elapsed() > 60000) {
    m_closures.start();
    m_closureCount = 0;
  }
  if (++m_closureCount > 3) {
    setState(State::Failed);
    return;
  }
  // The restart runs after 500 ms and is skipped if a Stop or Start changed the generation
  // meanwhile.
  const int generation = m_generation;
  QTimer::singleShot(500, this, [this, generation] {
    if (generation == m_generation)
      restart();
  });
}

// Stopped and every intermediate step share one text; the return after the switch is reached only
// for a value outside the enum.
QString PortalStateText(GlobalShortcutsPortal::State state) {
  using State = GlobalShortcutsPortal::State;
  switch (state) {
  case State::Ready: return LoadLangText(620);
  case State::Unavailable: return LoadLangText(621);
  case State::Failed: return LoadLangText(622);
  case State::Stopped:
  case State::Checking:
  case State::Creating:
  case State::Listing:
  case State::Binding: return LoadLangText(623);
  }
  return {};
}

// Slot 0 has a description of its own; other slots share one text, with the number put in for %1.
QString PortalShortcutDescription(int slot) {
  if (slot == 0)
    return LoadLangText(624);
  return LoadLangText(625, {{QStringLiteral("%1"), QString::number(slot)}});
}

// Slot 0 gives lookup-selection and slot 2 gives lookup-selection-2; other numbers are formatted
// the same way.
QString PortalShortcutId(int slot) {
  return slot == 0 ? QStringLiteral("lookup-selection")
                   : QStringLiteral("lookup-selection-%1").arg(slot);
}

int SlotOfPortalShortcut(const QString &id) {
  // The reverse of PortalShortcutId over slots 0 to 3 only: lookup-selection-3 gives 3, and
  // lookup-selection-4 gives -1.
  for (int slot = 0; slot < 4; ++slot)
    if (id == PortalShortcutId(slot))
      return slot;
  return -1;
}
