/*
 * Holds the computer opponent's plan for one game. Plan loads the word tiers, caching them per
 * dictionary path, asks ComputerOpponent for timed words and resets the cursor. Due hands out, in
 * plan order, each word whose second has come, and only once. Clear drops the plan.
 */
#include "game/session/ComputerPlay.h"

#include "dictionary/clsDictionary.h"
#include "opponent/WordTiers.h"

namespace {

// Levels 1 and 3 have their own cases; any other value, 0 and 2 included, plays as Intermediate.
ComputerOpponent::Level LevelOf(int level) {
  switch (level) {
  case 1: return ComputerOpponent::Level::Beginner;
  case 3: return ComputerOpponent::Level::Expert;
  default: return ComputerOpponent::Level::Intermediate;
  }
}

} // namespace

ComputerPlay::ComputerPlay() = default;
ComputerPlay::~ComputerPlay() = default;

void ComputerPlay::Plan(const clsBoard &board, clsDictionary &dictionary, int level,
                        int gameSeconds, std::uint64_t seed) {
  const std::string &path = dictionary.DictionaryPath();
  if (!m_tiers || m_tiersDictionary != path) {
    m_tiers = std::make_unique<WordTiers>(ComputerOpponent::LoadTiersBeside(path));
    m_tiersDictionary = path;
  }
  ComputerOpponent::Settings settings;
  settings.level = LevelOf(level);
  settings.gameSeconds = gameSeconds;
  settings.seed = seed;
  m_plan = ComputerOpponent::PlanForBoard(board, dictionary, m_tiers.get(), settings);
  m_next = 0;
}

void ComputerPlay::Clear() {
  m_plan.clear();
  m_next = 0;
}

std::vector<std::string> ComputerPlay::Due(std::int64_t elapsedMs) {
  std::vector<std::string> due;
  // The loop stops at the first entry not yet due. For example, with entries at 5 s and 12 s and
  // elapsedMs at 12000, both are handed out.
  while (m_next < m_plan.size() &&
         static_cast<std::int64_t>(m_plan[m_next].second) * 1000 <= elapsedMs) {
    due.push_back(m_plan[m_next].word);
    ++m_next;
  }
  return due;
}
