#include "tracing/clsLetterLinks.h"

#include <algorithm>

namespace {
constexpr std::size_t kInitialRoom = 26;
constexpr std::size_t kGrowth = 6;

// Code-unit order of two tile values (one or two letters), without a
// library call per comparison: the solver inserts a great many nodes.
int compareValues(const std::string &a, const std::string &b) {
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb)
      return ca < cb ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool sameValue(const std::string &a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < b.size(); ++i)
    if (a[i] != b[i])
      return false;
  return true;
}

template <typename T> void makeRoom(std::vector<T> &v, std::size_t count) {
  if (count >= v.capacity())
    v.reserve(count + kGrowth);
}
} // namespace

std::string clsLetterLink::getCurrentWord() const {
  // Paths are at most 25 tiles long; a longer chain is only walked, not cut.
  const clsLetterLink *path[32];
  std::size_t depth = 0;
  std::size_t length = 0;
  for (const clsLetterLink *n = this; n; n = n->ParentLetter) {
    if (depth < 32)
      path[depth++] = n;
    length += n->TileValue.size();
  }
  std::string word;
  if (depth == 32 && length > 0) {
    // Deeper than any board allows: fall back to building from the end.
    word.assign(length, '\0');
    for (const clsLetterLink *n = this; n; n = n->ParentLetter) {
      length -= n->TileValue.size();
      word.replace(length, n->TileValue.size(), n->TileValue);
    }
    return word;
  }
  word.reserve(length);
  while (depth > 0)
    word += path[--depth]->TileValue;
  return word;
}

void clsLetterLink::attach(clsLetterLink *parent) {
  ParentLetter = parent;
  if (!parent)
    return;
  m_childNumber = static_cast<std::int32_t>(parent->ColChildLetter.size());
  parent->ColChildLetter.push_back(this);
}

void clsLetterLink::detach() {
  for (clsLetterLink *child : ColChildLetter)
    if (child->ParentLetter == this)
      child->ParentLetter = nullptr;
  ColChildLetter.clear();
  if (ParentLetter && !ParentLetter->ColChildLetter.empty()) {
    // The node is usually where it was attached, or the latest sibling:
    // look there before searching the whole list.
    auto &siblings = ParentLetter->ColChildLetter;
    const auto hint = static_cast<std::size_t>(m_childNumber);
    if (hint < siblings.size() && siblings[hint] == this) {
      siblings.erase(siblings.begin() + static_cast<std::ptrdiff_t>(hint));
    } else {
      const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
      if (it != siblings.rend())
        siblings.erase(std::next(it).base());
    }
  }
  ParentLetter = nullptr;
}

clsTileCounter *clsColTileCounter::Add(const clsTileCounter &counter, std::string_view) {
  makeRoom(m_items, m_items.size());
  m_items.push_back(counter);
  return &m_items.back();
}

void clsColTileCounter::Remove(std::int32_t n) {
  if (n >= 1 && n <= Count())
    m_items.erase(m_items.begin() + (n - 1));
}

std::int32_t clsColTileCounter::Find(std::int16_t tile) const {
  for (std::size_t i = 0; i < m_items.size(); ++i)
    if (m_items[i].TileIndex == tile)
      return static_cast<std::int32_t>(i + 1);
  return 0;
}

clsColTileIndex::clsColTileIndex(const std::vector<int> &tiles) {
  for (int t : tiles)
    Add(t);
}

bool clsColTileIndex::Add(std::int32_t tile) {
  if (Count() >= kCapacity)
    return false;
  m_items.push_back(tile);
  return true;
}

void clsColTileIndex::Remove(std::int32_t n) {
  if (n >= 1 && n <= Count())
    m_items.erase(m_items.begin() + (n - 1));
}

clsLevelLetterLinks::clsLevelLetterLinks() {
  m_links.reserve(kInitialRoom);
}

