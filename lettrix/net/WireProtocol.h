#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The game's wire format: a stream of text frames, each a five-character
// length field (1 + body length, left-aligned, blank-padded), one origin digit
// and the body. Bodies start with an eight-character command (the greeting
// "LTRIX" is the only shorter one). Everything here is plain bytes of the
// Windows-1252 code page; sockets and callbacks live in clsMsgProcessor.
namespace wire {

// The commands of the message set. Unknown marks a body with any other
// command, which receivers ignore.
enum class MsgCommand {
  Greeting,
  Player,
  NewGame,
  EndGame,
  NewWord,
  ChangeName,
  Chat,
  Ready,
  Cancel,
  Reset,
  Disconnect,
  // Notices from the host that designed peers do not know and so ignore: a
  // word of the receiver's that the host refused, the dictionary the host
  // checks words against, a game running that the receiver joins after, and
  // the name the others know the receiver by.
  WordRefused,
  DictionaryName,
  WaitForGame,
  NameShownAs,
  Unknown
};

// Largest body a frame can carry: the length field holds at most 99999.
inline constexpr std::size_t MaxBodyLength = 99998;
// Header: length field plus origin digit.
inline constexpr std::size_t HeaderLength = 6;
// The largest chat text one "CHAT    " body can carry.
inline constexpr std::size_t MaxChatChunk = MaxBodyLength - 8;

struct Frame {
  int Origin = 0;   // the origin digit, 0..9
  std::string Body; // command and payload
};

enum class FrameError {
  BadLength, // the length field is not a decimal number of at least 1
  BadOrigin  // the origin is not a decimal digit
};

// What the parser could take from the bytes received so far: the complete
// frames in order, how many bytes they used, whether an unfinished frame is
// waiting for more bytes, and the fault of the first frame that can never be
// a frame (the frames before it are still good).
struct FrameParseResult {
  std::vector<Frame> Frames;
  std::size_t Consumed = 0;
  bool NeedMore = false;
  std::optional<FrameError> Error;
};

FrameParseResult ParseFrames(std::string_view received);

// The whole frame for a body, or nothing when the body is too long to frame.
std::optional<std::string> BuildFrame(std::string_view body, int origin);

MsgCommand CommandOf(std::string_view body);
// The payload after the eight-character command (empty for short bodies).
std::string_view PayloadOf(std::string_view body);

// Whether a host takes this command from one of its clients. A client
// originates only its join answer, its game results, words, names, chat and
// ready marks; game control is the host's alone.
bool ClientMaySend(MsgCommand command);

// The settings a host sends with every new game.
struct NewGameSettings {
  bool MaskedWords = false;
  bool UniqueWords = false;
  int Duration = 3;        // minutes, one digit
  int TournamentM = 0;     // 0 or 1, one digit
  int TournamentScore = 0; // 0..99999
  std::string Board;       // 25 letters, row by row, QU written as Q
};

// Whether every program can play this game alike: duration, tournament mode
// and score limit within the options' rules, and a board of 25 tile letters.
bool IsPlayableGame(const NewGameSettings &settings);

// Bodies of every message. Texts are Windows-1252 bytes.
std::string BuildGreeting();
std::string BuildPlayer(std::string_view nickName);
// Nothing when the settings are not a playable game.
std::optional<std::string> BuildNewGame(const NewGameSettings &settings);
std::string BuildEndGame(int score);
std::string BuildNewWord(std::string_view word);
std::string BuildChangeName(std::string_view nickName);
// A text longer than one frame can carry becomes several messages.
std::vector<std::string> BuildChat(std::string_view text);
std::string BuildReady();
std::string BuildCancel();
std::string BuildReset();
std::string BuildDisconnect();
std::string BuildWordRefused(std::string_view word);
std::string BuildDictionaryName(std::string_view name);
std::string BuildWaitForGame();
std::string BuildNameShownAs(std::string_view name);

// The longest nickname a game shows; longer ones are cut.
inline constexpr std::size_t MaxNickNameLength = 20;
// A nickname as every program shows it: control characters removed, blanks
// at either end trimmed, cut to MaxNickNameLength. May be empty.
std::string CleanNickName(std::string_view nickName);

// Reads a "NEWGAME " body; nothing when the payload does not have the layout
// or is not a playable game.
std::optional<NewGameSettings> ParseNewGame(std::string_view body);
// The score of an "ENDGAME " body as a 16-bit signed number (0 when unreadable).
int ParseEndGameScore(std::string_view body);

// The number under which client `client` (host numbering) knows player
// `player` (host numbering, 1 = the host). Players already present when the
// client joined were introduced with their host number + 1; players who came
// later were announced with their own host number.
int PeerNumberAt(int player, int client);

} // namespace wire
