#include "tracing/Solver.h"

#include <array>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "scoring/clsWordlist.h"
#include "tracing/PathTree.h"
#include "tracing/clsLetterLinks.h"

namespace Solver {
namespace {

// The board's answers for one run, asked once instead of at every node.
struct BoardSnapshot {
  std::array<std::string, clsBoard::kTileCount> values;
  std::array<std::vector<std::int16_t>, clsBoard::kTileCount> neighbours;

  explicit BoardSnapshot(const clsBoard &board) {
    for (int t = 0; t < clsBoard::kTileCount; ++t) {
      values[static_cast<std::size_t>(t)] = board.TileValue(t);
      neighbours[static_cast<std::size_t>(t)] = board.getSurrTiles(t);
    }
  }
};

void expand(clsLevelLetterLinks &newLevel, const clsLevelLetterLinks &parentLevel,
            const BoardSnapshot &board) {
  const std::int32_t group = parentLevel.CountLinksWithFirstLetter();
  for (std::int32_t i = 1; i <= group; ++i) {
    clsLetterLink *node = parentLevel.LinkWithFirstLetter(i);
    if (node->TileIndex < 0 || node->TileIndex >= clsBoard::kTileCount)
      continue;
    for (const std::int16_t t : board.neighbours[static_cast<std::size_t>(node->TileIndex)])
      if (!PathTree::IsTileOnPath(node, t))
        newLevel.Add(node, t, board.values[static_cast<std::size_t>(t)]);
  }
}

} // namespace

Statistics RunSolverWalk(const clsBoard &board, clsDictionary &dictionary, clsWordlist &W,
                         const clsScoreRules &rules, const WordAdded &wordAdded) {
  Statistics stats;
  const BoardSnapshot snapshot(board);
  clsColLevelLetterLinks levels;

  clsLevelLetterLinks *first = levels.GetNewLevel();
  for (int t = 0; t < clsBoard::kTileCount; ++t)
    first->Add(&levels.Root(), static_cast<std::int16_t>(t),
               snapshot.values[static_cast<std::size_t>(t)]);
  levels.Add(first);
  clsLevelLetterLinks *current = levels.GetNewLevel();
  expand(*current, *first, snapshot);
  levels.Add(current);
  std::int32_t p = 1;
  std::int32_t position = current->Count();
  std::string previous;
  clsDictionary::PathAnswer answer;

  dictionary.CheckPathStart();
  bool done = position == 0;
  while (!done) {
    ++stats.nodes;
    const std::string s = current->Item(position)->getCurrentWord();
    if (s != previous) {
      answer = dictionary.CheckPath(s);
      ++stats.lookups;
    }
    if (s.size() > 3 && answer.IsWord && W.NotInList(s)) {
      W.AddWord(s, true, rules);
      if (wordAdded)
        wordAdded(W);
    }
    if (answer.PathExists) {
      clsLevelLetterLinks *next = levels.GetNewLevel();
      ++p;
      expand(*next, *levels.Item(p), snapshot);
      if (next->Count() > 0) {
        levels.Add(next);
        current = next;
        position = current->Count();
      } else {
        --p;
        current->Remove(current->Count());
        position = current->Count();
      }
    } else {
      current->Remove(position);
      --position;
    }
    // A level whose every group has been explored gives way to its parent
    // level, which drops the group it has just finished.
    if (position == 0) {
      while (current->Count() == 0 && !done) {
        levels.Remove(p + 1);
        if (p < 1) {
          done = true;
        } else {
          current = levels.Item(p);
          current->RemoveFirstLetter();
          position = current->Count();
          --p;
        }
      }
    }
    previous = s;
  }
  dictionary.CheckPathStop();
  return stats;
}

} // namespace Solver