clsLetterLink *clsLevelLetterLinks::Add(clsLetterLink *parent, std::int16_t tile,
                                        std::string_view value) {
  const auto slot = static_cast<std::size_t>(m_count);
  if (slot == m_links.size()) {
    makeRoom(m_links, slot);
    m_links.push_back(std::make_unique<clsLetterLink>());
  }
  clsLetterLink *node = m_links[slot].get();
  node->attach(parent);
  node->TileIndex = tile;
  if (const std::int32_t at = TileCounters.Find(tile))
    ++TileCounters.Item(at).Counter;
  else
    TileCounters.Add({tile, 1});
  // A pooled node often comes back for the same tile and keeps its value.
  if (!sameValue(node->TileValue, value))
    node->TileValue.assign(value);

  // Descending by value; a new node goes after the last node of its group.
  std::int32_t place = 0; // 0-based index the node will take
  node->TileValueIndex = 1;
  for (std::int32_t i = m_count - 1; i >= 0; --i) {
    const clsLetterLink *other = m_links[static_cast<std::size_t>(i)].get();
    const int order = compareValues(other->TileValue, node->TileValue);
    if (order < 0)
      continue;
    if (order == 0)
      node->TileValueIndex = other->TileValueIndex + 1;
    place = i + 1;
    break;
  }
  // The node moves from the pool slot to its place: a shift of pointers,
  // mostly none at all (a new node is usually the smallest so far).
  if (place < m_count) {
    std::unique_ptr<clsLetterLink> moving = std::move(m_links[slot]);
    for (std::size_t i = slot; i > static_cast<std::size_t>(place); --i)
      m_links[i].swap(m_links[i - 1]);
    m_links[static_cast<std::size_t>(place)].swap(moving);
  }
  ++m_count;
  return node;
}

std::int32_t clsLevelLetterLinks::CountLinksWithFirstLetter() const {
  return m_count == 0 ? 0 : Item(m_count)->TileValueIndex;
}

void clsLevelLetterLinks::Remove(std::int32_t position) {
  if (position < 1 || position > m_count)
    return;
  clsLetterLink *node = Item(position);
  node->detach();
  if (const std::int32_t at = TileCounters.Find(node->TileIndex)) {
    if (--TileCounters.Item(at).Counter <= 0)
      TileCounters.Remove(at);
  }
  // The node goes to the pool slot after the last position.
  const auto last = static_cast<std::size_t>(m_count - 1);
  for (auto i = static_cast<std::size_t>(position - 1); i < last; ++i)
    m_links[i].swap(m_links[i + 1]);
  --m_count;
}

void clsLevelLetterLinks::RemoveFirstLetter() {
  if (m_count == 0)
    return;
  // The first removed node keeps its value in the pool slot it moves to
  // while the rest of its group follows it out.
  const std::string &value = Item(m_count)->TileValue;
  while (m_count > 0 && Item(m_count)->TileValue == value)
    Remove(m_count);
}

void clsLevelLetterLinks::RemoveAll() {
  while (TileCounters.Count() > 0)
    TileCounters.Remove(TileCounters.Count());
  while (m_count > 0) {
    Item(m_count)->detach();
    --m_count;
  }
}

clsColLevelLetterLinks::clsColLevelLetterLinks() {
  m_levels.reserve(kInitialRoom);
}

clsLevelLetterLinks *clsColLevelLetterLinks::GetNewLevel() {
  const auto slot = static_cast<std::size_t>(m_count);
  if (slot == m_levels.size()) {
    makeRoom(m_levels, slot);
    m_levels.push_back(std::make_unique<clsLevelLetterLinks>());
  }
  // A level filled but never added may still hold its nodes.
  clsLevelLetterLinks *level = m_levels[slot].get();
  if (level->Count() > 0)
    level->RemoveAll();
  return level;
}

clsLevelLetterLinks *clsColLevelLetterLinks::Add(clsLevelLetterLinks *level, std::string_view) {
  // Only a level handed out by GetNewLevel can join: it waits in the slot
  // after the last position.
  if (static_cast<std::size_t>(m_count) >= m_levels.size() ||
      m_levels[static_cast<std::size_t>(m_count)].get() != level)
    return nullptr;
  ++m_count;
  return level;
}

void clsColLevelLetterLinks::Remove(std::int32_t n) {
  if (n < 1 || n > m_count)
    return;
  std::rotate(m_levels.begin() + (n - 1), m_levels.begin() + n, m_levels.begin() + m_count);
  --m_count;
}
