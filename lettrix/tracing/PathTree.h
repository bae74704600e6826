#pragma once

#include <cstdint>
#include <string_view>

class clsBoard;
class clsLetterLink;
class clsLevelLetterLinks;
class clsColLevelLetterLinks;

// The steps that grow and empty a path tree over the board: the keyboard's
// next level (nodes without values, so a level is one group in insertion
// order) and the solver's expansion (nodes carry their tile's value).
namespace PathTree {

// The node or one of its ancestors stands on the tile.
bool IsTileOnPath(const clsLetterLink *node, std::int32_t tile);

// Fills newLevel with the tiles that carry the letter ("QU" for a Q tile) and
// continue a path of level n (n = 0: the first letter, every matching tile
// in index order, all following the stack's root).
void BuildNextLevel(std::int32_t n, std::string_view letter, clsLevelLetterLinks &newLevel,
                    clsColLevelLetterLinks &levels, const clsBoard &board);

// Empties every level, last first, and removes them from the stack.
void ClearLevels(clsColLevelLetterLinks &levels);

// For every node of the parent level's first-letter group, adds a node for
// each neighbouring tile not yet on its path, with the tile's value.
void ExpandLevel(clsLevelLetterLinks &newLevel, const clsLevelLetterLinks &parentLevel,
                 const clsBoard &board);

} // namespace PathTree
