#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dictd/DictEntry.h"
#include "lookup/LookupFlow.h"
#include "lookup/session/DictionarySelection.h"
#include "lookup/session/LookupView.h"
#include "processing/PageProcessing.h"

struct CatalogueData;
struct DictAnswer;
struct clsWebPageOptions;
class DictdSource;
class LookupRequestSink;
class WordForms;

// The interface texts a lookup shows, in the interface language
// (Windows-1252).
struct LookupTexts {
  ProcessTexts Process;                             // 562 and 564
  std::string ConnectionError = "Connection error"; // 563
  std::string Parsing = "Parsing";                  // 556
  std::string LookItUp = "Look it up in %1";        // 574
  // After a connection error, with dictionaries of this computer offered.
  std::string OfflineOffered = "The network or the site could not be reached: on the right, "
                               "the dictionaries on this computer that work without it."; // 634
  std::string NoDictionaries;                                                             // 561

  // The texts of the string table in the current interface language.
  static LookupTexts FromStringTable();
};

// The word (UTF-8) without the punctuation, quotes, brackets and blanks around it; inner
// apostrophes and hyphens stay ("l'eau", "well-known"). A word of such marks only is kept.
std::string WordWithoutSurroundingMarks(const std::string &wordUtf8);

// One lookup tool's lookups, for the window and the command line alike: the
// selection of pair and dictionary, the word, the page state of the last
// lookup and whether one is running. Commands come from the view; the web
// requests go to the request sink and the dictd-format lookups to their
// source, whose events come back through the On... calls; what is to be
// shown goes to the view. No event loop of its own: the view calls
// FollowUpDue after ArmFollowUp once the current event is handled.
class LookupSession {
public:
  // The catalogue and the view must outlive the session.
  LookupSession(const CatalogueData &catalogue, LookupView &view);

  void SetRequestSink(LookupRequestSink *sink) { m_sink = sink; }
  // Without a source, lookups in the dictionaries of the dictd format do nothing.
  void SetDictdSource(DictdSource *source) { m_dictd = source; }
  // The dictionary forms of inflected words; without them (the forms step turned
  // off) a word is looked up only as given. The source language's data is
  // loaded off the caller's thread as soon as a pair is chosen.
  void SetWordForms(WordForms *forms);
  // The forms step of the settings, on unless turned off: off, a word is looked up only as
  // given even with the forms at hand. It counts from the next lookup on. The session is the
  // step's one owner: the start-up, the command line and the configuration dialog set it here.
  void SetFormsStep(bool on);
  bool FormsStepOn() const { return m_formsOn; }
  void SetTexts(LookupTexts texts) { m_texts = std::move(texts); }
  // The user's catalogue file, named in the message for a dictionary without an address.
  void SetUserCataloguePath(std::string path) { m_userCataloguePath = std::move(path); }

  // The selection; changes go through the commands below so that the view is told.
  const DictionarySelection &Selection() const { return m_selection; }
  void ChooseSource(int index);
  void ChooseDestination(int index);
  void ChooseDictionary(int index);
  void SetSourceDestination(const std::string &src, const std::string &dest);
  void SwitchDirection();
  // Looks words up in the record, which need not be listed (the command line's choice).
  void UseDictionary(const clsWebPageOptions &record) {
    m_selection.UseDictionary(record);
    preloadForms();
  }
  // Selects source, destination and dictionary of a three-digit code and looks the word up.
  void SwitchToCode(int code);
  // A hot key's own dictionary: the pair's keys ("0" when the hot key names
  // none) and the dictionary's index in the pair.
  struct HotkeyDictionary {
    std::string source;
    std::string destination;
    int dictionary = 0;
  };
  // Looks up the text selected elsewhere as a hot key does: the word box shows
  // it, the hot key's dictionary is chosen when it has one (null: the current
  // one stays) and the word is looked up. False, the view asked for a word,
  // when there is no word to look up.
  bool LookUpSelection(const std::string &wordUtf8, const HotkeyDictionary *dictionary);
  // A notice of the desktop (no tray, why nothing selected could be read) for the
  // definition pane, where it is seen (Windows-1252 plain text).
  void ShowNotice(const std::string &text);
  // The three-digit code of the selection as its boxes show it, for the quick
  // switch: a box without a choice counts as position 0, no dictionary as the first.
  std::string SelectionCode() const;

