#include "lookup/session/LookupSession.h"

#include <algorithm>

#include "catalogue/Catalogue.h"
#include "catalogue/clsWebPageOptions.h"
#include "common/AsciiHelpers.h"
#include "common/Cp1252.h"
#include "forms/WordForms.h"
#include "http/HttpFunctions.h"
#include "lookup/AddressSpelling.h"
#include "lookup/LookupRequestSink.h"
#include "lookup/UnavailableDictionary.h"
#include "lookup/session/DictdSource.h"
#include "processing/DictAnswerText.h"
#include "processing/PatternWord.h"
#include "processing/RtfConversion.h"
#include "settings/LangStrings.h"

namespace {

using ascii::appendUtf8;

// The word in small letters: the letters of the code page get theirs, other
// characters stay as they are.
std::string lowerUtf8(const std::string &word) {
  std::string out;
  out.reserve(word.size());
  for (const char32_t cp : cp1252::decodeUtf8(word)) {
    std::string one;
    appendUtf8(one, cp);
    if (cp1252::representable(cp))
      one = cp1252::toUtf8(cp1252::toLower(cp1252::fromUtf8(one)));
    out += one;
  }
  return out;
}

// The forms of a word asked at most, beyond the word itself.
constexpr std::size_t kMostForms = 8;

// The language whose forms a record's words take: its source, the first two
// letters of its key ("ENEN7").
std::string formsLanguage(const clsWebPageOptions &record) {
  return record.Key.substr(0, 2);
}

// Marks that a selection carries around a word: a comma or full stop after it, quotes or
// brackets around it. Marks that belong to words (C++, C#, AT&T) are not among them.
bool isSurroundingMark(char32_t cp) {
  switch (cp) {
  case U',':
  case U'.':
  case U';':
  case U':':
  case U'!':
  case U'?':
  case U'"':
  case U'\'':
  case U'(':
  case U')':
  case U'[':
  case U']':
  case U'{':
  case U'}':
  case U'<':
  case U'>':
  case U'`':
  case U'*':
  case U'_':
  case U'-':
  case U'\u00AB':
  case U'\u00BB':
  case U'\u00A1':
  case U'\u00BF':
  case U'\u00B7':
  case U'\u2013':
  case U'\u2014':
  case U'\u2018':
  case U'\u2019':
  case U'\u201A':
  case U'\u201C':
  case U'\u201D':
  case U'\u201E':
  case U'\u2026':
  case U'\u2039':
  case U'\u203A':
  case U' ':
  case U'\t': return true;
  default: return false;
  }
}

} // namespace

std::string WordWithoutSurroundingMarks(const std::string &wordUtf8) {
  const std::u32string cps = cp1252::decodeUtf8(wordUtf8);
  std::size_t begin = 0;
  std::size_t end = cps.size();
  while (begin < end && isSurroundingMark(cps[begin]))
    ++begin;
  while (end > begin && isSurroundingMark(cps[end - 1]))
    --end;
  // A word of marks alone ("?", "...") is looked up as it is.
  if (begin == end)
    return wordUtf8;
  std::string out;
  for (std::size_t i = begin; i < end; ++i)
    appendUtf8(out, cps[i]);
  // Blanks alone around it stay: a web dictionary is asked the word box's text as it is.
  if (out == Trimmed(wordUtf8))
    return wordUtf8;
  return out;
}

LookupTexts LookupTexts::FromStringTable() {
  LookupTexts texts;
  texts.Process.NotFound = LoadLangString(562);
  texts.Process.AlternativesFound = LoadLangString(564);
  texts.Process.AnswerCut = LoadLangString(610);
  texts.Process.SuggestionsMissing = LoadLangString(611);
  texts.ConnectionError = LoadLangString(563);
  texts.Parsing = LoadLangString(556);
  texts.LookItUp = LoadLangString(574);
  texts.OfflineOffered = LoadLangString(634);
  texts.NoDictionaries = LoadLangString(561);
  return texts;
}

LookupSession::LookupSession(const CatalogueData &catalogue, LookupView &view)
    : m_catalogue(catalogue), m_view(view), m_selection(catalogue) {}

// ---- Selection ------------------------------------------------------------------------------

void LookupSession::SetWordForms(WordForms *forms) {
  m_forms = forms;
  preloadForms();
}

void LookupSession::SetFormsStep(bool on) {
  m_formsOn = on;
  preloadForms();
}

