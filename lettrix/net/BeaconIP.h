#pragma once

#include <QObject>
#include <QString>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <string>

class QTcpSocket;
class SettingsStore;

// Where the outside IP publishing service lives. The host names are the
// user's configuration (values "BeaconIPServer" and "BeaconIPWebServer" of the
// "Options" section, empty by default); the ports have their own values so a
// test can run the service on free ports.
struct BeaconService {
  QString PublishHost;
  QString WebHost;
  std::uint16_t PublishPort = 42500;
  std::uint16_t WebPort = 80;

  bool Configured() const {
    return !PublishHost.trimmed().isEmpty() && !WebHost.trimmed().isEmpty();
  }
  // The service's member sign-up page; invalid without a web host.
  QUrl SignUpUrl() const;
  static BeaconService FromSettings(const SettingsStore &store);
};

// The client of the publishing service over the network connection's second
// socket (WSCtrl): the host publishes its address when it starts hosting, a joining
// player looks the host's address up on the service's web page. One exchange
// at a time; every publish or lookup first closes the socket. The waits let
// events run, as every network wait of the game does, and end when the
// program is exiting.
class clsBeaconIP final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsBeaconIP)

public:
  using MessageSink = std::function<void(const QString &text)>;

  explicit clsBeaconIP(QObject *parent = nullptr);
  ~clsBeaconIP() override;

  void SetService(const BeaconService &service) { m_service = service; }
  const BeaconService &Service() const { return m_service; }
  // Texts for the user: message boxes and the status line.
  void SetMessageSink(MessageSink sink) { m_message = std::move(sink); }
  void SetStatusSink(MessageSink sink) { m_status = std::move(sink); }
  void SetExitingCheck(std::function<bool()> exiting) { m_exiting = std::move(exiting); }
  // Limits of the waits; a service that neither answers nor closes would
  // otherwise hold the join for ever.
  void SetConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
  void SetReplyTimeout(int milliseconds) { m_replyTimeoutMs = milliseconds; }

  // Logs in to the publishing endpoint; false (after telling the user) when
  // the service cannot be reached, which stops the hosting attempt.
  bool PublishBeaconIP(const QString &user, const QString &password);
  // The published address of the account's host; empty when the service
  // cannot be reached (the join then asks for the address), a single space
  // when its page holds no address.
  QString FetchBeaconIP(const QString &user, const QString &password);

  // What has arrived of the current exchange (Windows-1252 bytes).
  const std::string &BeaconReply() const { return m_reply; }
  const QString &BeaconAddress() const { return m_address; }
  QTcpSocket *WSCtrl() const { return m_socket; }

private:
  enum class Exchange { None, Publish, Lookup };

  bool ConnectTo(const QString &host, std::uint16_t port);
  void OnDataArrival();
  void OnClose();
  bool Exiting() const { return m_exiting && m_exiting(); }
  void Tell(const QString &text) const;

  BeaconService m_service;
  QTcpSocket *m_socket = nullptr;
  MessageSink m_message;
  MessageSink m_status;
  std::function<bool()> m_exiting;
  std::string m_reply;
  QString m_address;
  Exchange m_exchange = Exchange::None;
  int m_connectTimeoutMs = 20000;
  int m_replyTimeoutMs = 30000;
};
