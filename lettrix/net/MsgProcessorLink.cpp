/*
 * Forwards the game session's GameLink calls to a clsMsgProcessor that it owns and makes lazily in
 * SetStatus. The referee, the newcomer flag and the exiting check given before that moment are
 * kept and handed to each new processor, so calling them before or after SetStatus has the same
 * effect. Every forwarding call does nothing while no processor exists, and Close destroys the
 * processor so the next SetStatus builds another.
 */
#include "net/MsgProcessorLink.h"

#include "net/clsMsgProcessor.h"

namespace {

clsMsgProcessor::Status ProcessorStatus(NetStatus status) {
  switch (status) {
  case NetStatus::Idle: return clsMsgProcessor::Status::Idle;
  case NetStatus::GameStarted: return clsMsgProcessor::Status::GameStarted;
  case NetStatus::Joining: return clsMsgProcessor::Status::Joining;
  case NetStatus::Hosting: return clsMsgProcessor::Status::Hosting;
  }
  // Reached only for a value outside the four named ones, which then counts as idle.
  return clsMsgProcessor::Status::Idle;
}

} // namespace

MsgProcessorLink::MsgProcessorLink() = default;
MsgProcessorLink::~MsgProcessorLink() = default;

void MsgProcessorLink::Attach(clsICallBackForm &callBack, clsPlayerList &players) {
  m_callBack = &callBack;
  m_players = &players;
}

void MsgProcessorLink::SetStatus(NetStatus status) {
  // Attach must come first: before it, no processor is made and the status is dropped.
  if (!m_processor && m_callBack != nullptr && m_players != nullptr) {
    m_processor = std::make_unique<clsMsgProcessor>(*m_callBack, *m_players);
    if (m_exiting)
      m_processor->SetExitingCheck(m_exiting);
    m_processor->SetReferee(m_referee);
    m_processor->AdmitNewcomers(m_admitNewcomers);
    // The connection belongs to the owned processor and ends when it is destroyed, so the captured
    // this does not outlive it. The handler is looked up at each error, so it may be set later.
    QObject::connect(m_processor.get(), &clsMsgProcessor::socketError,
                     [this](int, const QString &description, const QString &source) {
                       if (m_socketError)
                         m_socketError(description, source);
                     });
  }
  if (m_processor)
    m_processor->ChangeStatus(ProcessorStatus(status));
}

bool MsgProcessorLink::SendNewGame(bool maskedWords, bool uniqueWords, int duration,
                                   int tournamentMode, int scoreLimit, const std::string &board) {
  // False when no processor exists.
  return m_processor && m_processor->SendNewGame(maskedWords, uniqueWords, duration, tournamentMode,
                                                 scoreLimit, board);
}

void MsgProcessorLink::SendWord(const std::string &word) {
  if (m_processor)
    m_processor->SendWord(word);
}

void MsgProcessorLink::SendGameOver(std::int32_t score) {
  if (m_processor)
    m_processor->SendGameOver(score);
}

void MsgProcessorLink::SendReady() {
  if (m_processor)
    m_processor->SendReadyMessage();
}

void MsgProcessorLink::ChangePlayerName(const std::string &name) {
  if (m_processor)
    m_processor->ChangePlayerName(name);
}

void MsgProcessorLink::CancelGame() {
  if (m_processor)
    m_processor->CancelGame();
}

void MsgProcessorLink::ResetScore() {
  if (m_processor)
    m_processor->ResetScore();
}

void MsgProcessorLink::StopListening() {
  if (m_processor)
    m_processor->StopListening();
}

void MsgProcessorLink::SetReferee(IGameReferee *referee) {
  m_referee = referee;
  if (m_processor)
    m_processor->SetReferee(referee);
}

void MsgProcessorLink::AdmitNewcomers(bool admit) {
  m_admitNewcomers = admit;
  if (m_processor)
    m_processor->AdmitNewcomers(admit);
}

void MsgProcessorLink::SendDictionaryName(const std::string &name) {
  if (m_processor)
    m_processor->SendDictionaryName(name);
}

void MsgProcessorLink::DropPlayer(int player) {
  if (m_processor)
    m_processor->DropPlayer(player);
}

void MsgProcessorLink::Close() {
  // Newcomers are admitted again, so the next processor starts open.
  m_admitNewcomers = true;
  m_processor.reset();
}
