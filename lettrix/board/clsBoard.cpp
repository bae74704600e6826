/*
 * Keeps the faces of the 25 cubes and the 25 tiles, and fills the tiles either from a board text
 * (CreateBoard) or by rolling the cubes (Generate). Layouts reach the cubes only through
 * LoadCubeLayout: SetCustomLayout stores and loads the custom text, and SetLanguageLayout then
 * loads the chosen layout, which is the one Generate rolls. Tiles are held row by row, index = row
 * * 5 + column, and the (column, row) and index accessors reach the same array. ResetBoardStatus
 * clears the display flags, and both board builders call it first.
 */
#include "board/clsBoard.h"

#include <algorithm>
#include <chrono>
#include <random>

namespace {

// Six letters per cube, cube 0 first. The Spanish layout carries the
// Windows-1252 byte of N with tilde on two faces.
constexpr std::string_view kEnglishLayout =
    "QBZJXKHHLRDOTELPCITTOTEMAEAEEETOUOTONHDTHOSSNSEUSCTIEPYIFPSROVWRGRLHNROD"
    "RIYPRHEANDNNEEEEMAAAAFSRAFAISRDORDLNMNNEAGITITIEAUMEEGYIFASRCCWNSTUOTOWN"
    "ETILIC";
constexpr std::string_view kItalianLayout =
    "AAEIOTABILRTABMOOQACDEMPACELRSACFIORADENVZAIMORSCENOTUDENOSTEEFHISEGINTV"
    "EGLNOUEHINRSEILORUELPSTUABCIMOABFQSZACGIPTACGPSVAFGIPRBEFLNOCDILMOCILMOR"
    "DIMOTV";
constexpr std::string_view kSpanishLayout =
    "QBZJXLEHLRDOTELPCITTOTEMAEAEEHTOUOTONHDTHOSSNSEUSCTIEPYIFPSROVCRGRLHNROD"
    "RIYPRHEANDNNEEEEMAAAAFSRADAISRDORDLNMNNEAGITATIEAUMEEOUIFASRCC\xD1NSTUOTO"
    "\xD1NETILAC";

// Each built-in layout is held to exactly 150 letters, so loading one sets every face of every
// cube.
static_assert(kEnglishLayout.size() == clsBoard::kLayoutLength);
static_assert(kItalianLayout.size() == clsBoard::kLayoutLength);
static_assert(kSpanishLayout.size() == clsBoard::kLayoutLength);

std::string trimBlanks(const std::string &text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string::npos)
    return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Mid$-style substring: up to count characters from a 0-based start.
std::string_view midText(std::string_view text, std::size_t start, std::size_t count) {
  // A start past the end gives nothing, and substr clips the count: a 7-letter text read from 5
  // for 5 letters gives its last 2.
  if (start >= text.size())
    return {};
  return text.substr(start, count);
}

std::uint64_t clockSeed() {
  // Two clocks so that two boards rolled within one tick still differ.
  static std::uint64_t calls = 0;
  const auto now = std::chrono::high_resolution_clock::now().time_since_epoch().count();
  // The call counter is scaled and XOR-ed into the clock count, so two calls that see the same
  // clock value still return different seeds.
  return static_cast<std::uint64_t>(now) ^ (++calls * 0x9E3779B97F4A7C15ull);
}

const clsBoard::Tile kNoTile{};

} // namespace

// Seeds come from the clock until SetSeedSource replaces the source. Every face starts as a blank,
// and a face keeps that blank when no layout reaches it.
clsBoard::clsBoard() : m_seeds(clockSeed) {
  for (auto &cube : m_cubes)
    cube.fill(' ');
}

bool clsBoard::IsTileLetter(char letter) {
  return (letter >= 'A' && letter <= 'Z') || letter == '\xD1';
}

namespace {

bool allTileLetters(std::string_view text, std::size_t length) {
  return text.size() == length && std::all_of(text.begin(), text.end(), clsBoard::IsTileLetter);
}

} // namespace

bool clsBoard::IsLayoutText(std::string_view layout) {
  return allTileLetters(layout, kLayoutLength);
}

bool clsBoard::IsBoardText(std::string_view boardText) {
  return allTileLetters(boardText, kTileCount);
}

// The custom layout is loaded first and a built-in choice then overwrites it. The grey mask has to
// come after CreateBoard, because CreateBoard clears every flag.
void clsBoard::Init(std::string_view layout, std::int32_t language) {
  SetCustomLayout(layout);
  SetLanguageLayout(language);
  ResetBoardStatus();
  CreateBoard(kGreetingBoard);
  ApplyGreyMask(kGreetingMask);
}

