// opponent_calibration: how much of a board the computer opponent finds.
//   opponent_calibration [--boards N] [--minutes M] [--folder DIR]
// For each shipped dictionary in DIR (default: this program's folder) it rolls
// N boards (default 200) from the language's cubes, solves each, plans a game
// of M minutes (default 3) at every strength with the board's number as the
// seed, and prints the share of the board's standard score found: mean,
// lowest and highest over the boards, with the mean words and points.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "opponent/ComputerOpponent.h"
#include "opponent/WordTiers.h"
#include "scoring/Scoring.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

namespace {

// The dictionary's name padded to a column: printf pads bytes, and "Español"
// has a two-byte letter.
std::string Column(const std::string &utf8, std::size_t width) {
  std::size_t letters = 0;
  for (const char c : utf8)
    letters += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
  return utf8 + std::string(width > letters ? width - letters : 0, ' ');
}

struct Language {
  const char *dictionary;
  std::int32_t layout;
};

struct Figures {
  double shareSum = 0, lowest = 1, highest = 0, words = 0, points = 0;
  int games = 0;
};

int usage() {
  std::fputs("usage: opponent_calibration [--boards N] [--minutes M] [--folder DIR]\n", stderr);
  return 2;
}

} // namespace

int main(int argc, char **argv) {
  int boards = 200;
  int minutes = 3;
  std::filesystem::path folder = std::filesystem::read_symlink("/proc/self/exe").parent_path();
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (i + 1 >= argc)
      return usage();
    if (a == "--boards")
      boards = std::max(1, std::atoi(argv[++i]));
    else if (a == "--minutes")
      minutes = std::max(1, std::atoi(argv[++i]));
    else if (a == "--folder")
      folder = argv[++i];
    else
      return usage();
  }

  const Language languages[] = {{"English.lex", clsBoard::kLayoutEnglish},
                                {"Español.lex", clsBoard::kLayoutSpanish},
                                {"Italiano.lex", clsBoard::kLayoutItalian}};
  const ComputerOpponent::Level levels[] = {ComputerOpponent::Level::Beginner,
                                            ComputerOpponent::Level::Intermediate,
                                            ComputerOpponent::Level::Expert};
  const auto started = std::chrono::steady_clock::now();
  std::printf("%d boards per language, %d-minute games\n", boards, minutes);
  std::printf("%-13s %-13s %6s %6s %6s %7s %7s %8s\n", "dictionary", "strength", "mean%", "min%",
              "max%", "words", "points", "board");
  int problems = 0;
  for (const Language &language : languages) {
    const std::string path = (folder / language.dictionary).string();
    clsDictionary dictionary;
    if (dictionary.LoadDictionary(path) != 0 || !dictionary.HasWords()) {
      std::fprintf(stderr, "opponent_calibration: cannot load %s\n", path.c_str());
      ++problems;
      continue;
    }
    const WordTiers tiers = ComputerOpponent::LoadTiersBeside(path);
    std::vector<Figures> figures(std::size(levels));
    double boardPoints = 0;
    for (int b = 1; b <= boards; ++b) {
      clsBoard board;
      board.SetLanguageLayout(language.layout);
      board.SetSeedSource([b] { return static_cast<std::uint64_t>(b); });
      board.Generate();
      clsWordlist solved;
      Solver::RunSolverWalk(board, dictionary, solved, clsScoreRules{0, false});
      std::vector<std::string> words;
      for (std::int32_t i = 1; i <= solved.GetWordCount(); ++i)
        words.push_back(solved.GetWord(i));
      const double total = solved.score();
      boardPoints += total;
      for (std::size_t l = 0; l < std::size(levels); ++l) {
        const auto plan = ComputerOpponent::Plan(
            words, &tiers, {levels[l], minutes * 60, static_cast<std::uint64_t>(b)});
        double points = 0;
        for (const auto &found : plan)
          points += Scoring::getScore(found.word, 0);
        // A board without words counts as found in full by nobody: it is left out.
        if (total <= 0)
          continue;
        Figures &f = figures[l];
        const double share = points / total;
        f.shareSum += share;
        f.lowest = std::min(f.lowest, share);
        f.highest = std::max(f.highest, share);
        f.words += static_cast<double>(plan.size());
        f.points += points;
        ++f.games;
      }
    }
    for (std::size_t l = 0; l < std::size(levels); ++l) {
      const Figures &f = figures[l];
      if (f.games == 0)
        continue;
      std::printf("%s %-13s %6.1f %6.1f %6.1f %7.1f %7.1f %8.1f\n",
                  Column(std::filesystem::path(language.dictionary).stem().string(), 13).c_str(),
                  ComputerOpponent::LevelName(levels[l]), 100 * f.shareSum / f.games,
                  100 * f.lowest, 100 * f.highest, f.words / f.games, f.points / f.games,
                  boardPoints / boards);
    }
    std::printf("%s word tiers: %s\n",
                Column(std::filesystem::path(language.dictionary).stem().string(), 13).c_str(),
                tiers.empty() ? "none (length alone)" : std::to_string(tiers.size()).c_str());
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%.1f s\n", seconds);
  return problems == 0 ? 0 : 1;
}
