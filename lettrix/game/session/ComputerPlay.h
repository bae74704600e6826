#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "opponent/ComputerOpponent.h"

class WordTiers;
class clsBoard;
class clsDictionary;

// The computer as a player of a solo game: the words it will find on the
// board and when, planned at the start, and handed over as the game's time
// passes.
class ComputerPlay final {
public:
  ComputerPlay();
  ~ComputerPlay();
  ComputerPlay(const ComputerPlay &) = delete;
  ComputerPlay &operator=(const ComputerPlay &) = delete;

  // level 1 to 3. The commonness of words comes from the tier file beside the
  // dictionary, read once per dictionary.
  void Plan(const clsBoard &board, clsDictionary &dictionary, int level, int gameSeconds,
            std::uint64_t seed);
  void Clear();
  // The planned words due by elapsedMs that have not been handed over yet.
  std::vector<std::string> Due(std::int64_t elapsedMs);
  const std::vector<ComputerOpponent::FoundWord> &Words() const { return m_plan; }

private:
  std::vector<ComputerOpponent::FoundWord> m_plan;
  std::size_t m_next = 0;
  std::unique_ptr<WordTiers> m_tiers;
  std::string m_tiersDictionary;
};
