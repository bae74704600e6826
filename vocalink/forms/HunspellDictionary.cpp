/*
 * Locates Hunspell's .aff/.dic pairs by language key and wraps a loaded Hunspell object.
 * HunspellLocator maps a key to dictionary names and tries each folder, then each name within it,
 * looking for two readable files. load() reads the dictionary's SET through Hunspell and builds a
 * DictionaryEncoding from it. Each query then encodes the caller's word, asks Hunspell under
 * m_mutex, and decodes the answers, dropping any that the caller's text cannot spell.
 */
#include "forms/HunspellDictionary.h"

#include <hunspell.hxx>
#include <unistd.h>

#include <utility>

namespace {

bool readable(const std::string &path) {
  // This only tests read permission by path; nothing is opened here.
  return ::access(path.c_str(), R_OK) == 0;
}

// Only A to Z change, so a key holding other bytes matches no entry below and gets no names.
std::string lowerAscii(std::string_view text) {
  std::string lower(text);
  for (char &c : lower)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

} // namespace

HunspellLocator::HunspellLocator(std::vector<std::string> folders)
    : m_folders(std::move(folders)) {}

HunspellLocator HunspellLocator::withSystemFolder(std::vector<std::string> extraFolders) {
  // The system folder is appended last so that the caller's folders shadow it.
  extraFolders.emplace_back(kSystemFolder);
  return HunspellLocator(std::move(extraFolders));
}

std::vector<std::string> HunspellLocator::dictionaryNames(std::string_view languageKey) {
  const std::string key = lowerAscii(languageKey);
  // The catalogue's keys are its own two letters ("NE" is Dutch, "PO"
  // Portuguese), not ISO 639 codes.
  if (key == "es")
    return {"es_ES", "es"};
  if (key == "en")
    return {"en_US", "en_GB", "en"};
  if (key == "fr")
    return {"fr_FR", "fr"};
  if (key == "de")
    return {"de_DE", "de"};
  if (key == "ca")
    return {"ca_ES", "ca"};
  if (key == "it")
    return {"it_IT", "it"};
  if (key == "ne")
    return {"nl_NL", "nl"};
  if (key == "eu")
    return {"eu_ES", "eu"};
  if (key == "po")
    return {"pt_PT", "pt_BR", "pt"};
  // An unknown key gets an empty list, which callers treat as "not a language of the catalogue".
  return {};
}

std::optional<HunspellFiles> HunspellLocator::find(std::string_view languageKey) const {
  const std::vector<std::string> names = dictionaryNames(languageKey);
  // Folder order comes before name order. With folders /a and /b, where /a has only es and /b has
  // es_ES, /a/es is returned.
  for (const std::string &folder : m_folders) {
    // An empty folder would otherwise produce paths at the filesystem root such as "/es_ES.aff".
    if (folder.empty())
      continue;
    for (const std::string &name : names) {
      HunspellFiles files{name, folder + "/" + name + ".aff", folder + "/" + name + ".dic"};
      if (readable(files.affPath) && readable(files.dicPath))
        return files;
    }
  }
  return std::nullopt;
}

HunspellDictionary::HunspellDictionary(HunspellFiles files, DictionaryEncoding encoding,
                                       std::unique_ptr<Hunspell> hunspell)
    : m_files(std::move(files)), m_encoding(std::move(encoding)), m_hunspell(std::move(hunspell)) {}

HunspellDictionary::~HunspellDictionary() = default;

std::unique_ptr<HunspellDictionary> HunspellDictionary::load(const HunspellFiles &files) {
  if (!readable(files.affPath) || !readable(files.dicPath))
    return nullptr;
  // The readable() check above is where a missing file turns into nullptr before Hunspell is
  // constructed.
  auto hunspell = std::make_unique<Hunspell>(files.affPath.c_str(), files.dicPath.c_str());
  std::optional<DictionaryEncoding> encoding =
      DictionaryEncoding::forName(hunspell->get_dict_encoding());
  // A SET value that iconv cannot convert gives nullptr, even though both files are readable.
  if (!encoding)
    return nullptr;
  return std::unique_ptr<HunspellDictionary>(
      new HunspellDictionary(files, std::move(*encoding), std::move(hunspell)));
}

std::optional<std::string> HunspellDictionary::encode(std::string_view word, Text text) const {
  // Length is checked both before and after encoding, because conversion can change the byte
  // count. For example, 60 accented Windows-1252 letters become 120 bytes in UTF-8 and are
  // refused.
  if (word.empty() || word.size() > kMaxWordBytes)
    return std::nullopt;
  // Hunspell reads up to a NUL, and a control character is never part of a
  // word: either would have it answer for some other word.
  for (const char c : word)
    if (static_cast<unsigned char>(c) < 0x20)
      return std::nullopt;
  std::optional<std::string> encoded;
  switch (text) {
  case Text::Cp1252: encoded = m_encoding.fromCp1252(word); break;
  case Text::Utf8: encoded = m_encoding.fromUtf8(word); break;
  }
  if (encoded && encoded->size() > kMaxWordBytes)
    return std::nullopt;
  return encoded;
}

std::vector<std::string> HunspellDictionary::decodeAll(const std::vector<std::string> &words,
                                                       Text text) const {
  std::vector<std::string> decoded;
  decoded.reserve(words.size());
  for (const std::string &word : words) {
    std::optional<std::string> shown;
    switch (text) {
    case Text::Cp1252: shown = m_encoding.toCp1252(word); break;
    case Text::Utf8: shown = m_encoding.toUtf8(word); break;
    }
    // Answers the caller's text cannot spell are dropped silently, so the result can be shorter
    // than Hunspell's list.
    if (shown)
      decoded.push_back(std::move(*shown));
  }
  return decoded;
}

bool HunspellDictionary::knows(std::string_view cp1252Word) {
  const std::optional<std::string> word = encode(cp1252Word, Text::Cp1252);
  if (!word)
    return false;
  // encode() runs outside the lock; only the Hunspell call itself is serialised.
  std::lock_guard lock(m_mutex);
  return m_hunspell->spell(*word);
}

std::vector<std::string> HunspellDictionary::stemsOf(std::string_view given, Text text) {
  const std::optional<std::string> word = encode(given, text);
  if (!word)
    return {};
  std::vector<std::string> found;
  {
    std::lock_guard lock(m_mutex);
    // The lock ends before decoding, so other threads wait only for Hunspell and not for iconv.
    found = m_hunspell->stem(*word);
  }
  return decodeAll(found, text);
}

std::vector<std::string> HunspellDictionary::suggestionsOf(std::string_view given, Text text) {
  const std::optional<std::string> word = encode(given, text);
  if (!word)
    return {};
  std::vector<std::string> found;
  {
    std::lock_guard lock(m_mutex);
    // The spell check sits in the same locked section as suggest, so a known word returns empty
    // and suggest is never called for it.
    if (m_hunspell->spell(*word))
      return {};
    found = m_hunspell->suggest(*word);
  }
  return decodeAll(found, text);
}

// These four public calls only choose the Text side; encoding, locking and decoding all happen in
// stemsOf() and suggestionsOf().
std::vector<std::string> HunspellDictionary::stems(std::string_view cp1252Word) {
  return stemsOf(cp1252Word, Text::Cp1252);
}

std::vector<std::string> HunspellDictionary::suggestions(std::string_view cp1252Word) {
  return suggestionsOf(cp1252Word, Text::Cp1252);
}

std::vector<std::string> HunspellDictionary::stemsUtf8(std::string_view utf8Word) {
  return stemsOf(utf8Word, Text::Utf8);
}

std::vector<std::string> HunspellDictionary::suggestionsUtf8(std::string_view utf8Word) {
  return suggestionsOf(utf8Word, Text::Utf8);
}
