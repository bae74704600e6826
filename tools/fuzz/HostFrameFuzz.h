#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <QCoreApplication>

#include "net/WireProtocol.h"
#include "net/clsICallBackForm.h"
#include "net/clsMsgProcessor.h"
#include "scoring/clsPlayerList.h"

// The host's side of the wire: arbitrary bytes from one client, cut into
// frames and handled as the host handles a client's frames, with three
// client seats that have no socket (what the host relays to them goes
// nowhere: a joined seat without a socket is a player whose connection
// dropped, reported lost, once, when something is relayed to it). The first
// byte sets the seats' states (empty, answering the greeting, or joined),
// the second picks the seat that sends. Whatever the client sends, it can
// never start, cancel or reset a game, never get a player reported lost
// other than one whose connection is gone, and never speak under another
// number than its seat's; a seat without a player is not heard at all, and
// one answering the greeting can only introduce itself. Shared by the libFuzzer target and the
// corpus replay test.

// Seats clients on a host without sockets and hands it their frames.
class HostSeatsReplay {
public:
  enum class SeatState { Empty, Greeted, Joined };

  static void Seat(clsMsgProcessor &host, const SeatState (&states)[clsMsgProcessor::MaxClients]) {
    host.m_isServer = true;
    host.m_slots.assign(clsMsgProcessor::MaxClients, clsMsgProcessor::Slot{});
    for (std::size_t k = 0; k < host.m_slots.size(); ++k) {
      host.m_slots[k].Handshaking = states[k] == SeatState::Greeted;
      host.m_slots[k].Joined = states[k] == SeatState::Joined;
    }
  }

  static void Receive(clsMsgProcessor &host, int slotIndex, const wire::Frame &frame) {
    host.HandleFrame(slotIndex, frame.Origin, frame.Body);
  }
};

namespace HostFrameFuzz {

inline void Expect(bool held) {
  if (!held)
    __builtin_trap();
}

// The host window: checks whom it is told about.
class CheckingHostWindow final : public clsICallBackForm {
public:
  int Sender = 2;
  HostSeatsReplay::SeatState SenderState = HostSeatsReplay::SeatState::Joined;
  // Per seat: joined (its connection is gone, so it may be reported lost),
  // and whether it has been.
  bool Joined[clsMsgProcessor::MaxClients] = {};
  bool ReportedLost[clsMsgProcessor::MaxClients] = {};

  void CancelGame() override { Expect(false); }
  void NewGame(const std::string &, bool, bool, int, int, int) override { Expect(false); }
  void ResetScore() override { Expect(false); }
  void CommunicationError(int P) override {
    const int seat = P - 2;
    Expect(seat >= 0 && seat < clsMsgProcessor::MaxClients && P != Sender);
    Expect(Joined[seat] && !ReportedLost[seat]);
    ReportedLost[seat] = true;
  }
  void WordReceived(const std::string &, int P) override { Heard(P, false); }
  void NewPlayer(const std::string &, int P) override {
    Heard(P, true);
    SenderState = HostSeatsReplay::SeatState::Joined; // the seat has its player now
  }
  void GameOver(int, int P) override { Heard(P, false); }
  void PlayerReady(int P) override { Heard(P, false); }
  void PlayerNameChanged(const std::string &, int P) override { Heard(P, false); }
  void ChatReceived(const std::string &, int P) override { Heard(P, false); }

private:
  void Heard(int P, bool introduction) {
    Expect(P == Sender);
    Expect(SenderState == HostSeatsReplay::SeatState::Joined ||
           (SenderState == HostSeatsReplay::SeatState::Greeted && introduction));
  }
};

struct Host {
  CheckingHostWindow Window;
  clsPlayerList Players;
  clsMsgProcessor Processor{Window, Players};
};

inline Host &TheHost() {
  static int argc = 1;
  static char name[] = "fuzz_host_frames";
  static char *argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  static Host host;
  return host;
}

inline void RunOnce(std::string_view bytes) {
  if (bytes.size() < 2)
    return;
  using State = HostSeatsReplay::SeatState;
  HostSeatsReplay::SeatState states[clsMsgProcessor::MaxClients];
  const auto seats = static_cast<unsigned char>(bytes[0]);
  for (int k = 0; k < clsMsgProcessor::MaxClients; ++k) {
    const int code = (seats >> (2 * k)) & 3;
    states[k] = code == 0 ? State::Empty : code == 1 ? State::Greeted : State::Joined;
  }
  const int sender = static_cast<unsigned char>(bytes[1]) % clsMsgProcessor::MaxClients;

  Host &host = TheHost();
  HostSeatsReplay::Seat(host.Processor, states);
  host.Window.Sender = sender + 2;
  host.Window.SenderState = states[sender];
  for (int k = 0; k < clsMsgProcessor::MaxClients; ++k) {
    host.Window.Joined[k] = states[k] == State::Joined;
    host.Window.ReportedLost[k] = false;
  }
  for (const wire::Frame &frame : wire::ParseFrames(bytes.substr(2)).Frames)
    HostSeatsReplay::Receive(host.Processor, sender, frame);
}

} // namespace HostFrameFuzz