// Any other number gives an empty text, and LoadCubeLayout then leaves every cube as it was.
std::string clsBoard::GetLanguageLayout(std::int32_t language) const {
  switch (language) {
  case kLayoutCustom: return m_customLayout;
  case kLayoutEnglish: return std::string(kEnglishLayout);
  case kLayoutItalian: return std::string(kItalianLayout);
  case kLayoutSpanish: return std::string(kSpanishLayout);
  default: return {};
  }
}

void clsBoard::SetLanguageLayout(std::int32_t language) {
  LoadCubeLayout(GetLanguageLayout(language));
}

void clsBoard::SetCustomLayout(std::string_view layout) {
  m_customLayout = std::string(layout);
  LoadCubeLayout(m_customLayout);
}

void clsBoard::LoadCubeLayout(std::string_view layout) {
  // A short layout leaves the faces it does not reach as they were.
  for (int c = 0; c < kTileCount; ++c) {
    // Cube c reads letters c*6 to c*6+5. A 100-letter layout fills cubes 0 to 15 and faces 0 to 3
    // of cube 16, and the later cubes keep their old faces.
    const auto faces = midText(layout, static_cast<std::size_t>(c) * kFaces, kFaces);
    for (std::size_t f = 0; f < faces.size(); ++f)
      m_cubes[c][f] = faces[f];
  }
}

// Row r takes letters r*5 to r*5+4, and letter j goes to column j. Values are not cleared first,
// so the tiles beyond a short text keep their previous letters; a full text, as IsBoardText
// accepts, sets all 25.
void clsBoard::CreateBoard(std::string_view boardText) {
  ResetBoardStatus();
  for (std::int16_t r = 0; r < kSide; ++r) {
    const auto letters = midText(boardText, static_cast<std::size_t>(r) * kSide, kSide);
    for (std::size_t j = 0; j < letters.size(); ++j) {
      // Only an upper-case Q is widened; a lower-case q stays as received.
      cell(static_cast<std::int16_t>(j), r).Value =
          letters[j] == 'Q' ? std::string("QU") : std::string(1, letters[j]);
    }
  }
}

void clsBoard::Generate() {
  ResetBoardStatus();
  // The values are emptied because the placement below finds free tiles by their empty value.
  for (auto &tile : m_tiles)
    tile.Value.clear();

  std::mt19937_64 engine(m_seeds ? m_seeds() : clockSeed());
  std::uniform_real_distribution<double> uniform(0.0, 1.0);
  // Each draw comes from the injected source when one is set, otherwise from the engine. NaN, a
  // negative number and 1 or more all become 0, so a source that returns 1.0 picks the first free
  // tile and face 0.
  auto draw = [&]() {
    double r = m_numbers ? m_numbers() : uniform(engine);
    // An injected source is outside input: keep it inside [0, 1).
    if (!(r >= 0.0))
      r = 0.0;
    if (r >= 1.0)
      r = 0.0;
    return r;
  };

  // Cube i goes onto the k-th tile that is still empty, with k from 0 to 24 - i, so each tile gets
  // one cube. Cube 0 with a draw of 0.5 gives k = 12, which is tile 12. Cube 1 with 0.5 also gives
  // k = 12, but tile 12 is now taken, so the 13th empty tile is tile 13.
  for (int i = 0; i < kTileCount; ++i) {
    const int k = static_cast<int>((kTileCount - i) * draw());
    int emptySeen = 0;
    Tile *target = nullptr;
    for (auto &tile : m_tiles) {
      if (tile.Value.empty() && emptySeen++ == k) {
        target = &tile;
        break;
      }
    }
    // The face is drawn after the tile, so every cube makes two draws in that order; an injected
    // source sees them as its call sequence.
    const int f = static_cast<int>(draw() * kFaces);
    if (target == nullptr)
      continue;
    const char letter = m_cubes[i][f];
    target->Value = letter == 'Q' ? std::string("QU") : std::string(1, letter);
  }
}

void clsBoard::ResetBoardStatus() {
  for (auto &tile : m_tiles) {
    tile.Greyed = false;
    tile.Visible = true;
    tile.Underlined = false;
  }
}

bool clsBoard::validCell(std::int16_t column, std::int16_t row) {
  return column >= 0 && column < kSide && row >= 0 && row < kSide;
}

