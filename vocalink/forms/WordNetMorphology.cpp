/*
 * Loads WordNet's exception lists and lemma indexes from a folder and turns an inflected word into
 * candidate base forms. load fills m_exceptions, m_indexText and the sorted lemma views in
 * m_lemmas, and every later query only reads them. baseForms normalises the word with keyOf and
 * takes exception-list bases first. For parts of speech without such an entry it falls back to
 * ruleForm's suffix rules, applied to the whole key or word by word for collocations. A candidate
 * is kept only when defined accepts it through the index and the caller's headword check.
 */
#include "forms/WordNetMorphology.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>

#include "common/Cp1252.h"

namespace {

using PartOfSpeech = WordNetMorphology::PartOfSpeech;

// Order in which the parts of speech are visited everywhere; baseForms reports exception-list
// forms in this order, so changing it reorders results.
constexpr std::array<PartOfSpeech, 4> kAllParts = {PartOfSpeech::Noun, PartOfSpeech::Verb,
                                                   PartOfSpeech::Adjective, PartOfSpeech::Adverb};

// Longer keys than WordNet's own word buffer are never in its files.
constexpr std::size_t kMaxKeyBytes = 255;

// Name part for each part of speech, used both for "<stem>.exc" and for "index.<stem>".
const char *fileStem(PartOfSpeech pos) {
  switch (pos) {
  case PartOfSpeech::Noun: return "noun";
  case PartOfSpeech::Verb: return "verb";
  case PartOfSpeech::Adjective: return "adj";
  case PartOfSpeech::Adverb: return "adv";
  }
  return "";
}

// Indexes the per-part arrays by enum value, which relies on Noun through Adverb being 0 through
// 3, matching kParts.
std::size_t slot(PartOfSpeech pos) {
  return static_cast<std::size_t>(pos);
}

// One detachment rule: the trailing suffix is replaced by ending, and an empty ending just strips
// the suffix.
struct Rule {
  std::string_view suffix;
  std::string_view ending;
};

// The detachment rules of morphy(7WN), tried in this order.
const std::vector<Rule> &rules(PartOfSpeech pos) {
  // Order matters because ruleForm returns the first rule whose result is defined: for "boxes" the
  // rule "s" yields "boxe" before "xes" yields "box", so "box" is reached only when "boxe" is
  // rejected.
  static const std::vector<Rule> noun = {{"s", ""},      {"ses", "s"},   {"xes", "x"},
                                         {"zes", "z"},   {"ches", "ch"}, {"shes", "sh"},
                                         {"men", "man"}, {"ies", "y"}};
  static const std::vector<Rule> verb = {{"s", ""},   {"ies", "y"}, {"es", "e"},  {"es", ""},
                                         {"ed", "e"}, {"ed", ""},   {"ing", "e"}, {"ing", ""}};
  static const std::vector<Rule> adjective = {{"er", ""}, {"est", ""}, {"er", "e"}, {"est", "e"}};
  // Adverbs have no rules, only their exception list.
  static const std::vector<Rule> none;
  switch (pos) {
  case PartOfSpeech::Noun: return noun;
  case PartOfSpeech::Verb: return verb;
  case PartOfSpeech::Adjective: return adjective;
  case PartOfSpeech::Adverb: return none;
  }
  return none;
}

// A suffix counts only when something is left in front of it.
bool endsWith(std::string_view word, std::string_view suffix) {
  // The strict comparison means a word equal to the suffix does not match, so no rule can reduce a
  // word to nothing.
  return word.size() > suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

// WordNet's spelling of a word: lower case, words joined by "_".
std::string keyOf(std::string_view word) {
  std::string key;
  bool blank = false;
  for (const char c : word) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      // Leading and trailing blanks are dropped and each run of blanks becomes one "_", written
      // only before the next kept character: "  Attorney \t General " gives "attorney_general".
      blank = !key.empty();
      continue;
    }
    if (blank)
      key.push_back('_');
    blank = false;
    // Lower-casing goes through the Windows-1252 table, so accented letters fold as well.
    key.push_back(static_cast<char>(cp1252::toLower(static_cast<unsigned char>(c))));
  }
  return key;
}

std::string displayOf(std::string_view key) {
  std::string text(key);
  // Undoes only the joining; case is not restored, so "attorney_general" shows as "attorney
  // general".
  std::replace(text.begin(), text.end(), '_', ' ');
  return text;
}

bool readFile(const std::string &path, std::string &text) {
  // Binary mode keeps the bytes as stored; a file that cannot be opened gives false and leaves
  // text untouched.
  std::ifstream file(path, std::ios::binary);
  if (!file)
    return false;
  text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return true;
}

} // namespace

