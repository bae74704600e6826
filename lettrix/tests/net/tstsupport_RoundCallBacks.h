/*
 * Forwards every clsICallBackForm callback, with its arguments unchanged, to one NetworkRound, the
 * way the main window passes other players' messages on. It holds only a reference, so the round
 * must outlive this object.
 */
#pragma once

#include <string>

#include "game/session/NetworkRound.h"
#include "net/clsICallBackForm.h"

// The other players' messages go to the round, as the main window sends them.
class RoundCallBacks final : public clsICallBackForm {
public:
  // The round is bound once and cannot be changed later.
  explicit RoundCallBacks(NetworkRound &round) : m_round(round) {}
  void CancelGame() override { m_round.CancelGame(); }
  void NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
               int TournamentM, int TournamentScore) override {
    m_round.NewGame(strBoard, MaskedWords, UniqueWords, Duration, TournamentM, TournamentScore);
  }
  void WordReceived(const std::string &Word, int PlayerNum) override {
    m_round.WordReceived(Word, PlayerNum);
  }
  void NewPlayer(const std::string &PlayerName, int PlayerNum) override {
    m_round.NewPlayer(PlayerName, PlayerNum);
  }
  void GameOver(int score, int PlayerNum) override { m_round.GameOver(score, PlayerNum); }
  void PlayerReady(int PlayerNum) override { m_round.PlayerReady(PlayerNum); }
  void PlayerNameChanged(const std::string &newName, int PlayerNum) override {
    m_round.PlayerNameChanged(newName, PlayerNum);
  }
  void CommunicationError(int PlayerNum) override { m_round.CommunicationError(PlayerNum); }
  void ChatReceived(const std::string &text, int PlayerNum) override {
    m_round.ChatReceived(text, PlayerNum);
  }
  void ResetScore() override { m_round.ResetScore(); }

private:
  // This is a reference, not an owned object; destroying the forwarder leaves the round untouched.
  NetworkRound &m_round;
};
