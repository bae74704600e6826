#include "opponent/ComputerOpponent.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "opponent/WordTiers.h"
#include "scoring/Scoring.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

namespace ComputerOpponent {
namespace {

// SplitMix64: small, fast, and the same numbers on every platform and
// standard library, so a seed means the same game everywhere.
class Random {
public:
  explicit Random(std::uint64_t seed) : m_state(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  // Uniform in (0, 1), never 0 so that its logarithm is finite.
  double Open() { return (static_cast<double>(Next() >> 11) + 0.5) * 0x1.0p-53; }

private:
  std::uint64_t m_state;
};

struct Profile {
  double share;     // middle of the share of the board's score reached
  double spread;    // each game's share lies within share +- spread
  double sharpness; // how strongly easy words come first
  int firstSecond;  // the earliest a first word arrives
};

Profile ProfileOf(Level level) {
  switch (level) {
  case Level::Beginner: return {0.125, 0.02, 2.5, 8};
  case Level::Intermediate: return {0.30, 0.035, 1.5, 5};
  case Level::Expert: return {0.575, 0.05, 0.8, 3};
  }
  return {0.30, 0.035, 1.5, 5};
}

// Short words are seen at a glance; every further letter makes a word much
// harder to spot.
double LengthEase(std::size_t length) {
  static constexpr double ease[] = {1.0, 0.75, 0.5, 0.3, 0.17, 0.1};
  const std::size_t index = length < 4 ? 0 : length - 4;
  return index < std::size(ease) ? ease[index] : 0.06;
}

// Words from the small lists come to mind readily; those only the largest
// lists hold, or none, hardly ever.
double CommonEase(const WordTiers *tiers, std::string_view word) {
  if (tiers == nullptr || tiers->empty())
    return 1.0;
  const int tier = tiers->TierOf(word).value_or(WordTiers::kUnlisted);
  static constexpr struct {
    int upTo;
    double ease;
  } table[] = {{10, 1.0}, {20, 0.85}, {35, 0.65}, {40, 0.5},  {50, 0.4},
               {55, 0.3}, {60, 0.22}, {70, 0.15}, {80, 0.08}, {95, 0.05}};
  for (const auto &row : table) {
    if (tier <= row.upTo)
      return row.ease;
  }
  return 0.04;
}

} // namespace

std::optional<Level> LevelFromName(std::string_view name) {
  std::string lower(name);
  std::transform(lower.begin(), lower.end(), lower.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
  if (lower == "beginner")
    return Level::Beginner;
  if (lower == "intermediate")
    return Level::Intermediate;
  if (lower == "expert")
    return Level::Expert;
  return std::nullopt;
}

const char *LevelName(Level level) {
  switch (level) {
  case Level::Beginner: return "beginner";
  case Level::Intermediate: return "intermediate";
  case Level::Expert: return "expert";
  }
  return "";
}

double TargetShare(Level level) {
  return ProfileOf(level).share;
}

std::vector<FoundWord> Plan(const std::vector<std::string> &boardWords, const WordTiers *tiers,
                            const Settings &settings) {
  const Profile profile = ProfileOf(settings.level);
  Random random(settings.seed);

  // The order in which the words would come to a player: a weighted random
  // order (each word's key is log(u) / weight, largest first), so easy words
  // tend to come early without ever being certain to.
  struct Candidate {
    double key = 0;
    const std::string *word = nullptr;
    std::int32_t score = 0;
  };
  std::vector<Candidate> candidates;
  std::int64_t boardScore = 0;
  for (const std::string &word : boardWords) {
    const std::int32_t score = Scoring::getScore(word, 0);
    if (score <= 0)
      continue;
    boardScore += score;
    const double ease = LengthEase(word.size()) * CommonEase(tiers, word);
    const double weight = std::pow(ease, profile.sharpness);
    candidates.push_back({std::log(random.Open()) / weight, &word, score});
  }
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const Candidate &a, const Candidate &b) { return a.key > b.key; });

  // Each game reaches its own share of what the board holds. A word that
  // would overshoot the aim by more than half its score is one the player
  // does not get to; smaller ones may still fill the gap.
  const double share = profile.share + profile.spread * (2 * random.Open() - 1);
  const double aim = share * static_cast<double>(boardScore);
  std::vector<const Candidate *> found;
  double total = 0;
  for (const Candidate &c : candidates) {
    if (total >= aim)
      break;
    if (total + c.score / 2.0 <= aim) {
      found.push_back(&c);
      total += c.score;
    }
  }

  // The k-th of n words arrives at ((k + u) / n)^1.6 of the playing time
  // after a first look at the board: quickly at first, ever more slowly.
  std::vector<FoundWord> plan;
  const int seconds = std::max(1, settings.gameSeconds);
  const int first = std::min(profile.firstSecond, seconds / 4);
  const double span = std::max(0, seconds - 1 - first);
  const double n = static_cast<double>(found.size());
  for (std::size_t k = 0; k < found.size(); ++k) {
    const double progress = std::pow((static_cast<double>(k) + random.Open()) / n, 1.6);
    const int second = first + static_cast<int>(std::floor(span * progress));
    plan.push_back({std::min(second, seconds - 1), *found[k]->word});
  }
  return plan;
}

std::vector<FoundWord> PlanForBoard(const clsBoard &board, clsDictionary &dictionary,
                                    const WordTiers *tiers, const Settings &settings) {
  if (!dictionary.HasWords())
    return {};
  clsWordlist solved;
  Solver::RunSolverWalk(board, dictionary, solved, clsScoreRules{0, false});
  std::vector<std::string> words;
  words.reserve(static_cast<std::size_t>(solved.GetWordCount()));
  for (std::int32_t i = 1; i <= solved.GetWordCount(); ++i)
    words.push_back(solved.GetWord(i));
  return Plan(words, tiers, settings);
}

WordTiers LoadTiersBeside(const std::string &dictionaryPath) {
  static constexpr std::string_view kLex = ".lex";
  std::string path = dictionaryPath;
  if (path.size() >= kLex.size()) {
    std::string ending = path.substr(path.size() - kLex.size());
    std::transform(ending.begin(), ending.end(), ending.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
    if (ending == kLex)
      path.resize(path.size() - kLex.size());
  }
  path += ".tiers";
  std::ifstream in(path, std::ios::binary);
  if (!in)
    return {};
  // A tier file is a few hundred kilobytes; anything far larger is not one.
  static constexpr std::streamoff kMaxBytes = 16 * 1024 * 1024;
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size <= 0 || size > kMaxBytes)
    return {};
  in.seekg(0);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  in.read(bytes.data(), size);
  if (!in)
    return {};
  return WordTiers::Parse(bytes);
}

} // namespace ComputerOpponent
