#pragma once

#include <optional>
#include <string>
#include <string_view>

// Converts words between the model's Windows-1252 bytes and the character
// set a Hunspell dictionary declares on its .aff file's SET line (UTF-8 or
// an 8-bit set such as ISO8859-1, ISO8859-15 or ISO8859-2). A word that the
// other side cannot spell comes back as nullopt rather than with '?' in it:
// a wrong letter would make it a different word.
class DictionaryEncoding {
public:
  // The SET value as Hunspell reports it; an empty one means ISO8859-1,
  // Hunspell's own default. Nullopt for a character set the system cannot
  // convert.
  static std::optional<DictionaryEncoding> forName(std::string_view setName);

  const std::string &name() const { return m_name; }
  bool isUtf8() const { return m_utf8; }

  std::optional<std::string> fromCp1252(std::string_view cp1252Word) const;
  std::optional<std::string> toCp1252(std::string_view dictionaryWord) const;
  // The same for UTF-8 text, which spells what Windows-1252 cannot ("Łódź");
  // text that is not valid UTF-8 comes back as nullopt.
  std::optional<std::string> fromUtf8(std::string_view utf8Word) const;
  std::optional<std::string> toUtf8(std::string_view dictionaryWord) const;

private:
  DictionaryEncoding() = default;

  std::string m_name; // as iconv knows it
  bool m_utf8 = false;
};
