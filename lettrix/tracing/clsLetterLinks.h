#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The path tree that follows letters over the board. A node (clsLetterLink)
// is one candidate tile for one letter position, linked to the node it
// follows; a level (clsLevelLetterLinks) holds every candidate of one
// position, kept sorted by tile value so that all nodes spelling the same
// string form one group; the level stack (clsColLevelLetterLinks) holds the
// positions in order. Removed nodes and levels stay in the slot after the last
// position and are reused, because the solver builds and drops a great many.

class clsLetterLink final {
public:
  clsLetterLink() = default;
  clsLetterLink(const clsLetterLink &) = delete;
  clsLetterLink &operator=(const clsLetterLink &) = delete;

  // The string spelled along the path that ends here ("QU" for a Q tile).
  std::string getCurrentWord() const;

  // "C" followed by the number of children the parent had before this one.
  std::string ChildKey() const { return "C" + std::to_string(m_childNumber); }
  std::size_t ChildCount() const { return ColChildLetter.size(); }

  std::int16_t TileIndex = -1;
  std::string TileValue;
  std::int32_t TileValueIndex = 0;
  clsLetterLink *ParentLetter = nullptr;
  // The nodes that continue this one, in the order they were added.
  std::vector<clsLetterLink *> ColChildLetter;

private:
  friend class clsLevelLetterLinks;
  void attach(clsLetterLink *parent);
  void detach();

  std::int32_t m_childNumber = 0;
};

// How many nodes of a level stand on one tile.
struct clsTileCounter {
  std::int16_t TileIndex = 0;
  std::int16_t Counter = 0;
};

// The counters of one level, one per distinct tile (1-based positions).
class clsColTileCounter final {
public:
  clsTileCounter *Add(const clsTileCounter &counter, std::string_view key = {});
  clsTileCounter &Item(std::int32_t n) { return m_items[static_cast<std::size_t>(n - 1)]; }
  const clsTileCounter &Item(std::int32_t n) const {
    return m_items[static_cast<std::size_t>(n - 1)];
  }
  clsTileCounter GetNewTileCounter() const { return {}; }
  std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
  void Remove(std::int32_t n);
  // Position of the tile's counter, 0 when the tile has none.
  std::int32_t Find(std::int16_t tile) const;

private:
  std::vector<clsTileCounter> m_items;
};

// Tile indexes answered by the board's neighbour search (at most 9).
class clsColTileIndex final {
public:
  static constexpr std::int32_t kCapacity = 9;
  clsColTileIndex() = default;
  explicit clsColTileIndex(const std::vector<int> &tiles);
  // False when the list is full.
  bool Add(std::int32_t tile);
  std::int32_t Item(std::int32_t n) const { return m_items[static_cast<std::size_t>(n - 1)]; }
  std::int32_t Count() const { return static_cast<std::int32_t>(m_items.size()); }
  void Remove(std::int32_t n);

private:
  std::vector<std::int32_t> m_items;
};

class clsLevelLetterLinks final {
public:
  clsLevelLetterLinks();
  clsLevelLetterLinks(const clsLevelLetterLinks &) = delete;
  clsLevelLetterLinks &operator=(const clsLevelLetterLinks &) = delete;

  clsLetterLink *Item(std::int32_t position) const {
    return m_links[static_cast<std::size_t>(position - 1)].get();
  }
  clsLetterLink *Add(clsLetterLink *parent, std::int16_t tile, std::string_view value = {});
  std::int32_t Count() const { return m_count; }
  std::int32_t CountLinksWithFirstLetter() const;
  clsLetterLink *LinkWithFirstLetter(std::int32_t i) const { return Item(m_count - i + 1); }
  std::int32_t CountDistinctTiles() const { return TileCounters.Count(); }
  void Remove(std::int32_t position);
  void RemoveFirstLetter();
  void RemoveAll();

  clsColTileCounter TileCounters;

private:
  std::vector<std::unique_ptr<clsLetterLink>> m_links; // [m_count, size) are pooled
  std::int32_t m_count = 0;
};

class clsColLevelLetterLinks final {
public:
  clsColLevelLetterLinks();
  clsColLevelLetterLinks(const clsColLevelLetterLinks &) = delete;
  clsColLevelLetterLinks &operator=(const clsColLevelLetterLinks &) = delete;

  // Appends a level obtained from GetNewLevel.
  clsLevelLetterLinks *Add(clsLevelLetterLinks *level, std::string_view key = {});
  clsLevelLetterLinks *Item(std::int32_t n) const {
    return m_levels[static_cast<std::size_t>(n - 1)].get();
  }
  std::int32_t Count() const { return m_count; }
  // The pooled level after the last position, or a new one; it joins the
  // stack only through Add.
  clsLevelLetterLinks *GetNewLevel();
  void Remove(std::int32_t n);

  // The root node (tile -1) that every first-letter node of the tree follows.
  clsLetterLink &Root() { return m_root; }

private:
  std::vector<std::unique_ptr<clsLevelLetterLinks>> m_levels; // [m_count, size) are pooled
  std::int32_t m_count = 0;
  clsLetterLink m_root;
};
