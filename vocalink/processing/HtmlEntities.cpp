/*
 * Finds the character entities of a text and decodes them. A pattern match gives each entity's
 * span, and its name (between "&" and the closing ";" or blank) is turned into text in one of two
 * ways: a name starting with "#" is read as a number by referenceValue, and any other name is
 * looked up in entityTable. DecodeEntities copies the text between the spans and puts each
 * entity's text in place of its span.
 */
#include "processing/HtmlEntities.h"

#include <cstdint>
#include <unordered_map>

#include "common/AsciiHelpers.h"
#include "processing/clsRegExp.h"

namespace {

// Maps each name to its Latin-1 byte. The lookup is case-sensitive, so "Auml" and "auml" are
// different entries. The table is built once, on the first call.
const std::unordered_map<std::string_view, unsigned char> &entityTable() {
  static const std::unordered_map<std::string_view, unsigned char> table = {
      {"amp", '&'},     {"quot", '"'},    {"lt", '<'},      {"gt", '>'},      {"nbsp", ' '},
      {"raquo", '"'},   {"reg", 0xAE},    {"copy", 0xA9},   {"iexcl", 0xA1},  {"iquest", 0xBF},
      {"szlig", 0xDF},  {"Agrave", 0xC0}, {"Aacute", 0xC1}, {"Acirc", 0xC2},  {"Atilde", 0xC3},
      {"Auml", 0xC4},   {"Aring", 0xC5},  {"AElig", 0xC6},  {"Ccedil", 0xC7}, {"Egrave", 0xC8},
      {"Eacute", 0xC9}, {"Ecirc", 0xCA},  {"Euml", 0xCB},   {"Igrave", 0xCC}, {"Iacute", 0xCD},
      {"Icirc", 0xCE},  {"Iuml", 0xCF},   {"ETH", 0xD0},    {"Ntilde", 0xD1}, {"Ograve", 0xD2},
      {"Oacute", 0xD3}, {"Ocirc", 0xD4},  {"Otilde", 0xD5}, {"Ouml", 0xD6},   {"Oslash", 0xD8},
      {"Ugrave", 0xD9}, {"Uacute", 0xDA}, {"Ucirc", 0xDB},  {"Uuml", 0xDC},   {"Yacute", 0xDD},
      {"THORN", 0xDE},  {"agrave", 0xE0}, {"aacute", 0xE1}, {"acirc", 0xE2},  {"atilde", 0xE3},
      {"auml", 0xE4},   {"aring", 0xE5},  {"aelig", 0xE6},  {"ccedil", 0xE7}, {"egrave", 0xE8},
      {"eacute", 0xE9}, {"ecirc", 0xEA},  {"euml", 0xEB},   {"igrave", 0xEC}, {"iacute", 0xED},
      {"icirc", 0xEE},  {"iuml", 0xEF},   {"eth", 0xF0},    {"ntilde", 0xF1}, {"ograve", 0xF2},
      {"oacute", 0xF3}, {"ocirc", 0xF4},  {"otilde", 0xF5}, {"ouml", 0xF6},   {"oslash", 0xF8},
      {"ugrave", 0xF9}, {"uacute", 0xFA}, {"ucirc", 0xFB},  {"uuml", 0xFC},   {"yacute", 0xFD},
      {"thorn", 0xFE},  {"yuml", 0xFF},
  };
  return table;
}

bool isHexDigit(char ch) {
  return ascii::hexDigit(ch) >= 0;
}

// The value of a numeric reference's name after "#": decimal digits at its
// start, or "x" and hexadecimal digits; saturates far above the last code point.
uint32_t referenceValue(std::string_view digits) {
  // Each loop stops as soon as n passes 0x10FFFF. The largest value it can then reach is
  // 0x10FFFF*16+15, so the 64-bit value cannot overflow.
  uint64_t n = 0;
  if (digits.size() > 1 && (digits[0] == 'x' || digits[0] == 'X') && isHexDigit(digits[1])) {
    for (std::size_t i = 1; i < digits.size() && isHexDigit(digits[i]) && n <= 0x10FFFF; ++i) {
      const char ch = digits[i];
      // OR-ing with 0x20 lowers 'A'-'F', so 'F' gives 'f'-'a'+10 = 15, and "x41" gives 0x41 = 65.
      const int d = ch <= '9' ? ch - '0' : (ch | 0x20) - 'a' + 10;
      n = n * 16 + static_cast<uint64_t>(d);
    }
  } else {
    for (std::size_t i = 0;
         i < digits.size() && digits[i] >= '0' && digits[i] <= '9' && n <= 0x10FFFF; ++i)
      n = n * 10 + static_cast<uint64_t>(digits[i] - '0');
  }
  // For example, "9999999" exceeds 1114111 and gives 0x110000. FindEntities treats that value,
  // like 0, as no character.
  return n > 0x10FFFF ? 0x110000 : static_cast<uint32_t>(n);
}

} // namespace

std::optional<std::vector<Entity>> FindEntities(std::string_view s) {
  std::vector<Entity> found;
  const clsRegExp entity("&[^=;]{1,10}[; ]", true, true);
  const auto error = entity.ForEachMatch(s, [&](const std::size_t *ov, int) {
    Entity e{ov[0], ov[1], {}};
    // The span includes "&" and the terminator, so "&amp;" at 0 has ov = {0, 5} and name "amp".
    const std::string_view name = s.substr(ov[0] + 1, ov[1] - ov[0] - 2);
    if (!name.empty() && name[0] == '#') {
      const uint32_t n = referenceValue(name.substr(1));
      if (n >= 256 && n <= 0x10FFFF)
        e.Text = "\\u" + std::to_string(n) + "?";
      else if (n > 0 && n < 256)
        e.Text.push_back(static_cast<char>(n));
      // else not a character: nothing
    } else if (auto it = entityTable().find(name); it != entityTable().end()) {
      e.Text.push_back(static_cast<char>(it->second));
    }
    // An unknown name or an invalid number is still recorded, with empty Text, so DecodeEntities
    // removes it from the text.
    found.push_back(std::move(e));
    return true;
  });
  if (error)
    return std::nullopt;
  return found;
}

std::string DecodeEntities(std::string_view s) {
  const auto entities = FindEntities(s);
  // If the pattern engine fails, the text comes back unchanged rather than partly decoded.
  if (!entities)
    return std::string(s);
  std::string out;
  out.reserve(s.size());
  std::size_t copied = 0;
  for (const Entity &e : *entities) {
    // The matches come in ascending order and do not overlap, so copied only moves forward.
    out.append(s.substr(copied, e.Start - copied));
    out += e.Text;
    copied = e.End;
  }
  out.append(s.substr(copied));
  return out;
}