  // The word box's text (UTF-8), as the user edits it.
  void EditWord(const std::string &wordUtf8) { m_word = wordUtf8; }
  const std::string &Word() const { return m_word; }
  // Looks the word up in the current dictionary (nothing for a blank word).
  void Search();
  void Search(const std::string &wordUtf8);
  // Follows a link of the alternatives pane, or a word-lookup link (a
  // suggestion, an offline dictionary offered after a failure).
  void FollowLink(const std::string &address);
  // Follows the alternative of the 1-based index: its word goes to the word box.
  void FollowAlternative(int index);
  // The one-shot follow-up the view was asked to arm is due.
  void FollowUpDue();
  // The address the site button opens for the current dictionary; empty when none.
  std::string SiteAddress() const;

  // Events of the clients. Text is Windows-1252.
  void OnPage(const std::string &result);
  void OnDictAnswer(const DictAnswer &answer);
  void OnStatus(const std::string &status);
  void OnProgress(int percent);
  void OnConnectionError(const std::string &description);
  void OnUnavailable(const std::string &message);

  const clsPageState &Page() const { return m_page; }
  // The page state, for checks that start from a given state.
  clsPageState &PageForChecks() { return m_page; }
  const clsWebPageOptions *CurrentDictionary() const { return m_selection.CurrentDictionary(); }
  bool AlternativesAreLinks() const;
  bool Busy() const { return m_busy; }

private:
  void apply(const DictionarySelection::Change &change);
  void resetAlternatives();
  void clearAlternatives();
  void recordHistory();
  std::string wordBytes() const;
  std::string encodedWord() const;
  void setBusy(bool on);
  void send(const LookupFlow::UrlRequest &request);
  void applyOutcome(const PageOutcome &outcome, bool dictAnswer);
  void showFailure(const std::string &message);
  void showNoAddress();
  void showUnavailable();
  // Offers the installed offline dictionaries of the lookup's source language; whether any.
  bool offerOfflineDictionaries();
  void preloadForms();
  void selectPairOf(const std::string &key);
  bool nextForm(const DictAnswer &answer);
  PageOutcome formsOutcome();
  bool askWebForm();
  void addWebForms(const clsWebPageOptions &d, PageOutcome &outcome);

  // A dictd-format lookup of a word that is no headword goes on with its
  // dictionary forms, one lookup each; the first form found is shown.
  struct FormsStep {
    bool on = false;
    std::optional<DictAnswer> given;  // the word's own answer, with its near matches
    std::vector<std::string> pending; // forms still to ask (UTF-8), the one asked first
    std::vector<std::string> found;   // forms that are headwords, in order
    std::optional<DictAnswer> shown;  // the first found form's answer
    // A web lookup whose page said "not found" asks its first form once.
    std::string webWord;               // the word as given (UTF-8)
    std::vector<std::string> webForms; // its forms (UTF-8), the first asked
    bool webAsked = false, webDue = false;
  };

  const CatalogueData &m_catalogue;
  LookupView &m_view;
  DictionarySelection m_selection;
  LookupRequestSink *m_sink = nullptr;
  DictdSource *m_dictd = nullptr;
  // The forms when the step is on, else nothing.
  WordForms *forms() const { return m_formsOn ? m_forms : nullptr; }

  WordForms *m_forms = nullptr;
  bool m_formsOn = true;
  FormsStep m_formsStep;
  LookupTexts m_texts;
  std::string m_userCataloguePath;
  std::string m_word;
  clsPageState m_page;
  bool m_busy = false;
};
