/*
 * Builds the forms to look up for a selected word and answers Hunspell queries per language.
 * start() keeps one shared_future per upper-cased key in m_languages, so each language's Hunspell
 * dictionary (plus WordNet for EN) loads once on a worker thread and later queries share the
 * result. loaded() blocks on that future. preload() defers its starts while HoldPreloads(true) is
 * in force. candidates() merges the word, WordNet's base forms and Hunspell's stems through
 * addForm(), which folds case variants together.
 */
#include "forms/WordForms.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "common/AsciiHelpers.h"
#include "common/Cp1252.h"
#include "forms/HunspellDictionary.h"
#include "forms/WordNetMorphology.h"

namespace {

// Only space, tab, CR and LF are trimmed, and an all-blank word gives an empty view; "  run\n"
// gives "run".
std::string_view trimmed(std::string_view word) {
  constexpr std::string_view kBlanks = " \t\r\n";
  const std::size_t first = word.find_first_not_of(kBlanks);
  if (first == std::string_view::npos)
    return {};
  // last - first + 1 is the length. In " ab ", first is 1 and last is 2, so the length is 2.
  return word.substr(first, word.find_last_not_of(kBlanks) - first + 1);
}

// The word in Windows-1252, or nullopt when the code page cannot spell it.
std::optional<std::string> spelledInCp1252(std::string_view utf8Text) {
  std::string word;
  word.reserve(utf8Text.size());
  for (const char32_t c : cp1252::decodeUtf8(utf8Text)) {
    // Any character outside the code page rejects the whole word, not just that letter.
    if (!cp1252::representable(c))
      return std::nullopt;
    word.push_back(static_cast<char>(cp1252::fromUnicode(c)));
  }
  return word;
}

bool startsUpper(std::string_view text) {
  if (text.empty())
    return false;
  const auto c = static_cast<unsigned char>(text.front());
  // A byte counts as upper case when lowering changes it, so digits and punctuation count as not
  // upper.
  return cp1252::toLower(c) != c;
}

// Adds a form unless a case variant of it is there already; of two case
// variants the one whose first letter matches the word's is kept.
void addForm(std::vector<WordForm> &forms, std::string text, WordFormOrigin origin) {
  if (text.empty())
    return;
  const std::string lower = cp1252::toLower(text);
  // forms is never empty here, because candidates() seeds it with the word before any call to
  // addForm.
  const bool wordUpper = startsUpper(forms.front().text);
  for (WordForm &form : forms) {
    if (cp1252::toLower(form.text) != lower)
      continue;
    // The word itself is never replaced. Another form is respelt only when the new capital matches
    // the word's and the old one does not: with "Häuser" and "haus" already listed, a new "Haus"
    // replaces the text and keeps the origin.
    if (form.origin != WordFormOrigin::Word && startsUpper(form.text) != wordUpper &&
        startsUpper(text) == wordUpper)
      form.text = std::move(text);
    return;
  }
  forms.push_back({std::move(text), origin});
}

} // namespace

WordFormsFolders WordFormsFolders::standard(std::vector<std::string> extraHunspellFolders) {
  WordFormsFolders folders;
  folders.hunspell = std::move(extraHunspellFolders);
  // The system folder goes last, after the caller's folders.
  folders.hunspell.emplace_back(HunspellLocator::kSystemFolder);
  folders.wordNet = WordNetMorphology::kSystemFolder;
  return folders;
}

std::shared_ptr<const WordForms::Language>
WordForms::loadLanguage(const std::string &key, const WordFormsFolders &folders) {
  auto data = std::make_shared<Language>();
  // WordNet's files are read beside Hunspell's, on a second worker.
  std::future<std::unique_ptr<WordNetMorphology>> wordNet;
  // WordNet loads only for EN, and only when a folder is set.
  if (key == "EN" && !folders.wordNet.empty())
    wordNet = std::async(std::launch::async,
                         [folder = folders.wordNet] { return WordNetMorphology::load(folder); });
  // Hunspell loads on this worker while WordNet's future runs; a missing or unloadable dictionary
  // leaves the pointer null.
  if (const auto files = HunspellLocator(folders.hunspell).find(key))
    data->hunspell = HunspellDictionary::load(*files);
  // valid() is true only when WordNet was started; get() waits for it.
  if (wordNet.valid())
    data->wordNet = wordNet.get();
  return data;
}

WordForms::WordForms(WordFormsFolders folders) : m_folders(std::move(folders)) {}

// The map's futures wait for their loads as they go.
WordForms::~WordForms() = default;

std::shared_future<std::shared_ptr<const WordForms::Language>>
WordForms::start(std::string_view language) {
  const std::string key = ascii::toUpper(trimmed(language));
  std::lock_guard lock(m_mutex);
  // A cached future is returned whether its load has finished or not.
  if (const auto found = m_languages.find(key); found != m_languages.end())
    return found->second;
  std::shared_future<std::shared_ptr<const Language>> loading;
  // An unknown key gets a ready future holding an empty Language. It is not stored, so each call
  // makes a new one.
  if (HunspellLocator::dictionaryNames(key).empty()) {
    // Not a language of the catalogue: nothing to load, nothing kept.
    std::promise<std::shared_ptr<const Language>> none;
    none.set_value(std::make_shared<const Language>());
    return none.get_future().share();
  }
  // The worker gets its own copies of the key and the folders, so it never touches the members.
  loading = std::async(std::launch::async, [key, folders = m_folders] {
              return loadLanguage(key, folders);
            }).share();
  // The lookup and this emplace happen under one lock, so two concurrent calls for the same key
  // cannot both launch a load.
  m_languages.emplace(key, loading);
  return loading;
}

