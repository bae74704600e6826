/*
 * Starts a private Xvfb X server and drives it with command-line tools and direct XCB calls. Start
 * picks a free display number and checks that the server answering there is its own. After that,
 * Run, Output, SetPrimary, PressKeys and VisibleWindows start xclip or xdotool with DISPLAY set to
 * that server. CloseWindow and SelectionOwned each open and close their own short XCB connection.
 * Every method except HaveTool depends on m_display, which is set only by a successful Start.
 */
#include "XvfbSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QThread>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

// True when program is found on PATH.
bool HaveTool(const QString &program) {
  return !QStandardPaths::findExecutable(program).isEmpty();
}

XvfbServer::~XvfbServer() {
  if (m_server) {
    m_server->terminate();
    m_server->waitForFinished(3000);
  }
}

bool XvfbServer::Start(QString *why) {
  if (!HaveTool(QStringLiteral("Xvfb"))) {
    *why = QStringLiteral("Xvfb is not installed");
    return false;
  }
  // Display numbers of other users' servers may be taken in another file system view (the
  // abstract socket is shared), so the server is checked through a client after start.
  const int first = 300 + static_cast<int>(QCoreApplication::applicationPid() % 400);
  for (int n = first; n < first + 60; ++n) {
    const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
    const QString lock = QStringLiteral("/tmp/.X%1-lock").arg(n);
    // A socket or lock file means a server already uses the number on this host.
    if (QFileInfo::exists(socket) || QFileInfo::exists(lock))
      continue;
    auto server = std::make_unique<QProcess>();
    server->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server->start(QStringLiteral("Xvfb"), {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"),
                                           QStringLiteral("0"), QStringLiteral("1031x771x24"),
                                           QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!server->waitForStarted(5000))
      continue;
    QElapsedTimer clock;
    clock.start();
    // Waits up to 10 s for the server to create its socket, giving up early if it exits.
    while (!QFileInfo::exists(socket) && server->state() == QProcess::Running &&
           clock.elapsed() < 10000)
      QThread::msleep(50);
    if (!QFileInfo::exists(socket) || server->state() != QProcess::Running) {
      server->kill();
      server->waitForFinished(2000);
      continue; // another server may have taken the number meanwhile
    }
    m_server = std::move(server);
    m_display = QStringLiteral(":%1").arg(n);
    // The display must report the 1031x771 geometry passed at start. A server with any other size
    // means another server answered on this number, so this one is stopped and the next number is
    // tried.
    if (Output(QStringLiteral("xdotool"), {QStringLiteral("getdisplaygeometry")}).trimmed() ==
        QLatin1String("1031 771"))
      return true;
    m_server->terminate(); // lets it remove its lock and socket
    m_server->waitForFinished(3000);
    m_server.reset();
  }
  *why = QStringLiteral("Xvfb could not start on any display");
  return false;
}

// Returns the child's exit code, or -1 if it did not start within 5 s or run to its end within 10
// s; a null input leaves standard input open, while any other input, even an empty one, is written
// and then closed.
int XvfbServer::Run(const QString &program, const QStringList &arguments, const QByteArray &input) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  p.setProcessEnvironment(env);
  // xclip stays behind serving the selection: it must not hold the test's pipes open.
  p.setStandardOutputFile(QProcess::nullDevice());
  p.setStandardErrorFile(QProcess::nullDevice());
  p.start(program, arguments);
  if (!p.waitForStarted(5000))
    return -1;
  if (!input.isNull()) {
    p.write(input);
    p.closeWriteChannel();
  }
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(2000);
    return -1;
  }
  return p.exitCode();
}

bool XvfbServer::SetPrimary(const QString &text) {
  // A non-zero result from xclip, or -1 for a timeout, fails at once.
  if (Run(QStringLiteral("xclip"), {QStringLiteral("-selection"), QStringLiteral("primary")},
          text.toUtf8()) != 0)
    return false;
  // xclip takes the selection from a background process: wait until it serves it.
  QElapsedTimer clock;
  clock.start();
  // Reads the primary selection back every 50 ms for up to 5 s and succeeds only on an exact match
  // with text.
  while (clock.elapsed() < 5000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("xclip"),
            {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("primary")});
    if (p.waitForFinished(5000) && QString::fromUtf8(p.readAllStandardOutput()) == text)
      return true;
    QThread::msleep(50);
  }
  return false;
}

