/*
 * Accepts requests from later starts on a local socket, drops peers of another user, and gathers
 * each connection's bytes in a socket property until they end with "\nend\n". A whole hot-key
 * request is acknowledged and passed on by HotkeyRequested; a hand-over is acknowledged, its keys
 * queued in m_pending and replayed one per event-loop turn by replayNext, which rearms itself
 * through a zero-delay timer until the queue is empty. Replay waits for SetMainWindow, and
 * m_replaying keeps a second chain from starting.
 */
#include "desktop/clsInstanceServer.h"

#include <QApplication>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <sys/socket.h>
#include <unistd.h>

#include "desktop/InstanceClient.h"

namespace {

// Each accepted connection is aborted this long after it arrives, finished or not, so a sender
// that stalls cannot keep its socket.
constexpr int ReadTimeoutMs = 5000;
// A request may come over several readyRead signals; the bytes read so far wait on the socket
// under this property name.
const char *const BufferProperty = "handOverBuffer";

// Only the user who owns this instance may hand a request over.
bool peerIsThisUser(const QLocalSocket *socket) {
  // SO_PEERCRED fills in the peer process's credentials; a socket without a descriptor or a
  // failing call counts as another user.
  ucred credentials{};
  socklen_t size = sizeof(credentials);
  const int fd = static_cast<int>(socket->socketDescriptor());
  if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0)
    return false;
  return credentials.uid == getuid();
}

} // namespace

clsInstanceServer::clsInstanceServer(QObject *parent) : QObject(parent) {}

clsInstanceServer::~clsInstanceServer() {
  if (m_server)
    m_server->close();
}

bool clsInstanceServer::Listen(const QString &socketPath) {
  const QString folder = QFileInfo(socketPath).absolutePath();
  if (!InstanceClient::EnsurePrivateFolder(folder.toStdString()))
    return false;
  if (!m_server) {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(8);
    connect(m_server, &QLocalServer::newConnection, this, [this] { connectionArrived(); });
  }
  // Listening fails while a file is left at the path, so the first attempt is retried once after
  // removing it.
  if (m_server->listen(socketPath))
    return true;
  // Nobody answered on the socket (the caller asked first, and holds the instance lock), so
  // the file is left over or belongs to a stranger.
  QLocalServer::removeServer(socketPath);
  return m_server->listen(socketPath);
}

QString clsInstanceServer::SocketPath() const {
  return m_server ? m_server->fullServerName() : QString();
}

void clsInstanceServer::connectionArrived() {
  while (QLocalSocket *socket = m_server->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    if (!peerIsThisUser(socket)) {
      socket->abort();
      continue;
    }
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
    // The socket is the timer's context, so the abort is dropped if the socket is gone first.
    QTimer::singleShot(ReadTimeoutMs, socket, [socket] { socket->abort(); });
    // Bytes that came before readyRead was connected would otherwise wait for more data.
    readFrom(socket);
  }
}

void clsInstanceServer::acknowledge(QLocalSocket *socket) {
  socket->write(InstanceClient::HandOverReply.data(),
                static_cast<qint64>(InstanceClient::HandOverReply.size()));
  socket->flush();
  socket->disconnectFromServer();
}

void clsInstanceServer::readFrom(QLocalSocket *socket) {
  QByteArray buffer = socket->property(BufferProperty).toByteArray();
  buffer += socket->readAll();
  // The bound is tested on the gathered bytes, so an oversized message is cut off before its
  // terminator; only "vocalink-hotkey " messages may pass MaxHandOverBytes.
  if (static_cast<std::size_t>(buffer.size()) > VocalinkCommandLine::MaxHotkeyRequestBytes ||
      (static_cast<std::size_t>(buffer.size()) > VocalinkCommandLine::MaxHandOverBytes &&
       !buffer.startsWith("vocalink-hotkey "))) {
    socket->abort();
    return;
  }
  socket->setProperty(BufferProperty, buffer);
  if (!buffer.endsWith("\nend\n"))
    return;
  if (buffer.startsWith("vocalink-hotkey ")) {
    VocalinkCommandLine::HotkeyRequest request;
    if (!VocalinkCommandLine::DecodeHotkeyRequest(
            std::string_view(buffer.constData(), static_cast<std::size_t>(buffer.size())),
            request)) {
      socket->abort();
      return;
    }
    // The reply goes out before the signal, so a slot that runs long or opens a dialog does not
    // keep the sender waiting.
    acknowledge(socket);
    // The receiver brings the window forward itself, with the request's activation token.
    emit HotkeyRequested(request);
    return;
  }
  std::vector<VocalinkCommandLine::HandOverKey> keys;
  if (!VocalinkCommandLine::DecodeHandOver(
          std::string_view(buffer.constData(), static_cast<std::size_t>(buffer.size())), keys)) {
    socket->abort();
    return;
  }
  acknowledge(socket);
  activateWindow();
  emit HandOverReceived(static_cast<int>(keys.size()));
  // Keys of a hand-over that arrives during a replay join the queue behind the earlier ones and
  // are replayed by the chain already running.
  m_pending.insert(m_pending.end(), keys.begin(), keys.end());
  startReplay();
}

