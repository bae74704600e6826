#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <QCoreApplication>

#include "net/WireProtocol.h"
#include "net/clsICallBackForm.h"
#include "net/clsMsgProcessor.h"
#include "scoring/clsPlayerList.h"

// One round of the game's wire format over arbitrary bytes from a peer: the
// frame parser fed the bytes whole and in two parts split where the first
// byte says (a socket read may end anywhere: same frames either way), then
// every frame read as the message processor reads it, and handed to a
// joined program's message processor as if its host had sent it. A "NEWGAME "
// body that is accepted must be a playable game and survive being sent on;
// the window must never be given a board of other signs than tile letters.
// Shared by the libFuzzer target and the corpus replay test.
namespace WireFrameFuzz {

inline void Expect(bool held) {
  if (!held)
    __builtin_trap();
}

// The window's side of a joined program: checks what it is given.
class CheckingWindow final : public clsICallBackForm {
public:
  void CancelGame() override {}
  void NewGame(const std::string &strBoard, bool, bool, int Duration, int TournamentM,
               int TournamentScore) override {
    wire::NewGameSettings game;
    game.Board = strBoard;
    game.Duration = Duration;
    game.TournamentM = TournamentM;
    game.TournamentScore = TournamentScore;
    Expect(wire::IsPlayableGame(game));
  }
  void WordReceived(const std::string &, int) override {}
  void NewPlayer(const std::string &, int) override {}
  void GameOver(int, int) override {}
  void PlayerReady(int) override {}
  void PlayerNameChanged(const std::string &, int) override {}
  void CommunicationError(int) override {}
  void ChatReceived(const std::string &, int) override {}
  void ResetScore() override {}
};

inline clsMsgProcessor &JoinedProcessor() {
  static int argc = 1;
  static char name[] = "fuzz_wire_frames";
  static char *argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static CheckingWindow window;
  static clsPlayerList players;
  static clsMsgProcessor processor(window, players);
  return processor;
}

inline bool SameFrames(const wire::FrameParseResult &a, const wire::FrameParseResult &b) {
  if (a.Frames.size() != b.Frames.size())
    return false;
  for (std::size_t i = 0; i < a.Frames.size(); ++i)
    if (a.Frames[i].Origin != b.Frames[i].Origin || a.Frames[i].Body != b.Frames[i].Body)
      return false;
  return a.Error.has_value() == b.Error.has_value();
}

inline void RunOnce(std::string_view bytes) {
  if (bytes.empty())
    return;
  const std::string_view stream = bytes.substr(1);
  const std::size_t split =
      stream.empty() ? 0 : static_cast<unsigned char>(bytes[0]) % (stream.size() + 1);

  const wire::FrameParseResult whole = wire::ParseFrames(stream);
  Expect(whole.Consumed <= stream.size());
  // The parts as a socket delivers them: what the first read left unconsumed
  // is kept and the second read appended to it.
  wire::FrameParseResult parts = wire::ParseFrames(stream.substr(0, split));
  if (!parts.Error) {
    const std::string rest =
        std::string(stream.substr(parts.Consumed, split - parts.Consumed)) +
        std::string(stream.substr(split));
    wire::FrameParseResult second = wire::ParseFrames(rest);
    for (auto &frame : second.Frames)
      parts.Frames.push_back(std::move(frame));
    parts.Error = second.Error;
  }
  Expect(SameFrames(whole, parts));

  clsMsgProcessor &processor = JoinedProcessor();
  for (const wire::Frame &frame : whole.Frames) {
    processor.ProcessMessage(frame.Body, 2); // a joined program hears only its host
    (void)wire::CommandOf(frame.Body);
    (void)wire::PayloadOf(frame.Body);
    (void)wire::ClientMaySend(wire::CommandOf(frame.Body));
    (void)wire::ParseEndGameScore(frame.Body);
    if (const std::optional<wire::NewGameSettings> game = wire::ParseNewGame(frame.Body)) {
      Expect(wire::IsPlayableGame(*game));
      const std::optional<std::string> again = wire::BuildNewGame(*game);
      Expect(again.has_value());
      const std::optional<wire::NewGameSettings> reread = wire::ParseNewGame(*again);
      Expect(reread.has_value() && reread->Board == game->Board &&
             reread->Duration == game->Duration &&
             reread->TournamentScore == game->TournamentScore);
    }
  }
}

} // namespace WireFrameFuzz