void LookupSession::preloadForms() {
  if (const clsWebPageOptions *d = CurrentDictionary(); d && forms())
    forms()->preload(formsLanguage(*d));
}

void LookupSession::apply(const DictionarySelection::Change &change) {
  preloadForms();
  if (change.DictionaryChosen)
    resetAlternatives();
  m_view.SelectionChanged();
  if (change.PairWithoutDictionaries)
    m_view.Message(m_texts.NoDictionaries);
}

void LookupSession::ChooseSource(int index) {
  apply(m_selection.ChooseSource(index));
}
void LookupSession::ChooseDestination(int index) {
  apply(m_selection.ChooseDestination(index));
}
void LookupSession::ChooseDictionary(int index) {
  apply(m_selection.ChooseDictionary(index));
}
void LookupSession::SetSourceDestination(const std::string &src, const std::string &dest) {
  apply(m_selection.SetSourceDestination(src, dest));
}
void LookupSession::SwitchDirection() {
  apply(m_selection.SwitchDirection());
}

bool LookupSession::LookUpSelection(const std::string &wordUtf8,
                                    const HotkeyDictionary *dictionary) {
  // The word box shows what was selected, nothing included.
  EditWord(wordUtf8);
  m_view.ShowWord(m_word);
  if (dictionary) {
    if (dictionary->source != "0" && dictionary->destination != "0")
      SetSourceDestination(dictionary->source, dictionary->destination);
    if (dictionary->dictionary < static_cast<int>(m_selection.Dictionaries().size()))
      ChooseDictionary(dictionary->dictionary);
  }
  if (wordUtf8.empty()) {
    m_view.WordWanted();
    return false;
  }
  Search(wordUtf8);
  return true;
}

void LookupSession::ShowNotice(const std::string &text) {
  m_view.ShowDefinition({PaneKind::PlainText, text});
}

std::string LookupSession::SelectionCode() const {
  // A box without a chosen language counts as position 0, as a dictionary list without a
  // chosen dictionary counts as its first.
  const auto position = [this](const DictionarySelection::LanguageBox &box) {
    const clsCategory *language = m_catalogue.Languages.at(box.Chosen);
    return language ? language->Position : 0;
  };
  return std::to_string(position(m_selection.Sources())) +
         std::to_string(position(m_selection.Destinations())) +
         std::to_string(std::max(0, m_selection.DictionaryIndex()));
}

void LookupSession::SwitchToCode(int code) {
  const DecodedDictionaryCode decoded = DecodeDictionaryCode(m_catalogue.Languages, code);
  SetSourceDestination(decoded.SourceKey, decoded.DestinationKey);
  if (decoded.DictionaryIndex < static_cast<int>(m_selection.Dictionaries().size()))
    ChooseDictionary(decoded.DictionaryIndex);
  Search();
}

// ---- Lookups --------------------------------------------------------------------------------

void LookupSession::resetAlternatives() {
  m_page.Links.reset();
  m_page.SavedLinks.reset();
  m_page.LinksLookWordsUp = false;
  m_view.ResetAlternatives();
}

void LookupSession::clearAlternatives() {
  m_page.Links.reset();
  m_page.SavedLinks.reset();
  m_page.LinksLookWordsUp = false;
  m_view.ShowAlternatives({PaneKind::PlainText, std::string()});
}

bool LookupSession::AlternativesAreLinks() const {
  return LookupFlow::AlternativesAreLinks(CurrentDictionary(), m_page);
}

void LookupSession::recordHistory() {
  m_selection.RecordHistory(m_word);
  m_view.ShowHistory(m_selection.History());
  m_view.ShowWord(m_word);
}

std::string LookupSession::wordBytes() const {
  return cp1252::fromUtf8(m_word);
}

std::string LookupSession::encodedWord() const {
  const clsWebPageOptions *d = CurrentDictionary();
  return HttpFunctions::EncodeWordFromUtf8(d ? AddressSpelling(*d, m_word) : m_word, d && d->UTF8);
}

void LookupSession::setBusy(bool on) {
  if (on == m_busy)
    return;
  m_busy = on;
  m_view.SetBusy(on);
}

void LookupSession::send(const LookupFlow::UrlRequest &r) {
  // Each request carries the User-Agent of the dictionary it is made for: some sites refuse
  // the client's own.
  const clsWebPageOptions *d = CurrentDictionary();
  if (m_sink)
    m_sink->OpenURL(r.strURL1, r.strURL2, r.SendCookie, r.Cookie, r.Post, r.sReferer,
                    d ? d->UserAgent : std::string());
}

