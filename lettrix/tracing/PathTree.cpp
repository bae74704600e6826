/*
 * Grows and empties the level stack of a path tree over the board, where a path is a node's chain
 * of parents. Both builders add a child only for a tile not already on that node's path, so no
 * path visits a tile twice.
 */
#include "tracing/PathTree.h"

#include "board/clsBoard.h"
#include "tracing/clsLetterLinks.h"

namespace PathTree {

// The walk starts at the node itself, so a node counts as standing on its own path; a null node
// gives false.
bool IsTileOnPath(const clsLetterLink *node, std::int32_t tile) {
  for (; node; node = node->ParentLetter)
    if (node->TileIndex == tile)
      return true;
  return false;
}

void BuildNextLevel(std::int32_t n, std::string_view letter, clsLevelLetterLinks &newLevel,
                    clsColLevelLetterLinks &levels, const clsBoard &board) {
  if (n == 0) {
    for (int t = 0; t < clsBoard::kTileCount; ++t)
      if (board.TileValue(t) == letter)
        newLevel.Add(&levels.Root(), static_cast<std::int16_t>(t));
    return;
  }
  // A level number past the stack's last level leaves newLevel empty.
  if (n > levels.Count())
    return;
  const clsLevelLetterLinks &previous = *levels.Item(n);
  for (std::int32_t i = 1; i <= previous.Count(); ++i) {
    clsLetterLink *link = previous.Item(i);
    for (const int t : board.getSurrMatchingTiles(link->TileIndex, letter))
      if (!IsTileOnPath(link, t))
        newLevel.Add(link, static_cast<std::int16_t>(t));
  }
}

void ClearLevels(clsColLevelLetterLinks &levels) {
  // Going from the last level down means each Remove takes the current last level, so the lower
  // level numbers stay valid.
  for (std::int32_t n = levels.Count(); n >= 1; --n) {
    levels.Item(n)->RemoveAll();
    levels.Remove(n);
  }
}

void ExpandLevel(clsLevelLetterLinks &newLevel, const clsLevelLetterLinks &parentLevel,
                 const clsBoard &board) {
  // Only this first group, as many nodes as CountLinksWithFirstLetter reports, gets children here;
  // the level's other nodes are left unexpanded.
  const std::int32_t group = parentLevel.CountLinksWithFirstLetter();
  for (std::int32_t i = 1; i <= group; ++i) {
    clsLetterLink *node = parentLevel.LinkWithFirstLetter(i);
    for (const std::int16_t t : board.getSurrTiles(node->TileIndex))
      if (!IsTileOnPath(node, t))
        newLevel.Add(node, t, board.TileAt(t).Value);
  }
}

} // namespace PathTree
