#include "tracing/Solver.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "scoring/Scoring.h"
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

// The string spelled along the path that ends at node, as getCurrentWord
// gives it, written into a buffer the walk reuses for every node.
void spell(const clsLetterLink *node, std::string &out) {
  std::size_t length = 0;
  for (const clsLetterLink *n = node; n; n = n->ParentLetter)
    length += n->TileValue.size();
  if (out.size() != length)
    out.resize(length);
  char *text = out.data();
  for (const clsLetterLink *n = node; n; n = n->ParentLetter) {
    const std::string &value = n->TileValue;
    length -= value.size();
    // Tile values are a letter or two: a plain loop beats a library copy.
    for (std::size_t i = 0; i < value.size(); ++i)
      text[length + i] = value[i];
  }
}

// The tiles on the path that ends at node, one bit each, so that every
// neighbour is tested without walking the path again.
constexpr int kMaskTiles = 32;
std::uint32_t tilesOnPath(const clsLetterLink *node) {
  std::uint32_t mask = 0;
  for (; node; node = node->ParentLetter)
    if (node->TileIndex >= 0 && node->TileIndex < kMaskTiles)
      mask |= 1u << node->TileIndex;
  return mask;
}

void expand(clsLevelLetterLinks &newLevel, const clsLevelLetterLinks &parentLevel,
            const BoardSnapshot &board) {
  const std::int32_t group = parentLevel.CountLinksWithFirstLetter();
  for (std::int32_t i = 1; i <= group; ++i) {
    clsLetterLink *node = parentLevel.LinkWithFirstLetter(i);
    if (node->TileIndex < 0 || node->TileIndex >= clsBoard::kTileCount)
      continue;
    const std::uint32_t onPath = tilesOnPath(node);
    for (const std::int16_t t : board.neighbours[static_cast<std::size_t>(node->TileIndex)]) {
      const bool taken =
          t >= 0 && t < kMaskTiles ? (onPath >> t) & 1u : PathTree::IsTileOnPath(node, t);
      if (!taken)
        newLevel.Add(node, t, board.values[static_cast<std::size_t>(t)]);
    }
  }
}

// The tiles of the path that ends at node, first tile first.
std::vector<int> pathOf(const clsLetterLink *node) {
  std::vector<int> tiles;
  for (; node; node = node->ParentLetter)
    if (node->TileIndex >= 0)
      tiles.push_back(node->TileIndex);
  return {tiles.rbegin(), tiles.rend()};
}

// The walk itself. lookup answers for a string whether it is a word and
// whether anything continues it; found is called for each string it calls a
// word, with the node the walk met it at, and answers whether to go on.
template <typename Lookup, typename Found>
Statistics walk(const clsBoard &board, Lookup &&lookup, Found &&found) {
  Statistics stats;
  const BoardSnapshot snapshot(board);
  // The nodes and levels of the last run on this thread are reused: a board
  // builds about a thousand of them. A walk started from inside another
  // (through wordAdded) gets a stack of its own.
  thread_local clsColLevelLetterLinks pooled;
  thread_local bool pooledInUse = false;
  std::unique_ptr<clsColLevelLetterLinks> own;
  if (pooledInUse)
    own = std::make_unique<clsColLevelLetterLinks>();
  clsColLevelLetterLinks &levels = own ? *own : pooled;
  struct Release {
    bool active;
    ~Release() {
      if (active)
        pooledInUse = false;
    }
  } release{!own};
  pooledInUse = true;
  PathTree::ClearLevels(levels);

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
  // The string of the node examined last, and the answer for it.
  std::string previous;
  clsDictionary::PathAnswer answer;
  // The string of the last parent spelled: the nodes of a level mostly share
  // their parent, and walking every node's path to the root is a chain of
  // dependent loads. Nodes above the current level stay as they are until a
  // level is dropped, which forgets the parent.
  std::string parentText;
  const clsLetterLink *parentOf = nullptr;
  bool parentKnown = false;

  bool done = position == 0;
  while (!done) {
    ++stats.nodes;
    const clsLetterLink *node = current->Item(position);
    if (!parentKnown || node->ParentLetter != parentOf) {
      parentOf = node->ParentLetter;
      spell(parentOf, parentText);
      parentKnown = true;
    }
    // The node's string is the parent's followed by its tile's value; it is
    // compared in place and built only when it differs from the last one.
    const std::string &value = node->TileValue;
    const std::string_view prefix(parentText);
    const bool same = previous.size() == prefix.size() + value.size() &&
                      std::string_view(previous).starts_with(prefix) &&
                      std::string_view(previous).ends_with(value);
    if (!same) {
      previous.assign(prefix);
      previous.append(value);
      answer = lookup(previous);
      ++stats.lookups;
    }
    if (answer.IsWord && !found(previous, node))
      break;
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
        parentKnown = false;
      }
    } else {
      current->Remove(position);
      --position;
    }
    // A level whose every group has been explored gives way to its parent
    // level, which drops the group it has just finished.
    if (position == 0) {
      parentKnown = false;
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
  }
  return stats;
}

} // namespace

Statistics RunSolverWalk(const clsBoard &board, clsDictionary &dictionary, clsWordlist &W,
                         const clsScoreRules &rules, const WordAdded &wordAdded,
                         const PathFound &pathFound) {
  dictionary.CheckPathStart();
  const Statistics stats = walk(
      board, [&dictionary](const std::string &s) { return dictionary.CheckPath(s); },
      [&](const std::string &s, const clsLetterLink *node) {
        if (s.size() >= Scoring::kMinimumWordLength && W.NotInList(s)) {
          W.AddWord(s, true, rules);
          if (pathFound)
            pathFound(s, pathOf(node));
          if (wordAdded)
            wordAdded(W);
        }
        return true;
      });
  dictionary.CheckPathStop();
  return stats;
}

std::vector<int> FirstPath(const clsBoard &board, const std::string &word) {
  std::vector<int> path;
  if (word.empty())
    return path;
  // The same walk with the word in place of the dictionary: the prefixes of
  // the word continue, the word itself is the only one. The groups of equal
  // strings and their order are those of the full walk, so the first path
  // met is the one the solver meets.
  const auto lookup = [&word](const std::string &s) {
    clsDictionary::PathAnswer answer;
    const bool prefix = std::string_view(word).starts_with(s);
    answer.IsWord = prefix && s.size() == word.size();
    answer.PathExists = prefix && s.size() < word.size();
    return answer;
  };
  walk(board, lookup, [&path](const std::string &, const clsLetterLink *node) {
    path = pathOf(node);
    return false;
  });
  return path;
}

} // namespace Solver
