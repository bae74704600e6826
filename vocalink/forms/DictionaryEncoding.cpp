/*
 * Converts words between Windows-1252, UTF-8 and a Hunspell dictionary's declared character set,
 * with UTF-8 as the pivot for every 8-bit conversion through iconv. forName() normalises the SET
 * name and probes iconv once. Each conversion then opens its own iconv descriptor, so an object
 * carries only the name and a UTF-8 flag. Invalid input, or a character the other side cannot
 * spell, gives nullopt.
 */
#include "forms/DictionaryEncoding.h"

#include <iconv.h>

#include "common/AsciiHelpers.h"
#include "common/Cp1252.h"

namespace {

// Hunspell's names for character sets that iconv spells differently.
std::string iconvName(std::string_view setName) {
  // Matching is done on the upper-cased name, so "microsoft-cp1251" maps as well; any name not
  // listed passes through for iconv to judge.
  const std::string upper = ascii::toUpper(setName);
  if (upper.empty())
    return "ISO-8859-1";
  if (upper == "MICROSOFT-CP1251")
    return "CP1251";
  if (upper == "TIS620-2533")
    return "TIS-620";
  return upper;
}

// One conversion through iconv; nullopt when a character has no spelling in
// the target set or the input is not valid in the source set.
std::optional<std::string> convert(const std::string &to, const std::string &from,
                                   std::string_view text) {
  iconv_t cd = iconv_open(to.c_str(), from.c_str());
  if (cd == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
  std::string in(text);
  // Leaves room for four output bytes per input byte plus eight, so a 3-byte word gets 20. If that
  // were too little, iconv would stop early, inLeft would stay non-zero, and the word would come
  // back as nullopt.
  std::string out(in.size() * 4 + 8, '\0');
  char *inPtr = in.data();
  std::size_t inLeft = in.size();
  char *outPtr = out.data();
  std::size_t outLeft = out.size();
  const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
  // Success needs three things: no error, all input consumed, and a final flush call (null input)
  // that writes any pending shift state without failing.
  const bool ok = done != static_cast<std::size_t>(-1) && inLeft == 0 &&
                  iconv(cd, nullptr, nullptr, &outPtr, &outLeft) != static_cast<std::size_t>(-1);
  iconv_close(cd);
  if (!ok)
    return std::nullopt;
  // outLeft is the unused tail of the buffer. For example, 20 bytes allotted with 15 left keeps 5.
  out.resize(out.size() - outLeft);
  return out;
}

bool validUtf8(std::string_view text) {
  // Any U+FFFD rejects the text, whether decodeUtf8 produced it for a bad sequence or the text
  // held it literally.
  for (const char32_t c : cp1252::decodeUtf8(text))
    if (c == U'\uFFFD')
      return false;
  return true;
}

std::optional<std::string> utf8ToCp1252(std::string_view utf8) {
  std::string word;
  word.reserve(utf8.size());
  for (const char32_t c : cp1252::decodeUtf8(utf8)) {
    // A character outside Windows-1252 ends the whole conversion instead of being dropped from the
    // word.
    if (c == U'\uFFFD' || !cp1252::representable(c))
      return std::nullopt;
    word.push_back(static_cast<char>(cp1252::fromUnicode(c)));
  }
  return word;
}

} // namespace

std::optional<DictionaryEncoding> DictionaryEncoding::forName(std::string_view setName) {
  DictionaryEncoding encoding;
  encoding.m_name = iconvName(setName);
  // Both spellings collapse to "UTF-8", so name() reports one form and no iconv probe is needed.
  encoding.m_utf8 = encoding.m_name == "UTF-8" || encoding.m_name == "UTF8";
  if (encoding.m_utf8) {
    encoding.m_name = "UTF-8";
    return encoding;
  }
  // Opening and closing a descriptor only tests that iconv knows the set; nothing is converted
  // here.
  iconv_t probe = iconv_open("UTF-8", encoding.m_name.c_str());
  if (probe == reinterpret_cast<iconv_t>(-1))
    return std::nullopt;
  iconv_close(probe);
  return encoding;
}

std::optional<std::string> DictionaryEncoding::fromCp1252(std::string_view cp1252Word) const {
  // The word goes up to UTF-8 first and then, for an 8-bit set, down to the dictionary's set.
  std::string utf8 = cp1252::toUtf8(cp1252Word);
  if (m_utf8)
    return utf8;
  return convert(m_name, "UTF-8", utf8);
}

std::optional<std::string> DictionaryEncoding::toCp1252(std::string_view dictionaryWord) const {
  if (m_utf8)
    return utf8ToCp1252(dictionaryWord);
  const std::optional<std::string> utf8 = convert("UTF-8", m_name, dictionaryWord);
  if (!utf8)
    return std::nullopt;
  return utf8ToCp1252(*utf8);
}

std::optional<std::string> DictionaryEncoding::fromUtf8(std::string_view utf8Word) const {
  if (!validUtf8(utf8Word))
    return std::nullopt;
  if (m_utf8)
    return std::string(utf8Word);
  return convert(m_name, "UTF-8", utf8Word);
}

std::optional<std::string> DictionaryEncoding::toUtf8(std::string_view dictionaryWord) const {
  if (m_utf8)
    return validUtf8(dictionaryWord) ? std::optional<std::string>(dictionaryWord) : std::nullopt;
  return convert("UTF-8", m_name, dictionaryWord);
}