void LookupSession::Search(const std::string &wordUtf8) {
  m_word = wordUtf8;
  m_view.ShowWord(m_word);
  Search();
}

void LookupSession::Search() {
  if (Trimmed(m_word).empty())
    return;
  // A selection brings the marks around its word along ("houses," or "(casa)"): the word
  // is looked up, and its forms found, without them; the word box shows what is looked up.
  m_word = WordWithoutSurroundingMarks(m_word);
  const clsWebPageOptions *current = CurrentDictionary();
  if (!current)
    return;
  const clsWebPageOptions &d = *current;
  recordHistory();
  m_view.ClearDefinition();
  resetAlternatives();
  if (d.LowerCase) {
    m_word = lowerUtf8(m_word);
    m_view.ShowWord(m_word);
  }
  m_view.SearchStarted();
  if (d.Unavailable) {
    showUnavailable();
    return;
  }
  if (!HasLookupAddress(d)) {
    showNoAddress();
    return;
  }
  if (SourceKindOf(d) != DictionarySourceKind::Web) {
    if (!m_dictd)
      return;
    m_formsStep = {};
    m_formsStep.on = forms() != nullptr;
    m_dictd->Start(d, std::string(Trimmed(m_word)));
    setBusy(true);
    return;
  }
  if (m_dictd)
    m_dictd->Cancel();
  m_formsStep = {};
  m_formsStep.webWord = m_word;
  send(LookupFlow::SearchRequest(d, encodedWord()));
  setBusy(true);
}

void LookupSession::FollowLink(const std::string &address) {
  OfflineLookupTarget target;
  if (m_page.LinksLookWordsUp || ParseOfflineLookupAddress(address, target)) {
    // A suggestion looks its word up (the word box holds it already); a dictionary named
    // by the link (one offered after a failed lookup, or the current one for a form of the
    // word listed beside a page's links) is chosen, and the word looked up there.
    if (ParseOfflineLookupAddress(address, target)) {
      selectPairOf(target.Key);
      const std::vector<clsWebPageOptions> &records = m_selection.Dictionaries();
      for (std::size_t i = 0; i < records.size(); ++i)
        if (records[i].Key == target.Key)
          ChooseDictionary(static_cast<int>(i));
      m_word = cp1252::toUtf8(target.Word);
      m_view.ShowWord(m_word);
    }
    Search();
    return;
  }
  m_page.SavedLinks = m_page.Links;
  recordHistory();
  m_view.ClearDefinition();
  send(LookupFlow::FollowLinkRequest(CurrentDictionary(), address));
}

// Selects the pair that holds the dictionary of the key, unless the current one does (an
// offline dictionary offered after a failure may be of another destination).
void LookupSession::selectPairOf(const std::string &key) {
  for (const clsWebPageOptions &record : m_selection.Dictionaries())
    if (record.Key == key)
      return;
  for (const DictionaryPair &pair : m_catalogue.Dictionaries.pairs())
    for (const clsWebPageOptions &record : pair.Records)
      if (record.Key == key && pair.Key.size() == 4) {
        SetSourceDestination(pair.Key.substr(0, 2), pair.Key.substr(2, 2));
        return;
      }
}

void LookupSession::FollowAlternative(int index) {
  if (!m_page.Links || index < 1 || index > static_cast<int>(m_page.Links->size()))
    return;
  const clsLink link = (*m_page.Links)[static_cast<std::size_t>(index - 1)];
  // A page the user goes on to is no longer the lookup of the word's forms.
  m_formsStep = {};
  m_word = cp1252::toUtf8(link.Word);
  m_view.ShowWord(m_word);
  FollowLink(link.Link);
}

void LookupSession::FollowUpDue() {
  const clsWebPageOptions *d = CurrentDictionary();
  if (!d)
    return;
  if (m_formsStep.webDue) {
    m_formsStep.webDue = false;
    m_word = m_formsStep.webForms.front();
    m_view.ShowWord(m_word);
    send(LookupFlow::SearchRequest(*d, encodedWord()));
    return;
  }
  const LookupFlow::TimerAction a = LookupFlow::FollowUpTimer(m_page, *d, encodedWord());
  switch (a.Step) {
  case LookupFlow::TimerStep::SearchWord: Search(); break;
  case LookupFlow::TimerStep::FollowChosenLink: FollowLink(m_page.ChosenLink.Link); break;
  case LookupFlow::TimerStep::FetchFrame: send(a.Request); break;
  case LookupFlow::TimerStep::RequestPage:
    // (The dictionary may have been changed for one without an address meanwhile.)
    if (HasLookupAddress(*d))
      send(a.Request);
    else
      showNoAddress();
    break;
  }
}

