#pragma once

#include <QObject>

#include <vector>

#include "desktop/CommandLine.h"

class QLocalServer;
class QLocalSocket;
class QTimer;
class QWidget;

// The running instance's side of the hand-over: a local server on the user's private socket.
// A second start sends its keys; the instance comes to the front and replays them one key per
// turn of the event loop to the focus widget of its active window, so keys that follow a key
// opening a modal dialog reach that dialog. Connections from another user, malformed or
// oversized messages are dropped.
class clsInstanceServer final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsInstanceServer)

public:
  explicit clsInstanceServer(QObject *parent = nullptr);
  ~clsInstanceServer() override;

  // Listens at the path (its folder must be private); whatever is at the path is replaced,
  // so the caller must hold the instance lock (InstanceClient). False when the server could
  // not be started.
  bool Listen(const QString &socketPath);
  QString SocketPath() const;

  // The window that comes to the front and receives the keys. Keys that arrive before there
  // is one (a first start still asking for its language) wait for it.
  void SetMainWindow(QWidget *window);
  // The widget a key goes to now: the focus widget of the modal dialog, else of the active
  // window, else of the main window.
  QWidget *KeyTarget() const;

signals:
  // A valid hand-over arrived (before its keys are replayed).
  void HandOverReceived(int keyCount);
  // All keys of a hand-over were delivered.
  void KeysReplayed();
  // A start asked for a hot-key lookup ("--lookup-selection"); nothing is replayed for it.
  void HotkeyRequested(const VocalinkCommandLine::HotkeyRequest &request);

private:
  void connectionArrived();
  void readFrom(QLocalSocket *socket);
  // Tells the sender that its whole request was taken, and closes.
  void acknowledge(QLocalSocket *socket);
  void activateWindow();
  void replayNext();
  void startReplay();

  QLocalServer *m_server = nullptr;
  QWidget *m_window = nullptr;
  std::vector<VocalinkCommandLine::HandOverKey> m_pending;
  bool m_replaying = false;
};