void clsInstanceServer::SetMainWindow(QWidget *window) {
  m_window = window;
  startReplay();
}

void clsInstanceServer::startReplay() {
  // The chain starts only once a window and keys both exist; m_replaying stops a second chain
  // while replayNext is still rearming itself.
  if (!m_window || m_replaying || m_pending.empty())
    return;
  m_replaying = true;
  QTimer::singleShot(0, this, [this] { replayNext(); });
}

void clsInstanceServer::activateWindow() {
  if (!m_window)
    return;
  if (m_window->isMinimized())
    m_window->setWindowState(m_window->windowState() & ~Qt::WindowMinimized);
  if (!m_window->isVisible() || m_window->isMinimized())
    m_window->showNormal();
  m_window->raise();
  m_window->activateWindow();
}

QWidget *clsInstanceServer::KeyTarget() const {
  QWidget *window = QApplication::activeModalWidget();
  if (!window)
    window = QApplication::activeWindow();
  if (!window)
    window = m_window;
  if (!window)
    return nullptr;
  QWidget *focus = window->focusWidget();
  return focus ? focus : window;
}

void clsInstanceServer::replayNext() {
  using VocalinkCommandLine::HandOverKeyKind;
  if (m_pending.empty()) {
    m_replaying = false;
    emit KeysReplayed();
    return;
  }
  const VocalinkCommandLine::HandOverKey key = m_pending.front();
  m_pending.erase(m_pending.begin());
  // The next key is due on the next turn of whichever event loop runs then: a key that
  // opens a modal dialog only returns once the dialog has closed.
  QTimer::singleShot(0, this, [this] { replayNext(); });

  int code = 0;
  Qt::KeyboardModifiers modifiers = Qt::NoModifier;
  QString text;
  switch (key.Kind) {
  case HandOverKeyKind::ClearWord:
    code = Qt::Key_Z;
    modifiers = Qt::ControlModifier;
    text = QString(QChar(0x1A));
    break;
  case HandOverKeyKind::QuickSwitch:
    code = Qt::Key_S;
    modifiers = Qt::ControlModifier;
    text = QString(QChar(0x13));
    break;
  case HandOverKeyKind::Enter:
    code = Qt::Key_Return;
    text = QStringLiteral("\r");
    break;
  case HandOverKeyKind::Character: {
    const char32_t c = key.Character;
    text = QString::fromUcs4(&c, 1);
    // Qt gives letters the code of their upper case, so 'a' (0x61) is sent with Qt::Key_A (0x41);
    // characters above U+00FF go as Key_unknown and rely on their text.
    if (c == U' ')
      code = Qt::Key_Space;
    else if (c < 0x100)
      code = static_cast<int>(QChar(static_cast<char16_t>(c)).toUpper().unicode());
    else
      code = Qt::Key_unknown;
    break;
  }
  }
  // Held in a QPointer and looked up again after the press, since the press may close the widget
  // or move focus; the release goes to whatever takes keys then.
  QPointer<QWidget> target = KeyTarget();
  if (!target)
    return;
  QKeyEvent press(QEvent::KeyPress, code, modifiers, text);
  QApplication::sendEvent(target, &press);
  target = KeyTarget();
  if (!target)
    return;
  QKeyEvent release(QEvent::KeyRelease, code, modifiers, text);
  QApplication::sendEvent(target, &release);
}