std::string LookupSession::SiteAddress() const {
  const clsWebPageOptions *d = CurrentDictionary();
  if (!d)
    return {};
  // A dictionary of the dictd format has no site of its own beyond the address its files
  // name, if any; a DICT server is no web site.
  switch (SourceKindOf(*d)) {
  case DictionarySourceKind::Web: break;
  case DictionarySourceKind::LocalDictd: {
    const std::string home = m_dictd ? m_dictd->HomePage(*d) : std::string();
    if (home.starts_with("http://") || home.starts_with("https://"))
      return home;
    return {};
  }
  case DictionarySourceKind::DictServer: return {};
  }
  std::string page = d->WebPage;
  // Addresses are written without a scheme, except for sites served only over TLS.
  std::string scheme = "http://";
  for (const char *prefix : {"https://", "http://"}) {
    const std::string p(prefix);
    if (page.compare(0, p.size(), p) == 0) {
      scheme = p;
      page = page.substr(p.size());
    }
  }
  const std::size_t slash = page.find('/');
  const std::string host = slash == std::string::npos ? std::string() : page.substr(0, slash + 1);
  return scheme + host;
}

// ---- Client events --------------------------------------------------------------------------

void LookupSession::OnStatus(const std::string &status) {
  m_view.ShowDefinition({PaneKind::PlainText, status + "..."});
}

void LookupSession::OnProgress(int percent) {
  m_view.ShowDefinition({PaneKind::PlainText, std::to_string(percent) + "%"});
}

void LookupSession::OnPage(const std::string &result) {
  const clsWebPageOptions *d = CurrentDictionary();
  if (!d) {
    setBusy(false);
    return;
  }
  m_view.ShowDefinition({PaneKind::PlainText, m_texts.Parsing});
  PageOutcome outcome = DocumentReceived(m_page, *d, wordBytes(), result, m_texts.Process);
  if (m_formsStep.webAsked && !m_formsStep.webDue && outcome.Next == FollowUp::None)
    addWebForms(*d, outcome);
  applyOutcome(outcome, false);
}

void LookupSession::OnDictAnswer(const DictAnswer &answer) {
  if (!CurrentDictionary()) {
    setBusy(false);
    return;
  }
  if (m_formsStep.on) {
    if (nextForm(answer))
      return;
    if (m_formsStep.given) {
      applyOutcome(formsOutcome(), true);
      return;
    }
  }
  applyOutcome(DictAnswerOutcome(m_page, answer, std::string(Trimmed(m_word)), m_texts.Process),
               true);
}

// Takes the answer of the word or of its form asked last; true when the next
// form is being asked.
bool LookupSession::nextForm(const DictAnswer &answer) {
  FormsStep &f = m_formsStep;
  const clsWebPageOptions *d = CurrentDictionary();
  if (!d || !m_dictd || !forms()) {
    f.on = false;
    return false;
  }
  if (!f.given) {
    if (!answer.definitions.empty()) {
      f.on = false; // a headword as given
      return false;
    }
    f.given = answer;
    for (const WordForm &form : forms()->candidates(wordBytes(), formsLanguage(*d)))
      if (form.origin != WordFormOrigin::Word && f.pending.size() < kMostForms)
        f.pending.push_back(cp1252::toUtf8(form.text));
  } else if (!f.pending.empty()) {
    if (!answer.definitions.empty()) {
      f.found.push_back(f.pending.front());
      if (!f.shown)
        f.shown = answer;
    }
    f.pending.erase(f.pending.begin());
  }
  if (f.pending.empty())
    return false;
  m_dictd->Start(*d, f.pending.front());
  return true;
}

// The first form found with the word's own answer around it: the other forms
// found first among the alternatives, then the word's near matches, then
// Hunspell's spelling suggestions. Without a form found, the word's answer with
// the suggestions.
PageOutcome LookupSession::formsOutcome() {
  FormsStep &f = m_formsStep;
  f.on = false;
  DictAnswer answer = f.shown ? *f.shown : *f.given;
  answer.prefixMatches.clear();
  for (std::size_t i = 1; i < f.found.size(); ++i)
    answer.prefixMatches.push_back({{}, f.found[i]});
  answer.prefixMatches.insert(answer.prefixMatches.end(), f.given->prefixMatches.begin(),
                              f.given->prefixMatches.end());
  answer.levMatches = f.given->levMatches;
  if (const clsWebPageOptions *d = CurrentDictionary(); d && forms())
    for (const std::string &suggestion : forms()->suggestions(wordBytes(), formsLanguage(*d)))
      answer.levMatches.push_back({{}, cp1252::toUtf8(suggestion)});
  const std::string given(Trimmed(m_word));
  if (!f.shown)
    return DictAnswerOutcome(m_page, answer, given, m_texts.Process);
  return DictAnswerOutcome(m_page, answer, f.found.front(), m_texts.Process, given);
}