bool XvfbServer::PressKeys(const QString &keys) {
  // keys uses xdotool's key syntax, such as "ctrl+v".
  return Run(QStringLiteral("xdotool"), {QStringLiteral("key"), keys}) == 0;
}

// Returns standard output as UTF-8, or an empty string if the program did not finish within 10 s;
// standard error is not read.
QString XvfbServer::Output(const QString &program, const QStringList &arguments) {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("DISPLAY"), m_display);
  p.setProcessEnvironment(env);
  p.start(program, arguments);
  if (!p.waitForFinished(10000)) {
    p.kill();
    p.waitForFinished(2000);
    return {};
  }
  return QString::fromUtf8(p.readAllStandardOutput());
}

QList<XvfbServer::Window> XvfbServer::VisibleWindows(const QString &title, bool onlyVisible) {
  QList<Window> windows;
  QStringList search{QStringLiteral("search")};
  if (onlyVisible)
    search << QStringLiteral("--onlyvisible");
  // The title is anchored with ^ and $ so only whole-name matches count; regex characters in title
  // keep their special meaning.
  search << QStringLiteral("--name") << QLatin1Char('^') + title + QLatin1Char('$');
  const QString ids = Output(QStringLiteral("xdotool"), search);
  static const QRegularExpression position(QStringLiteral("Position: (-?\\d+),(-?\\d+)"));
  static const QRegularExpression size(QStringLiteral("Geometry: (\\d+)x(\\d+)"));
  // Each output line is one window id; windows whose geometry output lacks a position or a size
  // are left out, and x and y may be negative.
  for (const QString &id : ids.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
    const QString geometry =
        Output(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"), id.trimmed()});
    const auto p = position.match(geometry);
    const auto s = size.match(geometry);
    if (!p.hasMatch() || !s.hasMatch())
      continue;
    windows.append({id.trimmed().toUInt(), p.captured(1).toInt(), p.captured(2).toInt(),
                    s.captured(1).toInt(), s.captured(2).toInt()});
  }
  return windows;
}

namespace {
// only_if_exists is 0, so the atom is created if missing; a failed request gives XCB_ATOM_NONE,
// and the reply is released with free, which also accepts null.
xcb_atom_t atom(xcb_connection_t *c, const char *name) {
  xcb_intern_atom_reply_t *r = xcb_intern_atom_reply(
      c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
  const xcb_atom_t a = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
  std::free(r);
  return a;
}
} // namespace

// Asks the window to close the ICCCM way, with a WM_PROTOCOLS message carrying WM_DELETE_WINDOW;
// true means only that the message was sent, not that the window closed.
bool XvfbServer::CloseWindow(quint32 id) {
  xcb_connection_t *c = xcb_connect(m_display.toUtf8().constData(), nullptr);
  if (!c || xcb_connection_has_error(c)) {
    if (c)
      xcb_disconnect(c);
    return false;
  }
  xcb_client_message_event_t event;
  std::memset(&event, 0, sizeof event);
  event.response_type = XCB_CLIENT_MESSAGE;
  event.format = 32;
  event.window = id;
  event.type = atom(c, "WM_PROTOCOLS");
  event.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
  event.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask, the X server delivers the event to the client that created the
  // window.
  xcb_send_event(c, 0, id, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&event));
  xcb_flush(c);
  xcb_disconnect(c);
  return true;
}

// name is an atom name such as "PRIMARY"; false both when nothing owns the selection and when the
// connection fails.
bool XvfbServer::SelectionOwned(const char *name) {
  xcb_connection_t *c = xcb_connect(m_display.toUtf8().constData(), nullptr);
  bool owned = false;
  if (c && !xcb_connection_has_error(c)) {
    xcb_get_selection_owner_reply_t *reply =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, atom(c, name)), nullptr);
    owned = reply && reply->owner != XCB_WINDOW_NONE;
    std::free(reply);
  }
  if (c)
    xcb_disconnect(c);
  return owned;
}
