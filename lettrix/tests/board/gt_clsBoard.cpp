/*
 * Tests clsBoard's 5×5 grid, where tile t sits at column t%5 and row t/5, so index and (column,
 * row) accessors name the same tile. The tests cover neighbour lists and letter matching, and the
 * greeting Init shows. They cover a Q tile shown as QU and sent as Q, short board text, and cube
 * layouts: 150 faces, with cube c, face f at layout index c*6+f. They also cover Generate's draws
 * through injected random and seed sources, reads outside the board, and the letter rules for
 * boards and layouts from outside.
 */
#include "board/clsBoard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// Joins every tile's shown value, each followed by a comma, so two boards compare by what they
// show, QU included.
std::string boardText(const clsBoard &board) {
  std::string text;
  for (int t = 0; t < clsBoard::kTileCount; ++t)
    text += board.TileValue(t) + ",";
  return text;
}

// Six faces for each of the 25 cubes; it equals the English layout (layout 1), and Init below
// takes it as the custom layout.
const std::string kEnglish =
    "QBZJXKHHLRDOTELPCITTOTEMAEAEEETOUOTONHDTHOSSNSEUSCTIEPYIFPSROVWRGRLHNROD"
    "RIYPRHEANDNNEEEEMAAAAFSRAFAISRDORDLNMNNEAGITITIEAUMEEGYIFASRCCWNSTUOTOWN"
    "ETILIC";

} // namespace

TEST(clsBoard, AdjacencyFollowsTheFixedOrderWithoutWrapping) {
  const clsBoard board;
  // Corner tile 0 has 3 neighbours and middle tile 12 has 8; tile 5 begins row 1, so tile 4 at the
  // end of row 0 is not its neighbour, and likewise tile 10 is not next to tile 9. Lists come back
  // in ascending order.
  const std::map<int, std::vector<std::int16_t>> cases = {
      {0, {1, 5, 6}},         {24, {18, 19, 23}}, {12, {6, 7, 8, 11, 13, 16, 17, 18}},
      {4, {3, 8, 9}},         {20, {15, 16, 21}}, {5, {0, 1, 6, 10, 11}},
      {9, {3, 4, 8, 13, 14}},
  };
  for (const auto &[tile, expected] : cases)
    EXPECT_EQ(board.getSurrTiles(tile), expected) << "tile " << tile;
  // Indices outside 0 to 24 give an empty list.
  EXPECT_TRUE(board.getSurrTiles(25).empty());
  EXPECT_TRUE(board.getSurrTiles(-1).empty());
}

TEST(clsBoard, AdjacencyIsSymmetricForEveryTile) {
  const clsBoard board;
  for (int t = 0; t < clsBoard::kTileCount; ++t) {
    for (auto n : board.getSurrTiles(t)) {
      const auto back = board.getSurrTiles(n);
      EXPECT_NE(std::find(back.begin(), back.end(), t), back.end()) << t << "<->" << n;
      // A column distance of at most 1 means no neighbour wraps from one row's end to the next
      // row's start.
      EXPECT_LE(std::abs(n % 5 - t % 5), 1);
    }
  }
}

TEST(clsBoard, MatchingNeighboursCompareExactlyAndKeepOrder) {
  clsBoard board;
  // Tiles 0, 2 and 5 are A, tile 6 is Q (shown as QU) and tile 7 is lower-case a, so matching
  // compares the shown value exactly and by case.
  board.CreateBoard("ABAXXAQaXXXXXXXXXXXXXXXXX");
  // Neighbours of tile 1 are 0, 2, 5, 6, 7 (top row has no upper neighbours).
  EXPECT_EQ(board.getSurrMatchingTiles(1, "A"), (std::vector<int>{0, 2, 5}));
  EXPECT_EQ(board.getSurrMatchingTiles(1, "QU"), (std::vector<int>{6}));
  // Q matches nothing, because tile 6 shows QU, not Q.
  EXPECT_TRUE(board.getSurrMatchingTiles(1, "Q").empty());
  EXPECT_TRUE(board.getSurrMatchingTiles(1, "a").size() == 1);
  EXPECT_TRUE(board.getSurrMatchingTiles(1, "Z").empty());
}