void LookupSession::applyOutcome(const PageOutcome &outcome, bool dictAnswer) {
  m_view.ShowDefinition(outcome.Definition);
  // A result without alternatives empties the pane, unless the links of the page the user
  // came from stay clickable: nothing of an earlier word stays there.
  const bool keptLinks = m_page.Links && !m_page.Links->empty();
  if (outcome.Alternatives.Kind == PaneKind::Unchanged && outcome.Next == FollowUp::None &&
      !keptLinks)
    clearAlternatives();
  else
    m_view.ShowAlternatives(outcome.Alternatives);
  if (outcome.WordBoxText) {
    m_word = cp1252::toUtf8(*outcome.WordBoxText);
    m_view.ShowWord(m_word);
  }
  if (outcome.Finished)
    m_page.PageRtf = m_view.DefinitionRtf();
  switch (outcome.Next) {
  case FollowUp::None: {
    if (!dictAnswer && outcome.NotFound && askWebForm())
      break;
    setBusy(false);
    LookupEnding ending;
    const bool shown = dictAnswer ? !outcome.NotFound : outcome.Finished && !outcome.NotFound;
    ending.End = shown ? LookupEnd::DefinitionShown : LookupEnd::NotFoundShown;
    ending.WholePageShown = outcome.WholePageShown;
    m_view.LookupEnded(ending);
    break;
  }
  case FollowUp::FetchFrame:
  case FollowUp::RepeatSearch:
  case FollowUp::FollowLink:
  case FollowUp::LookUpWord: m_view.ArmFollowUp(); break;
  }
}

// A web page that said "not found" for the word as given: its first dictionary
// form is asked once, as the follow-up of a single alternative is.
bool LookupSession::askWebForm() {
  FormsStep &f = m_formsStep;
  const clsWebPageOptions *d = CurrentDictionary();
  if (!forms() || !d || f.webAsked || f.webWord != m_word ||
      SourceKindOf(*d) != DictionarySourceKind::Web)
    return false;
  f.webAsked = true;
  for (const WordForm &form : forms()->candidates(wordBytes(), formsLanguage(*d)))
    if (form.origin != WordFormOrigin::Word && f.webForms.size() < kMostForms)
      f.webForms.push_back(cp1252::toUtf8(form.text));
  if (f.webForms.empty())
    return false;
  f.webDue = true;
  m_view.ArmFollowUp();
  return true;
}

// The last page of a web lookup that asked the word's first form: a definition found for
// the form starts with the line that says so ("went → go"), and the forms not shown head the
// alternatives, before the page's own. Beside the page's links they are links that look
// their word up in this dictionary; beside alternatives of plain text, lines of it.
void LookupSession::addWebForms(const clsWebPageOptions &d, PageOutcome &outcome) {
  const FormsStep &f = m_formsStep;
  if (f.webForms.empty())
    return;
  const bool shown = !outcome.NotFound && outcome.Finished;
  if (shown && m_word == f.webForms.front() && outcome.Definition.Kind == PaneKind::Rtf) {
    std::string &text = outcome.Definition.Text;
    const std::size_t at = text.starts_with(m_page.ColourTable) ? m_page.ColourTable.size() : 0;
    text.insert(at, FormNoteRtf(f.webWord, f.webForms.front()));
  }
  std::vector<std::string> words;
  for (std::size_t i = shown ? 1 : 0; i < f.webForms.size(); ++i)
    words.push_back(cp1252::fromUtf8(f.webForms[i]));
  if (words.empty() || outcome.Alternatives.Kind == PaneKind::PlainText)
    return;
  std::string lines;
  for (const std::string &word : words)
    lines += "\\ul " + EscapeRtf(word) + "\\ulnone \\par ";
  if (outcome.Alternatives.Kind == PaneKind::Unchanged) {
    // The page offers none: the forms are links that look their word up.
    std::vector<clsLink> links;
    for (const std::string &word : words)
      links.push_back({std::string(), word});
    m_page.Links = links;
    m_page.LinksLookWordsUp = true;
    outcome.Alternatives = {PaneKind::Rtf, lines};
  } else if (!d.HRef.empty() && m_page.Links && !m_page.Links->empty()) {
    std::vector<clsLink> links;
    for (const std::string &word : words)
      links.push_back({OfflineLookupAddress(d.Key, word), word});
    links.insert(links.end(), m_page.Links->begin(), m_page.Links->end());
    m_page.Links = links;
    outcome.Alternatives.Text = lines + outcome.Alternatives.Text;
  } else {
    // A double-click on a word of the pane looks it up, the forms' as the page's.
    std::string plain;
    for (const std::string &word : words)
      plain += EscapeRtf(word) + "\\par ";
    outcome.Alternatives.Text = plain + outcome.Alternatives.Text;
  }
}

