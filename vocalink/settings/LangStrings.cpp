/*
 * Holds the language globals and maps a choice to its offset and code. LoadLangString adds
 * LangOffset to the id, looks the result up in the shipped table and then applies the replacement
 * pairs in order through ReplaceAll.
 */
#include "settings/LangStrings.h"

#include "common/Cp1252.h"
#include "settings/StringTable.h"

std::int32_t LangOffset = -1;
std::string InterfaceLanguageCode;

InterfaceLanguage ResolveInterfaceLanguage(std::string_view choice) {
  // Lowercasing makes "EN" match "en", and the digit strings "1" and "2" are accepted like chooser
  // indexes.
  const std::string code = cp1252::toLower(choice);
  if (code == "en" || code == "1")
    return {1000, "en"};
  if (code == "ca" || code == "2")
    return {2000, "ca"};
  return {0, "es"};
}

InterfaceLanguage ResolveInterfaceLanguage(int index) {
  switch (index) {
  case 1: return {1000, "en"};
  case 2: return {2000, "ca"};
  default: return {0, "es"};
  }
}

std::string ReplaceAll(std::string text, std::string_view find, std::string_view replacement) {
  // An empty find would match at every position, so the text is returned unchanged.
  if (find.empty())
    return text;
  std::size_t at = text.find(find);
  while (at != std::string::npos) {
    text.replace(at, find.size(), replacement);
    // The search resumes after the inserted text. Example: finding "a" and replacing it with "aa"
    // in "a" gives "aa" instead of looping.
    at = text.find(find, at + replacement.size());
  }
  return text;
}

std::string LoadLangString(int id, const LangPairs &pairs) {
  // Before a language is chosen, the offset of -1 counts as 0, so texts come out in Spanish.
  const std::string *entry = ShippedStringTable().text(id + (LangOffset < 0 ? 0 : LangOffset));
  std::string text = entry ? *entry : std::string();
  for (const auto &[find, replacement] : pairs)
    text = ReplaceAll(std::move(text), find, replacement);
  return text;
}
