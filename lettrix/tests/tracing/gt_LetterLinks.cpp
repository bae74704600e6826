#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "tracing/PathTree.h"
#include "tracing/clsLetterLinks.h"

namespace {

std::vector<std::string> values(const clsLevelLetterLinks &level) {
  std::vector<std::string> v;
  for (std::int32_t i = 1; i <= level.Count(); ++i)
    v.push_back(level.Item(i)->TileValue);
  return v;
}

std::vector<int> indexes(const clsLevelLetterLinks &level) {
  std::vector<int> v;
  for (std::int32_t i = 1; i <= level.Count(); ++i)
    v.push_back(level.Item(i)->TileValueIndex);
  return v;
}

} // namespace

TEST(LetterLinks, LevelKeepsValuesDescendingWithNumberedGroups) {
  clsLetterLink root;
  clsLevelLetterLinks level;
  level.Add(&root, 0, "B");
  level.Add(&root, 1, "A");
  level.Add(&root, 2, "C");
  level.Add(&root, 3, "A");
  EXPECT_EQ(values(level), (std::vector<std::string>{"C", "B", "A", "A"}));
  EXPECT_EQ(indexes(level), (std::vector<int>{1, 1, 1, 2}));
  EXPECT_EQ(level.CountLinksWithFirstLetter(), 2);
  EXPECT_EQ(level.LinkWithFirstLetter(1)->TileIndex, 3);
  EXPECT_EQ(level.LinkWithFirstLetter(2)->TileIndex, 1);
  EXPECT_EQ(root.ChildCount(), 4u);
  EXPECT_EQ(level.Item(4)->ChildKey(), "C3");
  EXPECT_EQ(level.CountDistinctTiles(), 4);
}

TEST(LetterLinks, RemoveFirstLetterTakesTheWholeGroupAndNodesArePooled) {
  clsLetterLink root;
  clsLevelLetterLinks level;
  level.Add(&root, 0, "QU");
  for (std::int16_t t = 1; t <= 3; ++t)
    level.Add(&root, t, "E");
  level.Add(&root, 4, "D");
  EXPECT_EQ(values(level), (std::vector<std::string>{"QU", "E", "E", "E", "D"}));
  level.Remove(level.Count()); // D
  level.RemoveFirstLetter();
  EXPECT_EQ(values(level), (std::vector<std::string>{"QU"}));
  EXPECT_EQ(root.ChildCount(), 1u);
  EXPECT_EQ(level.CountDistinctTiles(), 1);

  // A removed node is reused by the next Add, detached from its old parent.
  clsLevelLetterLinks children;
  clsLetterLink *child = children.Add(level.Item(1), 5, "S");
  EXPECT_EQ(child->getCurrentWord(), "QUS");
  children.Remove(1);
  EXPECT_EQ(level.Item(1)->ChildCount(), 0u);
  EXPECT_EQ(child->ParentLetter, nullptr);
  EXPECT_EQ(children.Add(nullptr, 6, "T"), child);
  EXPECT_EQ(child->getCurrentWord(), "T");
}

TEST(LetterLinks, LevelStackPoolsLevels) {
  clsColLevelLetterLinks levels;
  clsLevelLetterLinks *a = levels.GetNewLevel();
  EXPECT_EQ(levels.GetNewLevel(), a); // not added yet: still the pooled one
  levels.Add(a);
  clsLevelLetterLinks *b = levels.GetNewLevel();
  EXPECT_NE(b, a);
  levels.Add(b);
  EXPECT_EQ(levels.Count(), 2);
  levels.Remove(2);
  EXPECT_EQ(levels.GetNewLevel(), b);
  PathTree::ClearLevels(levels);
  EXPECT_EQ(levels.Count(), 0);
}

TEST(LetterLinks, KeyboardLevelsFollowTheBoard) {
  clsBoard board;
  // Row 0: A N X E X; row 1: X X X X E; the rest X. Tile 9 (E) touches 4 (X)
  // and 3 (E).
  board.CreateBoard("ANXEXXXXXEXXXXXXXXXXQXXXX");
  clsColLevelLetterLinks levels;

  // Two E tiles: one level of two nodes on two distinct tiles.
  clsLevelLetterLinks *e = levels.GetNewLevel();
  PathTree::BuildNextLevel(0, "E", *e, levels, board);
  EXPECT_EQ(e->Count(), 2);
  EXPECT_EQ(e->CountDistinctTiles(), 2);
  levels.Add(e);
  // E, E: each E continues to the other one, never to itself.
  clsLevelLetterLinks *ee = levels.GetNewLevel();
  PathTree::BuildNextLevel(1, "E", *ee, levels, board);
  EXPECT_EQ(ee->Count(), 2);
  PathTree::ClearLevels(levels);

  // A, N, A: the only A is already on the path, so the third level is empty.
  clsLevelLetterLinks *l1 = levels.GetNewLevel();
  PathTree::BuildNextLevel(0, "A", *l1, levels, board);
  levels.Add(l1);
  clsLevelLetterLinks *l2 = levels.GetNewLevel();
  PathTree::BuildNextLevel(1, "N", *l2, levels, board);
  ASSERT_EQ(l2->Count(), 1);
  levels.Add(l2);
  clsLevelLetterLinks *l3 = levels.GetNewLevel();
  PathTree::BuildNextLevel(2, "A", *l3, levels, board);
  EXPECT_EQ(l3->Count(), 0);
  EXPECT_TRUE(PathTree::IsTileOnPath(l2->Item(1), 0));
  EXPECT_FALSE(PathTree::IsTileOnPath(l2->Item(1), 2));
  PathTree::ClearLevels(levels);

  // The Q tile is matched by "QU".
  clsLevelLetterLinks *q = levels.GetNewLevel();
  PathTree::BuildNextLevel(0, "QU", *q, levels, board);
  ASSERT_EQ(q->Count(), 1);
  EXPECT_EQ(q->Item(1)->TileIndex, 20);
}