std::unique_ptr<WordNetMorphology> WordNetMorphology::load(const std::string &folder) {
  std::unique_ptr<WordNetMorphology> morphology(new WordNetMorphology());
  // Only the .exc files decide success; index files are optional and only make lookups stricter.
  bool anyExceptions = false;
  for (const PartOfSpeech pos : kAllParts) {
    std::string text;
    if (readFile(folder + "/" + fileStem(pos) + ".exc", text)) {
      anyExceptions = true;
      std::istringstream lines(text);
      std::string line;
      auto &exceptions = morphology->m_exceptions[slot(pos)];
      // Each line is "inflected base1 base2 ..."; a blank line is skipped, a repeated inflected
      // form appends to the same list, and a line with no bases creates an entry that exceptions
      // treats as absent.
      while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string inflected, base;
        if (!(fields >> inflected))
          continue;
        auto &bases = exceptions[inflected];
        while (fields >> base)
          bases.push_back(base);
      }
    }
    // The whole file is kept here so the lemma views below can point into it; this string must not
    // change afterwards or the views no longer refer to valid text.
    std::string &index = morphology->m_indexText[slot(pos)];
    if (!readFile(folder + "/index." + std::string(fileStem(pos)), index))
      continue;
    morphology->m_hasIndex = true;
    auto &lemmas = morphology->m_lemmas[slot(pos)];
    const std::string_view all(index);
    std::size_t start = 0;
    // Lines are split by hand, and each entry's lemma is its first field, up to the first space.
    while (start < all.size()) {
      std::size_t end = all.find('\n', start);
      if (end == std::string_view::npos)
        end = all.size();
      const std::string_view line = all.substr(start, end - start);
      // The licence at the top of each file is indented; entries are not.
      if (!line.empty() && line.front() != ' ')
        lemmas.push_back(line.substr(0, line.find(' ')));
      start = end + 1;
    }
    // binary_search in inIndex needs sorted order; the sort is skipped when the file is already
    // sorted.
    if (!std::is_sorted(lemmas.begin(), lemmas.end()))
      std::sort(lemmas.begin(), lemmas.end());
  }
  // nullptr when no exception list could be read, even if index files were.
  if (!anyExceptions)
    return nullptr;
  return morphology;
}

const std::vector<std::string> *WordNetMorphology::exceptions(std::string_view key,
                                                              PartOfSpeech pos) const {
  const auto &list = m_exceptions[slot(pos)];
  const auto found = list.find(key);
  // An inflected form whose base list is empty counts as not listed.
  if (found == list.end() || found->second.empty())
    return nullptr;
  return &found->second;
}

bool WordNetMorphology::inIndex(std::string_view key, PartOfSpeech pos) const {
  const auto &lemmas = m_lemmas[slot(pos)];
  const auto listed = [&](std::string_view form) {
    return std::binary_search(lemmas.begin(), lemmas.end(), form);
  };
  if (listed(key))
    return true;
  // WordNet looks a word up in these spellings too: "bog-down" is listed as
  // "bog_down", "baby-sitting" as "babysitting".
  std::string hyphens(key), underscores(key), joined, noPeriods;
  // Each variant changes one thing: every "_" becomes "-", every "-" becomes "_", both are
  // removed, or periods are removed.
  std::replace(hyphens.begin(), hyphens.end(), '_', '-');
  std::replace(underscores.begin(), underscores.end(), '-', '_');
  for (const char c : key) {
    if (c != '_' && c != '-')
      joined.push_back(c);
    if (c != '.')
      noPeriods.push_back(c);
  }
  // The emptiness checks stop a key made only of separators or periods from being looked up as an
  // empty lemma.
  return listed(hyphens) || listed(underscores) || (!joined.empty() && listed(joined)) ||
         (!noPeriods.empty() && listed(noPeriods));
}

// Tests all four parts after the same normalisation baseForms uses; a part with no loaded lemmas
// never matches.
bool WordNetMorphology::isLemma(std::string_view word) const {
  const std::string key = keyOf(word);
  return std::any_of(kAllParts.begin(), kAllParts.end(),
                     [&](PartOfSpeech pos) { return inIndex(key, pos); });
}

// Both tests must pass: the index of that part, when its text was loaded, and the caller's
// headword check on the blank-separated display form.
bool WordNetMorphology::defined(const std::string &key, PartOfSpeech pos,
                                const HeadwordCheck &isHeadword) const {
  // A part whose index file is missing cannot say no.
  if (!m_indexText[slot(pos)].empty() && !inIndex(key, pos))
    return false;
  return !isHeadword || isHeadword(displayOf(key));
}