TEST(clsBoard, InitShowsTheGreetingWithOnlyTheNameStandingOut) {
  clsBoard board;
  board.Init(kEnglish, clsBoard::kLayoutSpanish);
  // The lit tiles are the first four of the top row and rows 1 to 3 of the right column; every
  // other tile is greyed, and none is hidden or underlined.
  const std::set<int> lit = {0, 1, 2, 3, 9, 14, 19};
  for (int t = 0; t < clsBoard::kTileCount; ++t) {
    const auto column = static_cast<std::int16_t>(t % 5), row = static_cast<std::int16_t>(t / 5);
    EXPECT_EQ(board.TileGreyed(column, row), lit.count(t) == 0) << t;
    EXPECT_TRUE(board.TileVisible(column, row));
    EXPECT_FALSE(board.TileUnderlined(column, row));
  }
  EXPECT_EQ(board.TileValue(4), "QU");
  EXPECT_EQ(board.SerializeBoard(), "LETTQAFRDRYIACIRSDNXORUSM");
  // The cubes end with the selected layout, the custom one is kept.
  EXPECT_EQ(board.CubeFace(0, 5), 'L');
  EXPECT_EQ(board.GetLanguageLayout(clsBoard::kLayoutCustom), kEnglish);
}

TEST(clsBoard, QTravelsAsQAndComesBackAsQu) {
  clsBoard board;
  board.CreateBoard("QABCDEFGHIJKLMNOPqRSTUVWQ");
  EXPECT_EQ(board.TileValue(0, 0), "QU");
  EXPECT_EQ(board.TileValue(4, 4), "QU");
  // (2, 3) is column 2, row 3, tile 17; only an upper-case Q is shown widened.
  EXPECT_EQ(board.TileValue(2, 3), "q"); // lower case stays as received
  const auto sent = board.SerializeBoard();
  EXPECT_EQ(sent, "QABCDEFGHIJKLMNOPqRSTUVWQ");
  clsBoard receiver;
  receiver.CreateBoard(sent);
  // Reading the sent text back rebuilds the same shown values, so QU tiles survive being sent as
  // Q.
  EXPECT_EQ(boardText(receiver), boardText(board));
}

TEST(clsBoard, ShortBoardTextLeavesTheRestAsItWas) {
  clsBoard board;
  board.CreateBoard("LETTQAFRDRYIACIRSDNXORUSM");
  board.SetTileGreyed(0, 0, true);
  // Only the first 7 tiles take the new letters; the remaining 18 keep theirs, and the grey flag
  // is cleared anyway.
  board.CreateBoard("ZZZZZZZ");
  EXPECT_EQ(board.SerializeBoard(), "ZZZZZZZRDRYIACIRSDNXORUSM");
  EXPECT_FALSE(board.TileGreyed(0, 0)); // CreateBoard resets the flags
}

