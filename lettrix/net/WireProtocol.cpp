/*
 * Encodes and decodes the game's text frames and the message bodies inside them. ParseFrames
 * splits received bytes into frames by reading each five-character length prefix with
 * CheckLengthField, and reports through Consumed how much of the input it used so the caller can
 * keep the unfinished tail. BuildFrame does the reverse. A body is a command text from
 * CommandNames followed by a payload: the Build functions assemble bodies through WithCommand, and
 * CommandOf and PayloadOf split them apart. Both BuildNewGame and ParseNewGame run IsPlayableGame,
 * so the sending and receiving sides reject the same settings.
 */
#include "net/WireProtocol.h"

#include <algorithm>
#include <array>
#include <charconv>

#include "board/clsBoard.h"
#include "options/OptionRules.h"

namespace wire {

namespace {

constexpr std::size_t LengthFieldWidth = 5;
constexpr std::size_t CommandWidth = 8;
// Command 8 + two flags 2 + duration and tournament digits 2 + score field 5 + board 25 = 42.
constexpr std::size_t NewGameBodyLength = 42;
constexpr std::size_t BoardLength = 25;

struct CommandName {
  MsgCommand Command;
  std::string_view Text;
};

// Every text except the greeting is exactly CommandWidth characters, blank-padded. Unknown has no
// entry.
constexpr std::array<CommandName, 15> CommandNames{{
    {MsgCommand::Greeting, "LTRIX"},
    {MsgCommand::Player, "PLAYER  "},
    {MsgCommand::NewGame, "NEWGAME "},
    {MsgCommand::EndGame, "ENDGAME "},
    {MsgCommand::NewWord, "NEWWORD "},
    {MsgCommand::ChangeName, "CHANNAME"},
    {MsgCommand::Chat, "CHAT    "},
    {MsgCommand::Ready, "READY   "},
    {MsgCommand::Cancel, "CANCEL  "},
    {MsgCommand::Reset, "RESET   "},
    {MsgCommand::Disconnect, "DISCONNE"},
    {MsgCommand::WordRefused, "REFUSED "},
    {MsgCommand::DictionaryName, "DICTNAME"},
    {MsgCommand::WaitForGame, "WAITGAME"},
    {MsgCommand::NameShownAs, "YOURNAME"},
}};

// Returns an empty view for Unknown, so WithCommand(Unknown, p) yields just p.
std::string_view TextOf(MsgCommand command) {
  for (const CommandName &entry : CommandNames) {
    if (entry.Command == command)
      return entry.Text;
  }
  return {};
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Checks the part of a length field that has arrived. The field is blanks,
// then digits, then blanks; an incomplete field is accepted as long as it can
// still become one. Returns the number once all five characters are there.
struct LengthCheck {
  bool Valid = true;
  std::optional<std::size_t> Value;
};

// Only the first LengthFieldWidth characters are ever passed in, so value stays below 100000.
// Traces: "12   " gives 12; "  7" (three bytes so far) is valid with no value yet; "1 2  " fails
// because a digit follows the trailing blanks; "     " and "0    " fail because there is no number
// of at least 1.
LengthCheck CheckLengthField(std::string_view field) {
  enum class Phase { Leading, Digits, Trailing };
  Phase phase = Phase::Leading;
  std::size_t value = 0;
  for (char c : field) {
    if (IsDigit(c)) {
      if (phase == Phase::Trailing)
        return {false, std::nullopt};
      phase = Phase::Digits;
      value = value * 10 + static_cast<std::size_t>(c - '0');
    } else if (c == ' ') {
      if (phase == Phase::Digits)
        phase = Phase::Trailing;
    } else {
      return {false, std::nullopt};
    }
  }
  if (field.size() < LengthFieldWidth)
    return {true, std::nullopt};
  if (phase == Phase::Leading || value < 1)
    return {false, std::nullopt};
  return {true, value};
}

std::string WithCommand(MsgCommand command, std::string_view payload) {
  std::string body(TextOf(command));
  body.append(payload);
  return body;
}

} // namespace

// The length counts the origin digit plus the body. For example, "9    2READY   " has length 9,
// origin 2 and an 8-byte body, for 6 + 8 = 14 bytes. Parsing stops at the first error or
// incomplete frame; the frames found before it stay in Frames.
FrameParseResult ParseFrames(std::string_view received) {
  FrameParseResult result;
  std::size_t pos = 0;
  while (pos < received.size()) {
    const std::string_view rest = received.substr(pos);
    const LengthCheck length = CheckLengthField(rest.substr(0, LengthFieldWidth));
    if (!length.Valid) {
      result.Error = FrameError::BadLength;
      break;
    }
    // An incomplete length field, or a missing origin digit, means the frame cannot be judged yet.
    if (!length.Value || rest.size() < HeaderLength) {
      result.NeedMore = true;
      break;
    }
    const char origin = rest[LengthFieldWidth];
    if (!IsDigit(origin)) {
      result.Error = FrameError::BadOrigin;
      break;
    }
    const std::size_t bodyLength = *length.Value - 1;
    if (rest.size() < HeaderLength + bodyLength) {
      result.NeedMore = true;
      break;
    }
    result.Frames.push_back({origin - '0', std::string(rest.substr(HeaderLength, bodyLength))});
    pos += HeaderLength + bodyLength;
  }
  // Only complete frames count. The caller erases this many bytes and keeps the rest for the next
  // read.
  result.Consumed = pos;
  return result;
}

// The length is left-aligned and blank-padded: an 8-byte body gives "9    ". With MaxBodyLength,
// the largest length is 99999, which still fits in five characters.
std::optional<std::string> BuildFrame(std::string_view body, int origin) {
  if (body.size() > MaxBodyLength || origin < 0 || origin > 9)
    return std::nullopt;
  std::string length = std::to_string(body.size() + 1);
  length.resize(LengthFieldWidth, ' ');
  std::string frame;
  frame.reserve(HeaderLength + body.size());
  frame.append(length);
  frame.push_back(static_cast<char>('0' + origin));
  frame.append(body);
  return frame;
}

// The greeting matches only a body that is exactly "LTRIX", because substr(0, 8) of a longer body
// has more characters. The other commands need at least eight characters with an exact padded
// match.
MsgCommand CommandOf(std::string_view body) {
  for (const CommandName &entry : CommandNames) {
    if (entry.Command == MsgCommand::Greeting) {
      // The greeting has no padding, so it is compared on its own length.
      if (body.substr(0, CommandWidth) == entry.Text)
        return entry.Command;
    } else if (body.size() >= CommandWidth && body.substr(0, CommandWidth) == entry.Text) {
      return entry.Command;
    }
  }
  return MsgCommand::Unknown;
}

// For "READY   " the result is empty, the same as for a body shorter than a command.
std::string_view PayloadOf(std::string_view body) {
  return body.size() > CommandWidth ? body.substr(CommandWidth) : std::string_view{};
}

// Unknown is refused, so a host neither handles nor relays commands it cannot name. The final
// return covers values outside the enumeration.
bool ClientMaySend(MsgCommand command) {
  switch (command) {
  case MsgCommand::Player:
  case MsgCommand::EndGame:
  case MsgCommand::NewWord:
  case MsgCommand::ChangeName:
  case MsgCommand::Chat:
  case MsgCommand::Ready: return true;
  case MsgCommand::Greeting:
  case MsgCommand::NewGame:
  case MsgCommand::Cancel:
  case MsgCommand::Reset:
  case MsgCommand::Disconnect:
  case MsgCommand::WordRefused:
  case MsgCommand::DictionaryName:
  case MsgCommand::WaitForGame:
  case MsgCommand::NameShownAs:
  case MsgCommand::Unknown: return false;
  }
  return false;
}

std::string BuildGreeting() {
  return std::string(TextOf(MsgCommand::Greeting));
}

std::string BuildPlayer(std::string_view nickName) {
  return WithCommand(MsgCommand::Player, nickName);
}

bool IsPlayableGame(const NewGameSettings &settings) {
  return OptionRules::Duration.Contains(settings.Duration) &&
         OptionRules::TournamentMode.Contains(settings.TournamentM) &&
         OptionRules::ScoreLimit.Contains(settings.TournamentScore) &&
         clsBoard::IsBoardText(settings.Board);
}

// Payload layout: masked flag, unique flag, duration digit, tournament digit, score right-aligned
// in five characters (250 gives "  250"), then the board. This is the same layout that
// ParseNewGame reads.
std::optional<std::string> BuildNewGame(const NewGameSettings &settings) {
  if (!IsPlayableGame(settings))
    return std::nullopt;
  std::string payload;
  payload.push_back(settings.MaskedWords ? '1' : '0');
  payload.push_back(settings.UniqueWords ? '1' : '0');
  payload.push_back(static_cast<char>('0' + settings.Duration));
  payload.push_back(static_cast<char>('0' + settings.TournamentM));
  const std::string limit = std::to_string(settings.TournamentScore);
  payload.append(LengthFieldWidth - limit.size(), ' ');
  payload.append(limit);
  payload.append(settings.Board);
  return WithCommand(MsgCommand::NewGame, payload);
}

std::string BuildEndGame(int score) {
  return WithCommand(MsgCommand::EndGame, std::to_string(score));
}

std::string BuildNewWord(std::string_view word) {
  return WithCommand(MsgCommand::NewWord, word);
}

std::string BuildChangeName(std::string_view nickName) {
  return WithCommand(MsgCommand::ChangeName, nickName);
}

// The do-while loop means an empty text still produces one bare "CHAT    " body.
std::vector<std::string> BuildChat(std::string_view text) {
  std::vector<std::string> bodies;
  do {
    // If a cut would fall between '\r' and '\n', take shrinks by one so the '\r' starts the next
    // piece. The take > 1 guard keeps every piece at least one byte long, so the loop always
    // advances.
    std::size_t take = std::min(text.size(), MaxChatChunk);
    // Keep a CR LF pair together so no piece starts with half a line break.
    if (take < text.size() && take > 1 && text[take - 1] == '\r' && text[take] == '\n')
      --take;
    bodies.push_back(WithCommand(MsgCommand::Chat, text.substr(0, take)));
    text.remove_prefix(take);
  } while (!text.empty());
  return bodies;
}

// Bytes below 0x20 and the byte 0x7F are dropped; bytes from 0x80 up are kept as Windows-1252
// text. For example, "  Ann\tB  " becomes "AnnB".
std::string CleanNickName(std::string_view nickName) {
  std::string clean;
  for (char c : nickName) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte != 0x7F)
      clean.push_back(c);
    // Collecting stops after MaxNickNameLength + 64 kept bytes, which bounds the work for very
    // long input.
    if (clean.size() > MaxNickNameLength + 64)
      break; // enough to trim and cut
  }
  const std::size_t first = clean.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  clean.erase(0, first);
  if (clean.size() > MaxNickNameLength)
    clean.resize(MaxNickNameLength);
  // Cutting to MaxNickNameLength can leave blanks at the end, so the name is trimmed again. clean
  // is not empty here and starts with a non-blank, so find_last_not_of cannot return npos.
  clean.erase(clean.find_last_not_of(' ') + 1);
  return clean;
}

