#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

struct WinetConfig;

// What the HTTP client and the DICT client share beyond the proxy setting
// (ParseProxyAddress): the status texts they report, the timer that gives up
// on a silent server, the deadline of the whole request and the texts of
// these two failures.
namespace TransportCore {

// The interface text of an id (the string table's, when the program gives
// one), "%1" filled in with the argument.
using TextLookup = std::function<QString(int textId)>;

// Status text 550 "Connecting to %1", 552 "Request completed. Waiting for an
// answer", 553 "Sending request", 554 "Receiving response" or 555
// "Redirecting": the lookup's text, else the English one.
QString StatusText(const TextLookup &lookup, int id, const QString &argument = {});

QString StalledText(const QString &host, const WinetConfig &config);
QString DeadlineText(const QString &host, const WinetConfig &config);

// The two timers of a request: the stall timer, restarted by every sign of
// life of the server, and the deadline, running from the start to the end of
// the request. Each calls its handler once when it runs out.
class Timers final {
public:
  Timers(const WinetConfig &config, QObject *owner, std::function<void()> stalled,
         std::function<void()> deadline);
  Timers(const Timers &) = delete;
  Timers &operator=(const Timers &) = delete;

  void StartDeadline() { m_deadline.start(); }
  void Alive() { m_stall.start(); }
  void Stop() {
    m_stall.stop();
    m_deadline.stop();
  }

private:
  QTimer m_stall;
  QTimer m_deadline;
};

} // namespace TransportCore