TEST(clsBoard, LayoutsAndTheirFailureRules) {
  clsBoard board;
  board.SetCustomLayout("ABCDEF");
  EXPECT_EQ(board.GetLanguageLayout(0), "ABCDEF");
  EXPECT_EQ(board.GetLanguageLayout(1), kEnglish);
  // Layouts 0 to 3 exist; the one read as Spanish holds the Windows-1252 Ñ on exactly two of its
  // 150 faces.
  EXPECT_EQ(board.GetLanguageLayout(2).substr(0, 6), "AAEIOT");
  const auto spanish = board.GetLanguageLayout(3);
  ASSERT_EQ(spanish.size(), 150u);
  EXPECT_EQ(std::count(spanish.begin(), spanish.end(), '\xD1'), 2);
  EXPECT_EQ(board.GetLanguageLayout(4), "");
  EXPECT_EQ(board.GetLanguageLayout(-1), "");

  board.SetLanguageLayout(1);
  // Layout 7 is out of range, so the English cubes set on the line before stay.
  board.SetLanguageLayout(7); // changes nothing
  EXPECT_EQ(board.CubeFace(0, 0), 'Q');
  EXPECT_EQ(board.CubeFace(24, 5), 'C');
  // A short custom layout only replaces the faces it reaches.
  board.SetCustomLayout("ABCDEFGH");
  EXPECT_EQ(board.CubeFace(0, 5), 'F');
  EXPECT_EQ(board.CubeFace(1, 0), 'G');
  EXPECT_EQ(board.CubeFace(1, 1), 'H');
  EXPECT_EQ(board.CubeFace(1, 2), 'L');
}

TEST(clsBoard, GenerateDrawsPositionThenFaceForEachCube) {
  clsBoard board;
  board.SetLanguageLayout(clsBoard::kLayoutEnglish);
  // Always 0: cube i goes to the first empty tile, face 0.
  board.SetRandomSource([] { return 0.0; });
  board.Generate();
  EXPECT_EQ(board.SerializeBoard(), "QHTTATNSSYOLREEAADMIAYCUE");
  EXPECT_EQ(board.TileValue(0), "QU");

  // Position draws near 1 pick the last empty tile, face draws near 1 the last face.
  board.SetRandomSource([] { return 0.999; });
  board.Generate();
  // Cube 0 takes tile 24, cube 1 tile 23 and so on, so the tiles in order show cubes 24 down to 0,
  // each on face 5.
  std::string expected;
  for (int cube = 24; cube >= 0; --cube)
    expected.push_back(board.CubeFace(cube, 5));
  EXPECT_EQ(board.SerializeBoard(), expected);

  // Alternating draws: position 0.5, face 0.0.
  bool positionDraw = false;
  // The draws alternate, starting with a position draw, which checks that each cube draws its
  // position before its face.
  board.SetRandomSource([&] {
    positionDraw = !positionDraw;
    return positionDraw ? 0.5 : 0.0;
  });
  board.Generate();
  // Cube 0 -> k = int(25 * 0.5) = 12, the 13th empty tile: tile 12.
  EXPECT_EQ(board.TileValue(12), "QU");
}

TEST(clsBoard, GenerateUsesEveryCubeOnceAndReseedsEachCall) {
  clsBoard board;
  board.Init(kEnglish, clsBoard::kLayoutEnglish);
  // Set before the rounds, to show that Generate clears underlines as well as grey flags.
  board.SetTileUnderlined(2, 2, true);
  std::uint64_t seed = 41;
  // Generate asks the seed source again on each call, so each of the 20 rounds starts from a new
  // seed.
  board.SetSeedSource([&] { return ++seed; });
  std::set<std::string> boards;
  for (int round = 0; round < 20; ++round) {
    board.Generate();
    // Every tile holds a face of a distinct cube: match tiles to cubes.
    std::multiset<std::string> faces;
    for (int t = 0; t < clsBoard::kTileCount; ++t) {
      const auto value = board.TileValue(t);
      ASSERT_FALSE(value.empty());
      EXPECT_FALSE(
          board.TileGreyed(static_cast<std::int16_t>(t % 5), static_cast<std::int16_t>(t / 5)));
      faces.insert(value);
    }
    EXPECT_FALSE(board.TileUnderlined(2, 2));
    // Bipartite matching tile letter -> cube holding that letter.
    std::vector<int> cubeOfTile(25, -1), tileOfCube(25, -1);
    // Augmenting-path matching: a tile takes a cube that has its first letter (Q for QU) and is
    // either free or can hand its tile to another cube; seen stops one search from visiting a cube
    // twice.
    std::function<bool(int, std::vector<bool> &)> assign = [&](int t, std::vector<bool> &seen) {
      const char letter = board.TileValue(t)[0];
      for (int c = 0; c < 25; ++c) {
        bool has = false;
        for (int f = 0; f < 6; ++f)
          has = has || board.CubeFace(c, f) == letter;
        if (!has || seen[c])
          continue;
        seen[c] = true;
        if (tileOfCube[c] < 0 || assign(tileOfCube[c], seen)) {
          tileOfCube[c] = t;
          cubeOfTile[t] = c;
          return true;
        }
      }
      return false;
    };
    for (int t = 0; t < 25; ++t) {
      std::vector<bool> seen(25, false);
      // A tile left without a cube means two tiles share one cube or a letter came from no cube.
      EXPECT_TRUE(assign(t, seen)) << "tile " << t << " has no cube of its own";
    }
    boards.insert(board.SerializeBoard());
  }
  // More than 15 different boards in 20 rounds shows the new seeds change the result.
  EXPECT_GT(boards.size(), 15u);
}

