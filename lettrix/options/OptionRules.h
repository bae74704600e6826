#pragma once

#include <cstdint>

// The ranges of the numeric options. One rule per value serves every place
// that meets it: reading the settings file (a value outside falls back to the
// default), the options dialog (it offers nothing else), and the new-game
// message, whose one-digit and five-digit fields a host fills and a joining
// program checks, so that everybody plays the same game.
namespace OptionRules {

struct IntRange {
  std::int32_t Min = 0;
  std::int32_t Max = 0;
  std::int32_t Default = 0;

  constexpr bool Contains(std::int64_t value) const { return value >= Min && value <= Max; }
  constexpr std::int32_t OrDefault(std::int64_t value) const {
    return Contains(value) ? static_cast<std::int32_t>(value) : Default;
  }
};

// Game length in minutes.
inline constexpr IntRange Duration{1, 5, 2};
// Tournament mode: 1 on, 0 off.
inline constexpr IntRange TournamentMode{0, 1, 0};
// Tournament score limit: the five characters of its message field.
inline constexpr IntRange ScoreLimit{0, 99999, 200};
// The port a host listens on and a client connects to.
inline constexpr IntRange ServerPort{1024, 49151, 2375};
// Cube layout number: 0 custom, 1 English, 2 Italian, 3 Spanish Kestrina.
inline constexpr IntRange CubeLayoutLanguage{0, 3, 1};
// The computer opponent of solo games: 0 off, 1 beginner, 2 intermediate, 3 expert.
inline constexpr IntRange ComputerOpponent{0, 3, 0};

static_assert(Duration.Max <= 9 && TournamentMode.Max <= 9,
              "the new-game message carries them as one digit");

} // namespace OptionRules
