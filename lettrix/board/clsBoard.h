#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The 5 x 5 board of letter tiles and the 25 six-sided cubes rolled onto it.
// It holds the tiles' letters and the display flags that word entry sets and
// the renderer reads (with a second "as last drawn" set the renderer keeps),
// the built-in and custom cube layouts, the board text sent to other players
// and the adjacency rule used by word tracing and the solver. Text is carried
// as Windows-1252 bytes; a Q face is held as "QU".
class clsBoard final {
public:
  static constexpr int kTileCount = 25;
  static constexpr int kSide = 5;
  static constexpr int kFaces = 6;
  static constexpr int kLayoutLength = kTileCount * kFaces;

  // Layout numbers (option CubeLayoutLanguage).
  static constexpr std::int32_t kLayoutCustom = 0;
  static constexpr std::int32_t kLayoutEnglish = 1;
  static constexpr std::int32_t kLayoutItalian = 2;
  static constexpr std::int32_t kLayoutSpanish = 3;

  // The start-up board spells the product name along the top row and down the
  // right column; the mask greys ('T') every other tile.
  static constexpr std::string_view kGreetingBoard = "LETTQAFRDRYIACIRSDNXORUSM";
  static constexpr std::string_view kGreetingMask = "FFFFTTTTTFTTTTFTTTTFTTTTT";

  // Uniform numbers in [0, 1). Every Generate asks the seed source for a new
  // seed; a test may instead hand in the random numbers themselves.
  using SeedSource = std::function<std::uint64_t()>;
  using RandomSource = std::function<double()>;

  struct Tile {
    std::string Value;
    bool Greyed = false;
    bool Visible = true;
    bool Underlined = false;
  };

  clsBoard();

  // The letters a tile can show: A to Z and the Spanish N with tilde (byte
  // 0xD1), upper case. The built-in layouts use nothing else, and a board or
  // layout from outside (a peer, the settings file) is held to the same set.
  static bool IsTileLetter(char letter);
  // A complete layout text: kLayoutLength tile letters.
  static bool IsLayoutText(std::string_view layout);
  // A complete board text as SerializeBoard writes it: kTileCount tile letters.
  static bool IsBoardText(std::string_view boardText);

  void Init(std::string_view layout, std::int32_t language);
  std::string GetLanguageLayout(std::int32_t language) const;
  void SetLanguageLayout(std::int32_t language);
  void SetCustomLayout(std::string_view layout);
  void CreateBoard(std::string_view boardText);
  void Generate();
  void ResetBoardStatus();

  // Tile properties by (column, row), both 0..4.
  std::string TileValue(std::int16_t column, std::int16_t row) const;
  bool TileGreyed(std::int16_t column, std::int16_t row) const;
  void SetTileGreyed(std::int16_t column, std::int16_t row, bool greyed);
  bool TileVisible(std::int16_t column, std::int16_t row) const;
  void SetTileVisible(std::int16_t column, std::int16_t row, bool visible);
  bool TileUnderlined(std::int16_t column, std::int16_t row) const;
  void SetTileUnderlined(std::int16_t column, std::int16_t row, bool underlined);

  // Tile-index conveniences for tracing and the solver (index = row * 5 + column).
  std::string TileValue(int tileIndex) const;
  const Tile &TileAt(int tileIndex) const;

  std::string SerializeBoard() const;

  // Neighbours that touch the tile by an edge or a corner, always in the order
  // up-left, up, up-right, left, right, down-left, down, down-right.
  std::vector<std::int16_t> getSurrTiles(int tileIndex) const;
  // The neighbours, in the same order, whose Value equals the letter exactly
  // (pass "QU" to match a Q tile). Tracing wraps the result in its tile-index
  // list; the board stays free of tracing types.
  std::vector<int> getSurrMatchingTiles(int tileIndex, std::string_view letter) const;

  // Greys every tile whose mask letter is 'T' and ungreys the others.
  void ApplyGreyMask(std::string_view mask);

  const std::string &CustomLayout() const { return m_customLayout; }
  // The letter on face f of cube c (0-based).
  char CubeFace(int cube, int face) const;

  void SetSeedSource(SeedSource seeds);
  // Non-empty: Generate draws from this source instead of a seeded generator.
  void SetRandomSource(RandomSource numbers);

private:
  static bool validCell(std::int16_t column, std::int16_t row);
  Tile &cell(std::int16_t column, std::int16_t row);
  const Tile &cell(std::int16_t column, std::int16_t row) const;
  void LoadCubeLayout(std::string_view layout);

  std::array<Tile, kTileCount> m_tiles{};
  std::array<std::array<char, kFaces>, kTileCount> m_cubes{};
  std::string m_customLayout;
  SeedSource m_seeds;
  RandomSource m_numbers;
};