void LookupSession::OnConnectionError(const std::string &description) {
  std::string message = m_texts.ConnectionError;
  if (!description.empty())
    message += ": '" + description + "'";
  showFailure(message);
  if (offerOfflineDictionaries())
    m_view.ShowDefinition({PaneKind::Rtf, NotFoundMessage(EscapeRtf(message)) +
                                              EscapeRtf(m_texts.OfflineOffered) + "\\par "});
  m_view.LookupEnded({LookupEnd::ConnectionFailed, false, description});
}

void LookupSession::OnUnavailable(const std::string &message) {
  showFailure(message);
  m_view.LookupEnded({LookupEnd::ConnectionFailed, false, message});
}

void LookupSession::showNoAddress() {
  // A dictionary without an address is the configuration's fault: nothing is asked.
  showFailure(LookupFlow::NoAddressMessage(*CurrentDictionary(), m_userCataloguePath));
  m_view.LookupEnded({LookupEnd::NotAsked, false, {}});
}

// A dictionary whose publisher is gone: says so and offers the pair's other dictionaries.
void LookupSession::showUnavailable() {
  showFailure(UnavailableDictionary::Message(*CurrentDictionary()));
  const auto offered = UnavailableDictionary::Replacements(
      m_selection.Dictionaries(),
      [this](const clsWebPageOptions &record) { return m_dictd && m_dictd->IsInstalled(record); });
  if (!offered.empty())
    m_view.ShowAlternatives({PaneKind::Rtf, OfflineFallbackAlternatives(
                                                m_page, offered, m_texts.LookItUp, wordBytes())});
  m_view.LookupEnded({LookupEnd::NotAsked, false, {}});
}

// A failed lookup: the message in bold red in the definition pane, and no alternatives.
void LookupSession::showFailure(const std::string &message) {
  // The text may come from the network: braces and backslashes stay text.
  m_view.ShowDefinition({PaneKind::Rtf, NotFoundMessage(EscapeRtf(message))});
  clearAlternatives();
  m_page.FollowingAlternative = false;
  m_page.RepeatSearchDone = false;
  setBusy(false);
}

// After a failed lookup on the web or a DICT server: the installed offline dictionaries of
// the lookup's source language, as links, the pair's own first. A newcomer whose first
// dictionary is on the web may have none of that pair, but one of another.
bool LookupSession::offerOfflineDictionaries() {
  const clsWebPageOptions *d = CurrentDictionary();
  if (!m_dictd || !d || SourceKindOf(*d) == DictionarySourceKind::LocalDictd)
    return false;
  const std::string source = formsLanguage(*d);
  std::vector<std::pair<std::string, std::string>> installed;
  const auto offer = [&](const clsWebPageOptions &record) {
    if (SourceKindOf(record) == DictionarySourceKind::LocalDictd &&
        formsLanguage(record) == source && m_dictd->IsInstalled(record) &&
        std::none_of(installed.begin(), installed.end(),
                     [&](const auto &offered) { return offered.first == record.Key; }))
      installed.emplace_back(record.Key, record.Title);
  };
  for (const clsWebPageOptions &record : m_selection.Dictionaries())
    offer(record);
  for (const DictionaryPair &pair : m_catalogue.Dictionaries.pairs())
    for (const clsWebPageOptions &record : pair.Records)
      offer(record);
  if (installed.empty())
    return false;
  m_view.ShowAlternatives({PaneKind::Rtf, OfflineFallbackAlternatives(
                                              m_page, installed, m_texts.LookItUp, wordBytes())});
  return true;
}