TEST(clsBoard, OutOfBoardCellsReadAsAnEmptyTile) {
  clsBoard board;
  board.CreateBoard("QBCDEFGHIJKLMNOPQRSTUVWXY");
  // Out-of-board cells read as an empty tile and ignore writes.
  board.SetTileGreyed(5, 0, true);
  // Column 5 lies past the last column: the write is dropped and the read gives an empty tile's
  // flag.
  EXPECT_FALSE(board.TileGreyed(5, 0));
  EXPECT_EQ(board.TileValue(-1, 2), "");
}

// Boards and layouts from outside (a peer, the settings file) are held to the
// letters a tile can show: A to Z and Ñ, upper case, and nothing else.
TEST(clsBoard, OnlyTileLettersMakeABoardOrALayout) {
  const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  struct Case {
    const char *Name;
    std::string Board;
    bool Accepted;
  };
  // Only exactly 25 upper-case letters A to Z or Ñ pass; lower-case ñ, an accented letter, blanks,
  // a digit, a NUL byte and wrong lengths fail.
  const std::vector<Case> boards{
      {"upper-case letters", letters, true},
      {"N with tilde", "\xD1" + letters.substr(1), true},
      {"Q written as Q", "Q" + letters.substr(1), true},
      {"blank tile", " " + letters.substr(1), false},
      {"all blank", std::string(25, ' '), false},
      {"lower case", "a" + letters.substr(1), false},
      {"lower-case n with tilde", "\xF1" + letters.substr(1), false},
      {"accented letter", "\xC9" + letters.substr(1), false},
      {"digit", "1" + letters.substr(1), false},
      {"NUL byte", std::string(1, '\0') + letters.substr(1), false},
      {"one short", letters.substr(1), false},
      {"one too many", letters + "Z", false},
  };
  for (const Case &c : boards)
    EXPECT_EQ(clsBoard::IsBoardText(c.Board), c.Accepted) << c.Name;

  clsBoard board;
  // Every shipped layout passes; dropping, adding or blanking one face of the English one fails,
  // so a layout must be exactly 150 tile letters.
  for (std::int32_t layout :
       {clsBoard::kLayoutEnglish, clsBoard::kLayoutItalian, clsBoard::kLayoutSpanish})
    EXPECT_TRUE(clsBoard::IsLayoutText(board.GetLanguageLayout(layout))) << layout;
  const std::string english = board.GetLanguageLayout(clsBoard::kLayoutEnglish);
  EXPECT_FALSE(clsBoard::IsLayoutText(english.substr(1)));
  EXPECT_FALSE(clsBoard::IsLayoutText(english + "A"));
  EXPECT_FALSE(clsBoard::IsLayoutText(english.substr(0, 149) + " "));
  EXPECT_FALSE(clsBoard::IsLayoutText(""));
}
