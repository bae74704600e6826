#pragma once

#include <cstdint>

// The options that decide how a game is played and scored. The saved options
// carry them; a network game's new-game message overwrites the ones that
// travel with it, so every player plays by the host's.
struct GameRules {
  std::int32_t ScoreMode = 0;
  std::int16_t Duration = 2;
  bool ShowSolver = true;
  bool MaskedWords = true;
  bool ScoreUniqueWords = true;
  std::int32_t TournamentMode = 0;
  std::int32_t ScoreLimit = 200;
  // Solo games against the computer: 0 off, 1 to 3 the strengths.
  std::int32_t ComputerOpponent = 0;
};
