#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// WordNet's way from an inflected English word to its base forms, as its
// morphy(7WN) page documents it: per part of speech (noun, verb, adjective,
// adverb) the exception lists (/usr/share/wordnet/POS.exc: "mice mouse",
// "went go") are read first, and only for a part of speech whose list does
// not hold the word are the suffix-detachment rules tried ("-ies" to "-y",
// "-ing" to nothing, ...), the first rule giving a defined word winning.
// Every form offered is defined: listed in WordNet's index of its part of
// speech (in one of the spellings WordNet tries, when the index files are
// installed) and accepted by the caller's headword check, so no form is
// offered that the dictionary at hand lacks.
// Words are lower-cased; collocations are written with blanks ("attorney
// general") and looked up word by word as WordNet does.
class WordNetMorphology {
public:
  static constexpr const char *kSystemFolder = "/usr/share/wordnet";

  enum class PartOfSpeech { Noun, Verb, Adjective, Adverb };
  enum class Origin { ExceptionList, SuffixRule };

  struct BaseForm {
    std::string text; // Windows-1252, blanks between the words of a collocation
    Origin origin = Origin::ExceptionList;
    bool operator==(const BaseForm &) const = default;
  };

  using HeadwordCheck = std::function<bool(const std::string &word)>;

  // Reads the exception lists and the lemma indexes of a folder. Files that
  // are missing leave their part empty; nullptr when the folder has no
  // exception list at all.
  static std::unique_ptr<WordNetMorphology> load(const std::string &folder);

  // Base forms in order: every part of speech's exception-list forms (noun,
  // verb, adjective, adverb), then the suffix rules' forms; each once and
  // never the word itself. An empty check accepts every word.
  std::vector<BaseForm> baseForms(std::string_view word, const HeadwordCheck &isHeadword) const;

  // Whether WordNet's index lists the word (any part of speech, in any of
  // the spellings WordNet tries: "_" for "-" and back, without them, without
  // periods).
  bool isLemma(std::string_view word) const;
  bool hasIndex() const { return m_hasIndex; }

private:
  WordNetMorphology() = default;
  const std::vector<std::string> *exceptions(std::string_view key, PartOfSpeech pos) const;
  bool inIndex(std::string_view key, PartOfSpeech pos) const;
  bool defined(const std::string &key, PartOfSpeech pos, const HeadwordCheck &isHeadword) const;
  // morphy's rules for one word of a collocation; empty when none applies.
  std::string ruleForm(const std::string &key, PartOfSpeech pos,
                       const HeadwordCheck &isHeadword) const;

  static constexpr std::size_t kParts = 4;
  std::array<std::map<std::string, std::vector<std::string>, std::less<>>, kParts> m_exceptions;
  // Each index file whole, and its lemmas (views into it) in sorted order.
  std::array<std::string, kParts> m_indexText;
  std::array<std::vector<std::string_view>, kParts> m_lemmas;
  bool m_hasIndex = false;
};
