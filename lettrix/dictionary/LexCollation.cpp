#include "dictionary/LexCollation.h"

#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace LexCollation {
namespace {

// Primary weights: signs by byte value, then digits, then letters A..N, Ñ,
// O..Z, then letters with no base letter (Æ, ß, Þ, ...). Secondary weights
// tell the accents apart once the primary weights tie.
struct Tables {
  std::array<std::uint16_t, 256> primary{};
  std::array<std::uint8_t, 256> secondary{};
  std::array<unsigned char, 256> base{};
};

enum Accent : std::uint8_t {
  None,
  Grave,
  Acute,
  Circumflex,
  Tilde,
  Diaeresis,
  Ring,
  Cedilla,
  Caron
};

struct Folded {
  unsigned char byte;
  unsigned char base;
  Accent accent;
};

// Windows-1252 letters with a diacritic, upper and lower case.
constexpr Folded kFolded[] = {
    {0xC0, 'A', Grave},      {0xC1, 'A', Acute},      {0xC2, 'A', Circumflex},
    {0xC3, 'A', Tilde},      {0xC4, 'A', Diaeresis},  {0xC5, 'A', Ring},
    {0xC7, 'C', Cedilla},    {0xC8, 'E', Grave},      {0xC9, 'E', Acute},
    {0xCA, 'E', Circumflex}, {0xCB, 'E', Diaeresis},  {0xCC, 'I', Grave},
    {0xCD, 'I', Acute},      {0xCE, 'I', Circumflex}, {0xCF, 'I', Diaeresis},
    {0xD2, 'O', Grave},      {0xD3, 'O', Acute},      {0xD4, 'O', Circumflex},
    {0xD5, 'O', Tilde},      {0xD6, 'O', Diaeresis},  {0xD9, 'U', Grave},
    {0xDA, 'U', Acute},      {0xDB, 'U', Circumflex}, {0xDC, 'U', Diaeresis},
    {0xDD, 'Y', Acute},      {0x9F, 'Y', Diaeresis},  {0x8A, 'S', Caron},
    {0x8E, 'Z', Caron},
};

constexpr unsigned char kEnye = 0xD1;

constexpr Tables build() {
  Tables t;
  for (int b = 0; b < 256; ++b)
    t.primary[b] = static_cast<std::uint16_t>(b); // signs keep their byte order
  for (int d = '0'; d <= '9'; ++d)
    t.primary[d] = static_cast<std::uint16_t>(300 + d - '0');
  auto letterWeight = [](unsigned char letter) constexpr->std::uint16_t {
    if (letter == kEnye)
      return 400 + 2 * ('N' - 'A') + 1;
    return static_cast<std::uint16_t>(400 + 2 * (letter - 'A'));
  };
  for (int c = 'A'; c <= 'Z'; ++c) {
    t.primary[c] = t.primary[c + 0x20] = letterWeight(static_cast<unsigned char>(c));
    t.base[c] = t.base[c + 0x20] = static_cast<unsigned char>(c);
  }
  t.primary[kEnye] = t.primary[0xF1] = letterWeight(kEnye);
  t.base[kEnye] = t.base[0xF1] = kEnye;
  for (const Folded &f : kFolded) {
    const unsigned char lower = f.byte == 0x9F   ? 0xFF
                                : f.byte == 0x8A ? 0x9A
                                : f.byte == 0x8E ? 0x9E
                                                 : static_cast<unsigned char>(f.byte + 0x20);
    const unsigned char both[2] = {f.byte, lower};
    for (const unsigned char b : both) {
      t.primary[b] = letterWeight(f.base);
      t.secondary[b] = f.accent;
      t.base[b] = f.base;
    }
  }
  // Letters without a base letter (Æ, Ð, Ø, Þ, ß, Œ) sort after Z.
  constexpr unsigned char kOwn[][2] = {{0xC6, 0xE6}, {0xD0, 0xF0}, {0xD8, 0xF8},
                                       {0xDE, 0xFE}, {0xDF, 0xDF}, {0x8C, 0x9C}};
  for (const auto &pair : kOwn)
    t.primary[pair[0]] = t.primary[pair[1]] = static_cast<std::uint16_t>(500 + pair[0]);
  return t;
}

// Built at compile time: the solver compares a great many words, and a
// guarded function-local table costs a check on every call.
constexpr Tables kTables = build();

} // namespace

// Equal bytes have equal weights, so only the positions where the bytes
// differ are looked up: words compared during a search mostly share a long
// prefix with the target.
int Compare(std::string_view a, std::string_view b) {
  const auto *pa = reinterpret_cast<const unsigned char *>(a.data());
  const auto *pb = reinterpret_cast<const unsigned char *>(b.data());
  const std::size_t n = a.size() < b.size() ? a.size() : b.size();
  std::size_t i = 0;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time up to the first byte that differs.
    bool differ = false;
    for (; i + 8 <= n; i += 8) {
      std::uint64_t x, y;
      std::memcpy(&x, pa + i, 8);
      std::memcpy(&y, pb + i, 8);
      if (x != y) {
        i += static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
        differ = true;
        break;
      }
    }
    if (!differ && i + 4 <= n) {
      std::uint32_t x, y;
      std::memcpy(&x, pa + i, 4);
      std::memcpy(&y, pb + i, 4);
      if (x != y)
        i += static_cast<std::size_t>(std::countr_zero(x ^ y) / 8);
      else
        i += 4;
    }
  }
  std::size_t firstDiff = n;
  for (; i < n; ++i) {
    if (pa[i] == pb[i])
      continue;
    const int wa = kTables.primary[pa[i]];
    const int wb = kTables.primary[pb[i]];
    if (wa != wb)
      return wa - wb;
    if (firstDiff == n)
      firstDiff = i;
  }
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  for (std::size_t j = firstDiff; j < n; ++j) {
    if (pa[j] == pb[j])
      continue;
    const int sa = kTables.secondary[pa[j]];
    const int sb = kTables.secondary[pb[j]];
    if (sa != sb)
      return sa - sb;
  }
  return 0;
}

bool Equal(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  // Mostly the very same bytes, or different at the first letter.
  if (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0)
    return true;
  return Compare(a, b) == 0;
}

bool IsPrefixOf(std::string_view a, std::string_view text) {
  if (text.size() < a.size())
    return false;
  if (a.empty() || std::memcmp(a.data(), text.data(), a.size()) == 0)
    return true;
  return Compare(a, text.substr(0, a.size())) == 0;
}

bool IsBasePrefixOf(std::string_view a, std::string_view text) {
  if (text.size() < a.size())
    return false;
  if (a.empty() || std::memcmp(a.data(), text.data(), a.size()) == 0)
    return true;
  const auto *pa = reinterpret_cast<const unsigned char *>(a.data());
  const auto *pb = reinterpret_cast<const unsigned char *>(text.data());
  for (std::size_t i = 0; i < a.size(); ++i)
    if (pa[i] != pb[i] && kTables.primary[pa[i]] != kTables.primary[pb[i]])
      return false;
  return true;
}

unsigned char BaseLetter(unsigned char c) {
  return kTables.base[c];
}

} // namespace LexCollation