std::string BuildWordRefused(std::string_view word) {
  return WithCommand(MsgCommand::WordRefused, word);
}

std::string BuildDictionaryName(std::string_view name) {
  return WithCommand(MsgCommand::DictionaryName, name);
}

std::string BuildWaitForGame() {
  return std::string(TextOf(MsgCommand::WaitForGame));
}

std::string BuildNameShownAs(std::string_view name) {
  return WithCommand(MsgCommand::NameShownAs, name);
}

std::string BuildReady() {
  return std::string(TextOf(MsgCommand::Ready));
}
std::string BuildCancel() {
  return std::string(TextOf(MsgCommand::Cancel));
}
std::string BuildReset() {
  return std::string(TextOf(MsgCommand::Reset));
}
std::string BuildDisconnect() {
  return std::string(TextOf(MsgCommand::Disconnect));
}

// Offsets in the body: 8 and 9 are flags, 10 is duration, 11 is tournament mode, 12 to 16 are the
// score field, and 17 to 41 are the board.
std::optional<NewGameSettings> ParseNewGame(std::string_view body) {
  // Exactly one board: a longer one is no game this program can play.
  if (CommandOf(body) != MsgCommand::NewGame || body.size() != NewGameBodyLength)
    return std::nullopt;
  const auto flag = [](char c) -> std::optional<bool> {
    if (c == '1')
      return true;
    if (c == '0')
      return false;
    return std::nullopt;
  };
  const std::optional<bool> masked = flag(body[8]);
  const std::optional<bool> unique = flag(body[9]);
  if (!masked || !unique || !IsDigit(body[10]) || !IsDigit(body[11]))
    return std::nullopt;
  NewGameSettings settings;
  settings.MaskedWords = *masked;
  settings.UniqueWords = *unique;
  settings.Duration = body[10] - '0';
  settings.TournamentM = body[11] - '0';
  int limit = 0;
  bool anyDigit = false;
  // Blanks anywhere in the score field are skipped, so "  250" reads as 250. A field of only
  // blanks is rejected.
  for (char c : body.substr(12, LengthFieldWidth)) {
    if (c == ' ')
      continue;
    if (!IsDigit(c))
      return std::nullopt;
    limit = limit * 10 + (c - '0');
    anyDigit = true;
  }
  if (!anyDigit)
    return std::nullopt;
  settings.TournamentScore = limit;
  settings.Board = std::string(body.substr(body.size() - BoardLength));
  // The host's options obey the same rules; a game outside them would be
  // played differently here than on the host.
  if (!IsPlayableGame(settings))
    return std::nullopt;
  return settings;
}

// Leading blanks are skipped and anything after the number is ignored. A non-number, or a value
// too large for long, gives 0. Other values are clamped to the 16-bit range, so "ENDGAME 40000"
// yields 32767.
int ParseEndGameScore(std::string_view body) {
  std::string_view digits = PayloadOf(body);
  while (!digits.empty() && digits.front() == ' ')
    digits.remove_prefix(1);
  long value = 0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc{} || end == digits.data())
    return 0;
  return static_cast<int>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

// Example for client 3: the host (1) becomes 2, player 2 becomes 3, and player 4 stays 4.
int PeerNumberAt(int player, int client) {
  return player < client ? player + 1 : player;
}

} // namespace wire