// A write aimed off the board lands on one scratch tile, which is reset on each such call, so it
// never reaches m_tiles.
clsBoard::Tile &clsBoard::cell(std::int16_t column, std::int16_t row) {
  static Tile scratch;
  if (!validCell(column, row)) {
    scratch = Tile{};
    return scratch;
  }
  return m_tiles[row * kSide + column];
}

const clsBoard::Tile &clsBoard::cell(std::int16_t column, std::int16_t row) const {
  return validCell(column, row) ? m_tiles[row * kSide + column] : kNoTile;
}

std::string clsBoard::TileValue(std::int16_t column, std::int16_t row) const {
  return trimBlanks(cell(column, row).Value);
}
bool clsBoard::TileGreyed(std::int16_t column, std::int16_t row) const {
  return cell(column, row).Greyed;
}
void clsBoard::SetTileGreyed(std::int16_t column, std::int16_t row, bool greyed) {
  cell(column, row).Greyed = greyed;
}
bool clsBoard::TileVisible(std::int16_t column, std::int16_t row) const {
  return cell(column, row).Visible;
}
void clsBoard::SetTileVisible(std::int16_t column, std::int16_t row, bool visible) {
  cell(column, row).Visible = visible;
}
bool clsBoard::TileUnderlined(std::int16_t column, std::int16_t row) const {
  return cell(column, row).Underlined;
}
void clsBoard::SetTileUnderlined(std::int16_t column, std::int16_t row, bool underlined) {
  cell(column, row).Underlined = underlined;
}

std::string clsBoard::TileValue(int tileIndex) const {
  if (tileIndex < 0 || tileIndex >= kTileCount)
    return {};
  return trimBlanks(m_tiles[tileIndex].Value);
}

const clsBoard::Tile &clsBoard::TileAt(int tileIndex) const {
  if (tileIndex < 0 || tileIndex >= kTileCount)
    return kNoTile;
  return m_tiles[tileIndex];
}

std::string clsBoard::SerializeBoard() const {
  std::string text;
  text.reserve(kTileCount);
  for (const auto &tile : m_tiles) {
    // A "QU" tile travels as "Q"; the receiver's CreateBoard widens it again.
    if (!tile.Value.empty())
      text.push_back(tile.Value.front());
  }
  // An empty tile adds nothing, so a board with empty tiles gives fewer than 25 letters and
  // IsBoardText rejects the text.
  return text;
}

std::vector<std::int16_t> clsBoard::getSurrTiles(int tileIndex) const {
  std::vector<std::int16_t> result;
  if (tileIndex < 0 || tileIndex >= kTileCount)
    return result;
  result.reserve(8);
  const int row = tileIndex / kSide;
  const int column = tileIndex % kSide;
  auto add = [&](bool onBoard, int offset) {
    if (onBoard)
      result.push_back(static_cast<std::int16_t>(tileIndex + offset));
  };
  // An offset is added only when the tile is not on the edge it would cross. Tile 0 gives 1, 5 and
  // 6; the centre tile 12 gives 6, 7, 8, 11, 13, 16, 17 and 18.
  add(column >= 1 && row >= 1, -6);
  add(row >= 1, -5);
  add(column <= 3 && row >= 1, -4);
  add(column >= 1, -1);
  add(column <= 3, +1);
  add(column >= 1 && row <= 3, +4);
  add(row <= 3, +5);
  add(column <= 3 && row <= 3, +6);
  return result;
}

std::vector<int> clsBoard::getSurrMatchingTiles(int tileIndex, std::string_view letter) const {
  std::vector<int> result;
  for (const auto neighbour : getSurrTiles(tileIndex)) {
    // The raw value is compared without trimming, so a Q tile matches only "QU".
    if (m_tiles[neighbour].Value == letter)
      result.push_back(neighbour);
  }
  return result;
}

void clsBoard::ApplyGreyMask(std::string_view mask) {
  // A mask shorter than 25 leaves the later tiles' flags untouched, and any letter other than T
  // ungreys its tile.
  for (std::size_t i = 0; i < mask.size() && i < m_tiles.size(); ++i)
    m_tiles[i].Greyed = mask[i] == 'T';
}

char clsBoard::CubeFace(int cube, int face) const {
  if (cube < 0 || cube >= kTileCount || face < 0 || face >= kFaces)
    return ' ';
  return m_cubes[cube][face];
}

void clsBoard::SetSeedSource(SeedSource seeds) {
  m_seeds = std::move(seeds);
}

void clsBoard::SetRandomSource(RandomSource numbers) {
  m_numbers = std::move(numbers);
}
