#pragma once

#include <cstdint>
#include <string>

// The state of play and connection that the game session, its word entry
// and its network round share.
struct clsGameStatus {
  bool InternetGame = false;
  bool IsServer = false;
  bool gameinprogress = false;
  // Letters of the word being entered (a QU tile contributes Q and U), in
  // Windows-1252 bytes; empty when none.
  std::string CurrentWord;
  // Monotonic millisecond tick at the start of the game.
  std::int64_t TicksAtStart = 0;
};