std::shared_ptr<const WordForms::Language> WordForms::loaded(std::string_view language) {
  return start(language).get();
}

void WordForms::preload(std::string_view language) {
  {
    std::lock_guard lock(m_mutex);
    // start() takes m_mutex itself, so the lock is released before it is called.
    if (m_preloadsHeld) {
      // The language is stored as given. A repeated name is harmless because start() loads each
      // key once.
      m_heldPreloads.emplace_back(language);
      return;
    }
  }
  start(language);
}

void WordForms::HoldPreloads(bool hold) {
  std::vector<std::string> due;
  {
    std::lock_guard lock(m_mutex);
    m_preloadsHeld = hold;
    // Only a release drains the list; setting the hold again keeps the languages already noted.
    if (!hold)
      due.swap(m_heldPreloads);
  }
  // The languages are started after unlocking, because start() locks m_mutex.
  for (const std::string &language : due)
    start(language);
}

bool WordForms::ready(std::string_view language) const {
  const std::string key = ascii::toUpper(trimmed(language));
  // Unknown keys report ready at once, as start() would hand them a finished future.
  if (HunspellLocator::dictionaryNames(key).empty())
    return true;
  std::lock_guard lock(m_mutex);
  const auto found = m_languages.find(key);
  return found != m_languages.end() &&
         found->second.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

bool WordForms::hasHunspell(std::string_view language) const {
  // The files are looked up on every call. find() lower-cases the key itself, so only trimming is
  // needed here.
  return HunspellLocator(m_folders.hunspell).find(trimmed(language)).has_value();
}

std::string WordForms::hunspellName(std::string_view language) {
  // Waits for the language's load, starting it if needed.
  const auto data = loaded(language);
  return data->hunspell ? data->hunspell->files().name : std::string();
}

std::vector<WordForm> WordForms::candidates(std::string_view word, std::string_view language,
                                            const HeadwordCheck &isHeadword) {
  const std::string_view given = trimmed(word);
  if (given.empty())
    return {};
  // The word goes first with origin Word, so addForm never replaces it.
  std::vector<WordForm> forms{{std::string(given), WordFormOrigin::Word}};
  const auto data = loaded(language);
  if (data->wordNet) {
    // wordNet is set only for EN, so the headword check runs only there.
    for (WordNetMorphology::BaseForm &form : data->wordNet->baseForms(given, isHeadword)) {
      switch (form.origin) {
      case WordNetMorphology::Origin::ExceptionList:
        addForm(forms, std::move(form.text), WordFormOrigin::WordNetException);
        break;
      case WordNetMorphology::Origin::SuffixRule:
        addForm(forms, std::move(form.text), WordFormOrigin::WordNetRule);
        break;
      }
    }
  }
  if (data->hunspell)
    for (std::string &stem : data->hunspell->stems(given))
      addForm(forms, std::move(stem), WordFormOrigin::HunspellStem);
  return forms;
}

std::vector<std::string> WordForms::stems(std::string_view word, std::string_view language) {
  const std::string_view given = trimmed(word);
  // The language loads even for a blank word, since loaded() runs before the emptiness check.
  const auto data = loaded(language);
  if (given.empty() || !data->hunspell)
    return {};
  return data->hunspell->stems(given);
}

std::vector<std::string> WordForms::suggestions(std::string_view word, std::string_view language) {
  const std::string_view given = trimmed(word);
  const auto data = loaded(language);
  if (given.empty() || !data->hunspell)
    return {};
  return data->hunspell->suggestions(given);
}

std::vector<std::string> WordForms::candidatesUtf8(std::string_view utf8Word,
                                                   std::string_view language) {
  const std::string_view given = trimmed(utf8Word);
  if (given.empty())
    return {};
  std::vector<std::string> forms;
  // A word like "Łódź" has no Windows-1252 spelling, so it is listed alone and only the UTF-8
  // stems follow it.
  const std::optional<std::string> cp1252Word = spelledInCp1252(given);
  if (cp1252Word) {
    for (const WordForm &form : candidates(*cp1252Word, language))
      forms.push_back(cp1252::toUtf8(form.text));
  } else {
    forms.emplace_back(given);
  }
  const auto data = loaded(language);
  if (!data->hunspell)
    return forms;
  for (std::string &stem : data->hunspell->stemsUtf8(given)) {
    // The stems Windows-1252 can spell are among the candidates already.
    if (cp1252Word && spelledInCp1252(stem))
      continue;
    // This comparison is exact, so unlike addForm it keeps case variants as separate lines.
    if (std::find(forms.begin(), forms.end(), stem) == forms.end())
      forms.push_back(std::move(stem));
  }
  return forms;
}

std::vector<std::string> WordForms::suggestionsUtf8(std::string_view utf8Word,
                                                    std::string_view language) {
  const std::string_view given = trimmed(utf8Word);
  const auto data = loaded(language);
  // The language loads even for a blank word, since loaded() runs first.
  if (given.empty() || !data->hunspell)
    return {};
  return data->hunspell->suggestionsUtf8(given);
}
