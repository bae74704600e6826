#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "game/session/GameLink.h"

class clsICallBackForm;
class clsMsgProcessor;
class clsPlayerList;

// The game session's link to the other players over the message processor.
// The processor is made when a status is first set and again after Close,
// so every connection starts with a fresh one.
class MsgProcessorLink final : public GameLink {
public:
  MsgProcessorLink();
  ~MsgProcessorLink() override;
  MsgProcessorLink(const MsgProcessorLink &) = delete;
  MsgProcessorLink &operator=(const MsgProcessorLink &) = delete;

  // Whom the processor reports to, and the players it numbers.
  void Attach(clsICallBackForm &callBack, clsPlayerList &players);
  void SetExitingCheck(std::function<bool()> exiting) { m_exiting = std::move(exiting); }
  void SetSocketErrorHandler(std::function<void(const QString &, const QString &)> handler) {
    m_socketError = std::move(handler);
  }
  // The processor while a connection exists; null otherwise.
  clsMsgProcessor *Processor() const { return m_processor.get(); }

  void SetStatus(NetStatus status) override;
  bool SendNewGame(bool maskedWords, bool uniqueWords, int duration, int tournamentMode,
                   int scoreLimit, const std::string &board) override;
  void SendWord(const std::string &word) override;
  void SendGameOver(std::int32_t score) override;
  void SendReady() override;
  void ChangePlayerName(const std::string &name) override;
  void CancelGame() override;
  void ResetScore() override;
  void StopListening() override;
  void SetReferee(IGameReferee *referee) override;
  void AdmitNewcomers(bool admit) override;
  void SendDictionaryName(const std::string &name) override;
  void DropPlayer(int player) override;
  void Close() override;

private:
  clsICallBackForm *m_callBack = nullptr;
  clsPlayerList *m_players = nullptr;
  std::function<bool()> m_exiting;
  std::function<void(const QString &, const QString &)> m_socketError;
  IGameReferee *m_referee = nullptr;
  bool m_admitNewcomers = true;
  std::unique_ptr<clsMsgProcessor> m_processor;
};
