/*
 * Joins one HTTP client and one dictionary lookup to a LookupSession. Serve makes this object the
 * session's request sink and dictd source, then connects each client signal to the matching On...
 * call of the session. Every connection takes context as its receiver, so the lambdas run in
 * context's thread and stop being called once context is destroyed. Qt strings from the signals
 * are turned into Windows-1252 bytes before they reach the session. OpenURL and Start each count
 * one request and then pass it to their client.
 */
#include "lookup/LookupClients.h"

#include <QObject>

#include "common/Cp1252Qt.h"
#include "lookup/session/LookupSession.h"

LookupClients::LookupClients(const WinetConfig &config, DictdLocator locator)
    : m_web(config), m_dictionaries(config, std::move(locator)) {}

LookupClients::~LookupClients() = default;

// The lambdas hold the session by reference, which is why the session has to outlive the clients
// or context.
void LookupClients::Serve(LookupSession &session, QObject *context) {
  session.SetRequestSink(this);
  session.SetDictdSource(this);
  ConnectWeb(m_web, session, context);
  ConnectDictionaries(&m_dictionaries, session, context);
}

void LookupClients::ConnectWeb(clsWinet &client, LookupSession &session, QObject *context) {
  QObject::connect(&client, &clsWinet::StatusChange, context, [&session](const QString &status) {
    session.OnStatus(cp1252::fromQString(status));
  });
  QObject::connect(&client, &clsWinet::UpdateProgress, context,
                   [&session](int percent) { session.OnProgress(percent); });
  QObject::connect(&client, &clsWinet::ConnectionError, context, [&session](const QString &desc) {
    session.OnConnectionError(cp1252::fromQString(desc));
  });
  QObject::connect(&client, &clsWinet::DocumentReceived, context,
                   [&session](const std::string &page) { session.OnPage(page); });
}

void LookupClients::ConnectDictionaries(DictionaryLookup *lookup, LookupSession &session,
                                        QObject *context) {
  // The forms are set before the null check, so a null lookup also clears any forms the session
  // had.
  session.SetWordForms(lookup ? lookup->Forms() : nullptr);
  if (!lookup)
    return;
  QObject::connect(
      lookup, &DictionaryLookup::StatusChange, context,
      [&session](const QString &status) { session.OnStatus(cp1252::fromQString(status)); });
  QObject::connect(
      lookup, &DictionaryLookup::ConnectionFailed, context,
      [&session](const QString &desc) { session.OnConnectionError(cp1252::fromQString(desc)); });
  QObject::connect(lookup, &DictionaryLookup::AnswerReceived, context,
                   [&session](const DictAnswer &answer) { session.OnDictAnswer(answer); });
  QObject::connect(lookup, &DictionaryLookup::DictionaryUnavailable, context,
                   [&session](const std::string &message) { session.OnUnavailable(message); });
}

void LookupClients::OpenURL(const std::string &strURL1, const std::string &strURL2, bool SendCookie,
                            const std::string &Cookie, const std::string &Post,
                            const std::string &sReferer, const std::string &UserAgent) {
  // The agent is stored on the client before the call, because the client's OpenURL takes no
  // User-Agent argument.
  ++m_requests;
  // The user's UserAgent setting in the client's configuration still wins.
  m_web.UserAgent = UserAgent;
  m_web.OpenURL(strURL1, strURL2, SendCookie, Cookie, Post, sReferer);
}

void LookupClients::Start(const clsWebPageOptions &record, const std::string &wordUtf8) {
  // Dictionary lookups count toward Requests the same way as web requests do.
  ++m_requests;
  m_dictionaries.Start(record, wordUtf8);
}
