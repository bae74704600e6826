/*
 * Follows typed letters through a path tree of board tiles and judges committed words.
 * AddTypedLetter builds the next level of tile links from the levels before it, prunes older links
 * that no longer lead on, and re-marks the board. Every tile is greyed, a settled position's tile
 * is hidden, and alternatives are underlined. CheckWord tests length, then the own list, then the
 * dictionary.
 */
#include "game/session/WordEntryModel.h"

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "scoring/Scoring.h"
#include "scoring/clsWordlist.h"
#include "tracing/PathTree.h"
#include "tracing/clsLetterLinks.h"

namespace WordEntryModel {

namespace {

// Tiles are numbered row by row: tile = row * kSide + column.
std::int16_t columnOf(int tile) {
  return static_cast<std::int16_t>(tile % clsBoard::kSide);
}
std::int16_t rowOf(int tile) {
  return static_cast<std::int16_t>(tile / clsBoard::kSide);
}

} // namespace

int LetterPositions(const std::string &word) {
  int positions = 0;
  for (std::size_t i = 0; i < word.size(); ++i) {
    ++positions;
    // Only the Q face spells a Q, and it always brings its U along.
    if (word[i] == 'Q' && i + 1 < word.size() && word[i + 1] == 'U')
      ++i;
  }
  return positions;
}

LetterStep AddTypedLetter(clsColLevelLetterLinks &levels, clsBoard &board, bool wordInProgress,
                          const std::string &letter) {
  LetterStep step;
  // n counts the levels already built, 0 when a new word starts.
  std::int32_t n = 0;
  if (!wordInProgress)
    PathTree::ClearLevels(levels);
  else
    n = levels.Count();

  clsLevelLetterLinks *level = levels.GetNewLevel();
  PathTree::BuildNextLevel(n, letter, *level, levels, board);
  // A letter no path can take leaves the board as it was, and the fresh level is never added to
  // levels.
  if (level->Count() == 0)
    return step;

  // Dead ends go from the newest older level back to the first, so that a
  // removal lets its parent's removal follow.
  for (std::int32_t k = n; k >= 1; --k) {
    clsLevelLetterLinks *older = levels.Item(k);
    // Going backwards keeps Remove(i) from shifting the indexes still to be visited.
    for (std::int32_t i = older->Count(); i >= 1; --i)
      if (older->Item(i)->ChildCount() == 0)
        older->Remove(i);
  }
  // The new level is added only after pruning, so the loop above touches the older levels 1..n
  // only.
  levels.Add(level);

  for (int t = 0; t < clsBoard::kTileCount; ++t) {
    board.SetTileGreyed(columnOf(t), rowOf(t), true);
    board.SetTileUnderlined(columnOf(t), rowOf(t), false);
  }
  for (std::int32_t k = n; k >= 1; --k) {
    const clsLevelLetterLinks *older = levels.Item(k);
    // A single distinct tile means that position is settled, so its tile is hidden.
    if (older->CountDistinctTiles() == 1) {
      const int t = older->Item(1)->TileIndex;
      board.SetTileVisible(columnOf(t), rowOf(t), false);
    } else {
      for (std::int32_t i = 1; i <= older->Count(); ++i) {
        const int t = older->Item(i)->TileIndex;
        board.SetTileUnderlined(columnOf(t), rowOf(t), true);
      }
    }
  }
  step.accepted = true;
  step.ambiguous = level->CountDistinctTiles() > 1;
  for (std::int32_t i = 1; i <= level->Count(); ++i)
    step.tiles.push_back(level->Item(i)->TileIndex);
  return step;
}

Verdict CheckWord(const std::string &word, const clsWordlist &own, clsDictionary &dictionary) {
  // Length is counted in characters, so QU counts two.
  if (word.size() < Scoring::kMinimumWordLength)
    return Verdict::TooShort;
  if (!own.NotInList(word))
    return Verdict::AlreadyInList;
  if (!dictionary.WordExists(word))
    return Verdict::NotAWord;
  return Verdict::Valid;
}

} // namespace WordEntryModel