// Returns the first exception base, or else the first rule result that passes the index and
// headword checks; returns empty when nothing applies.
std::string WordNetMorphology::ruleForm(const std::string &key, PartOfSpeech pos,
                                        const HeadwordCheck &isHeadword) const {
  if (const std::vector<std::string> *listed = exceptions(key, pos))
    return listed->front();
  // Adverbs take no suffix rules.
  if (pos == PartOfSpeech::Adverb)
    return {};
  std::string stem = key;
  std::string_view kept;
  if (pos == PartOfSpeech::Noun) {
    // "-ful" measures ("bucketsful") inflect before the ending.
    if (endsWith(key, "ful")) {
      // For "bucketsful" the stem is "buckets": rule "s" yields "bucket", the index is asked about
      // "bucket", and "bucketful" is checked and returned.
      stem = key.substr(0, key.size() - 3);
      kept = "ful";
    } else if (endsWith(key, "ss") || key.size() <= 2) {
      return {};
    }
  }
  // For the verb "baked", "s", "ies" and "es" do not match; "ed" to "e" yields "bake", which is
  // returned if defined, and otherwise "ed" to nothing tries "bak".
  for (const Rule &rule : rules(pos)) {
    if (!endsWith(stem, rule.suffix))
      continue;
    const std::string form =
        stem.substr(0, stem.size() - rule.suffix.size()) + std::string(rule.ending);
    if (form == stem)
      continue;
    const std::string whole = form + std::string(kept);
    // The index is asked about the inflecting part, the caller about the whole.
    if (!m_indexText[slot(pos)].empty() && !inIndex(form, pos))
      continue;
    if (isHeadword && !isHeadword(displayOf(whole)))
      continue;
    return whole;
  }
  return {};
}

std::vector<WordNetMorphology::BaseForm>
WordNetMorphology::baseForms(std::string_view word, const HeadwordCheck &isHeadword) const {
  const std::string key = keyOf(word);
  std::vector<BaseForm> forms;
  // An empty key or one longer than kMaxKeyBytes gives no forms.
  if (key.empty() || key.size() > kMaxKeyBytes)
    return forms;
  // Forms are compared by display text, so a base reached through two parts of speech or through
  // both passes appears once, with the origin of its first arrival.
  auto add = [&](const std::string &formKey, Origin origin) {
    if (formKey.empty() || formKey == key)
      return;
    std::string text = displayOf(formKey);
    if (std::none_of(forms.begin(), forms.end(),
                     [&](const BaseForm &form) { return form.text == text; }))
      forms.push_back({std::move(text), origin});
  };

  // Marks parts whose exception list supplied the word, so the rule pass skips them even when none
  // of the listed bases was defined.
  std::array<bool, kParts> listed{};
  for (const PartOfSpeech pos : kAllParts) {
    const std::vector<std::string> *bases = exceptions(key, pos);
    // A list whose first base is the word itself means the word is already a base there; that part
    // stays unmarked, so the rules still run for it.
    if (!bases || bases->front() == key)
      continue;
    listed[slot(pos)] = true;
    // A base form is of the list's part of speech: "chummed" is the verb
    // "chum", which WordNet does not have, though it has the noun.
    for (const std::string &base : *bases)
      if (defined(base, pos, isHeadword))
        add(base, Origin::ExceptionList);
  }

  // A key containing "_" or "-" is treated as a collocation.
  const bool collocation = key.find_first_of("_-") != std::string::npos;
  for (const PartOfSpeech pos : kAllParts) {
    if (listed[slot(pos)])
      continue;
    // A collocation read as a verb skips whole-key rules and goes straight to word-by-word forms;
    // in every other case a whole-key result settles this part.
    if (!collocation || pos != PartOfSpeech::Verb) {
      const std::string form = ruleForm(key, pos, isHeadword);
      if (!form.empty() && form != key) {
        add(form, Origin::SuffixRule);
        continue;
      }
    }
    // A single word has nothing more to try.
    if (!collocation)
      continue;
    // Each word of a collocation in turn ("attorneys_general" gives
    // "attorney_general"), separators kept.
    std::string joined;
    std::size_t start = 0;
    while (start <= key.size()) {
      // Pieces are cut at each "_" or "-", and every separator is copied back unchanged; doubled
      // or trailing separators yield empty pieces that stay empty.
      const std::size_t end = std::min(key.find_first_of("_-", start), key.size());
      const std::string piece = key.substr(start, end - start);
      // Pieces use the rules without the headword check, since single words of a collocation need
      // not be headwords, though this part's index still applies; a piece no rule changes is kept
      // as it is.
      const std::string form = piece.empty() ? std::string() : ruleForm(piece, pos, {});
      joined += form.empty() ? piece : form;
      if (end < key.size())
        joined.push_back(key[end]);
      start = end + 1;
    }
    // The rebuilt key is added only if it differs from the word and passes defined for this part
    // as a whole.
    if (joined != key && defined(joined, pos, isHeadword))
      add(joined, Origin::SuffixRule);
  }
  return forms;
}
