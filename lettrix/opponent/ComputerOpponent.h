#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class WordTiers;
class clsBoard;
class clsDictionary;

// The computer opponent of a solo game. Given the board's words (the
// solver's list), it decides which of them the computer will find and at
// which second, the way a person plays: short and common words early and
// often, long and rare ones seldom, and a pace that slows as the game goes
// on. The strength sets how much of the board's score it reaches; the seed
// makes a game repeatable.
namespace ComputerOpponent {

enum class Level { Beginner, Intermediate, Expert };

// "beginner", "intermediate", "expert" (any case).
std::optional<Level> LevelFromName(std::string_view name);
const char *LevelName(Level level);

struct Settings {
  Level level = Level::Intermediate;
  int gameSeconds = 180;
  std::uint64_t seed = 1;
};

struct FoundWord {
  int second = 0; // from the start of the game, below gameSeconds
  std::string word;
};

// The share of the board's standard score each strength aims at, as the
// middle of its range; each game draws its own share around it.
double TargetShare(Level level);

// The words the computer finds, in the order it finds them (seconds never go
// down). tiers may be null: commonness then plays no part and length alone
// makes a word hard.
std::vector<FoundWord> Plan(const std::vector<std::string> &boardWords, const WordTiers *tiers,
                            const Settings &settings);

// Solves the board with the dictionary and plans on its words.
std::vector<FoundWord> PlanForBoard(const clsBoard &board, clsDictionary &dictionary,
                                    const WordTiers *tiers, const Settings &settings);

// The tier file beside a dictionary: the same path with ".tiers" for ".lex".
// Empty when there is none or it cannot be read.
WordTiers LoadTiersBeside(const std::string &dictionaryPath);

} // namespace ComputerOpponent
