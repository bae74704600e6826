// The word-forms component on Debian's dictionaries (hunspell-en-us, -es,
// -de-de; wordnet-base) and on small dictionaries written here in 8-bit
// character sets.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/Cp1252.h"
#include "forms/DictionaryEncoding.h"
#include "forms/HunspellDictionary.h"
#include "forms/WordForms.h"
#include "gtsupport_Forms.h"

namespace {

// Turns a UTF-8 source literal into the Windows-1252 bytes the component takes and returns.
std::string cp(const char *utf8) {
  return cp1252::fromUtf8(utf8);
}

// Converts results back to UTF-8 and drops each form's origin, so they compare directly with the
// UTF-8 expected lists.
std::vector<std::string> texts(const std::vector<WordForm> &forms) {
  std::vector<std::string> result;
  for (const WordForm &form : forms)
    result.push_back(cp1252::toUtf8(form.text));
  return result;
}

// A function-local static, so the system dictionaries are loaded once for every test that uses it,
// and its first initialisation is thread-safe.
WordForms &systemForms() {
  static WordForms forms(WordFormsFolders::standard({}));
  return forms;
}

// One candidate case. With absent left at its default, the check below only asserts that no
// candidate is an empty string.
struct FormCase {
  const char *name;
  const char *language;
  const char *word;                  // UTF-8
  std::vector<std::string> expected; // the candidates in order, UTF-8
  const char *absent = "";           // a form that must not be offered
  bool whole = false;                // the expected forms are all there are
};

TEST(WordForms, InflectedWordsGiveTheirDictionaryFormsFirst) {
  const std::vector<FormCase> cases = {
      {"irregular past", "EN", "went", {"went", "go"}, "", true},
      {"irregular plural", "EN", "mice", {"mice", "mouse"}},
      {"doubled consonant", "EN", "running", {"running", "run"}},
      {"plural of hose", "EN", "hoses", {"hoses", "hose"}, "house", true},
      {"capitalised in a sentence", "EN", "Went", {"Went", "go"}},
      {"gerund", "ES", "corriendo", {"corriendo", "correr"}},
      {"plural with tilde", "ES", "niños", {"niños", "niño"}},
      {"German plural", "DE", "Häuser", {"Häuser", "Haus"}},
      {"German plural, lower case", "DE", "Kinder", {"Kinder", "Kind"}},
      {"blanks around", "EN", "  mice ", {"mice", "mouse"}},
      {"nonsense", "EN", "xqzv", {"xqzv"}, "", true},
      {"nonsense, Spanish", "ES", "xqzv", {"xqzv"}, "", true},
      {"headword as it is", "ES", "casa", {"casa"}},
      {"nonsense, German", "DE", "xqzv", {"xqzv"}, "", true},
  };
  for (const FormCase &c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<std::string> got = texts(systemForms().candidates(cp(c.word), c.language));
    // Asserting first keeps got.begin() + expected.size() in range. A failing ASSERT returns from
    // the whole test, which skips the remaining cases.
    ASSERT_GE(got.size(), c.expected.size());
    // Only the leading forms are compared, in order. Further candidates may follow unless whole
    // demands the exact list.
    EXPECT_EQ(std::vector<std::string>(got.begin(), got.begin() + c.expected.size()), c.expected);
    if (c.whole) {
      EXPECT_EQ(got, c.expected) << "no further forms";
    }
    for (const std::string &form : got)
      EXPECT_NE(form, c.absent);
  }
}

TEST(WordForms, CandidatesAreOnceEachWithTheirOrigin) {
  // "casas" is both casa and casar to Hunspell; "better" is good and well
  // in WordNet's lists.
  const std::vector<WordForm> better = systemForms().candidates("better", "EN");
  ASSERT_GE(better.size(), 3u);
  // The word itself always leads, and the exception list's forms follow in the order checked here.
  EXPECT_EQ(better[0], (WordForm{"better", WordFormOrigin::Word}));
  EXPECT_EQ(better[1], (WordForm{"good", WordFormOrigin::WordNetException}));
  EXPECT_EQ(better[2], (WordForm{"well", WordFormOrigin::WordNetException}));
  std::set<std::string> seen;
  // Keying on lower case means no two candidates may differ only in capitals.
  for (const WordForm &form : better)
    EXPECT_TRUE(seen.insert(cp1252::toLower(form.text)).second) << form.text;

  const std::vector<WordForm> casas = systemForms().candidates("casas", "ES");
  // The exact list: the word, then both Hunspell stems, and nothing more.
  EXPECT_EQ(casas, (std::vector<WordForm>{{"casas", WordFormOrigin::Word},
                                          {"casa", WordFormOrigin::HunspellStem},
                                          {"casar", WordFormOrigin::HunspellStem}}));

  const std::vector<WordForm> boxes = systemForms().candidates("boxes", "EN");
  ASSERT_GE(boxes.size(), 2u);
  // Here the second candidate comes from WordNet's suffix rules, not from an exception line.
  EXPECT_EQ(boxes[1], (WordForm{"box", WordFormOrigin::WordNetRule}));
}

TEST(WordForms, WordNetFormsAreOnlyThoseTheDictionaryAtHandHas) {
  // A dictionary without "go" is offered nothing for "went"; one without
  // "ax" still gets "axis" from the same exception line.
  const auto noGo = [](const std::string &word) { return word != "go"; };
  EXPECT_EQ(texts(systemForms().candidates("went", "EN", noGo)), std::vector<std::string>{"went"});
  const auto noAx = [](const std::string &word) { return word != "ax"; };
  const std::vector<std::string> axes = texts(systemForms().candidates("axes", "EN", noAx));
  ASSERT_GE(axes.size(), 2u);
  EXPECT_EQ(axes[1], "axis");
  // The rules' first defined form is the first the dictionary has: "hoses"
  // is "hose", and a dictionary without it gets no rule form at all.
  const auto noHose = [](const std::string &word) { return word != "hose"; };
  // Every candidate is checked, so a rule form of any other text would also fail.
  for (const WordForm &form : systemForms().candidates("hoses", "EN", noHose))
    EXPECT_NE(form.origin, WordFormOrigin::WordNetRule) << form.text;
}

TEST(WordForms, SuggestionsOnlyForWordsHunspellDoesNotKnow) {
  const std::vector<std::string> spanish = systemForms().suggestions("corriendp", "ES");
  EXPECT_NE(std::find(spanish.begin(), spanish.end(), "corriendo"), spanish.end());
  const std::vector<std::string> english = systemForms().suggestions("recieve", "EN");
  ASSERT_FALSE(english.empty());
  EXPECT_EQ(english.front(), "receive");
  // A correctly spelled word and the empty word both get no suggestions.
  EXPECT_TRUE(systemForms().suggestions("casa", "ES").empty());
  EXPECT_TRUE(systemForms().suggestions("", "ES").empty());
  // Suggestions come back in Windows-1252, so both the misspelling and the expected word go
  // through cp.
  const std::vector<std::string> accents = systemForms().suggestions(cp("nino"), "ES");
  EXPECT_NE(std::find(accents.begin(), accents.end(), cp("niño")), accents.end());
}

TEST(WordForms, BadInputGivesTheWordOrNothing) {
  struct Case {
    const char *name;
    std::string word;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"empty", "", {}},
      {"blanks only", " \t\r\n", {}},
      {"very long", std::string(100000, 'a'), {std::string(100000, 'a')}},
      {"just over Hunspell's limit", std::string(101, 'b') + "s", {std::string(101, 'b') + "s"}},
      {"control bytes", std::string("ca\x01sas"), {std::string("ca\x01sas")}},
      {"line break inside", std::string("casas\nmesas"), {std::string("casas\nmesas")}},
      {"NUL inside", std::string("ca\0sas", 6), {std::string("ca\0sas", 6)}},
      {"undefined code-page bytes", "\x81\x8D\x8F\x90\x9D", {"\x81\x8D\x8F\x90\x9D"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Each bad word is tried in all three languages. suggestions is called only to exercise it;
    // its result is not checked.
    for (const char *language : {"EN", "ES", "DE"}) {
      std::vector<std::string> got;
      for (const WordForm &form : systemForms().candidates(c.word, language))
        got.push_back(form.text);
      EXPECT_EQ(got, c.expected) << language;
      systemForms().suggestions(c.word, language);
    }
  }
}

TEST(WordForms, LanguagesWithoutADictionaryHaveNoStems) {
  TemporaryFolder empty;
  // The only Hunspell folder given is empty, so no language finds a dictionary.
  WordForms forms(WordFormsFolders{{empty.path().string()}, ""});
  EXPECT_FALSE(forms.hasHunspell("ES"));
  EXPECT_EQ(texts(forms.candidates("corriendo", "ES")), std::vector<std::string>{"corriendo"});
  EXPECT_TRUE(forms.suggestions("corriendp", "ES").empty());
  EXPECT_EQ(forms.hunspellName("ES"), "");
  // Not a key of the catalogue at all.
  EXPECT_EQ(texts(systemForms().candidates(cp("niños"), "XX")), std::vector<std::string>{"niños"});
  EXPECT_TRUE(systemForms().ready("XX"));
  EXPECT_TRUE(systemForms().stems("niños", "").empty());
}

TEST(WordForms, CatalogueKeysNameTheirDictionaries) {
  const struct {
    const char *key;
    const char *name;
  } cases[] = {{"ES", "es_ES"}, {"EN", "en_US"}, {"FR", "fr_FR"}, {"DE", "de_DE"}, {"CA", "ca_ES"},
               {"IT", "it_IT"}, {"NE", "nl_NL"}, {"EU", "eu_ES"}, {"PO", "pt_PT"}, {"es", "es_ES"}};
  const HunspellLocator system = HunspellLocator::withSystemFolder({});
  for (const auto &c : cases) {
    SCOPED_TRACE(c.key);
    // A lower-case key maps like its upper-case form, as the "es" case shows.
    EXPECT_EQ(HunspellLocator::dictionaryNames(c.key).front(), c.name);
    const auto files = system.find(c.key);
    ASSERT_TRUE(files);
    EXPECT_EQ(files->name, c.name);
    // Each key must resolve to a dictionary under the system Hunspell folder with the catalogue's
    // first name.
    EXPECT_EQ(files->affPath, std::string("/usr/share/hunspell/") + c.name + ".aff");
  }
  // Unknown and empty keys have no dictionary names at all.
  EXPECT_TRUE(HunspellLocator::dictionaryNames("XX").empty());
  EXPECT_TRUE(HunspellLocator::dictionaryNames("").empty());
}

// A Spanish dictionary in ISO 8859-15, where "œ" is 0xBD (0x9C in the
// model's code page) and "ñ" 0xF1, placed in the caller's folder.
void writeLatin9Spanish(const TemporaryFolder &folder) {
  // The .aff declares the character set and one suffix rule, S, which appends "s" to any word.
  folder.write("es_ES.aff", "SET ISO8859-15\nTRY aeionrs\xF1\nSFX S Y 1\nSFX S 0 s .\n");
  // The first .dic line is the entry count, followed by words flagged /S and written in the set's
  // own bytes.
  folder.write("es_ES.dic", "3\nni\xF1o/S\n\xBDuvre/S\ncasa/S\n");
}

TEST(WordForms, EightBitDictionariesAreConvertedBothWays) {
  TemporaryFolder folder;
  writeLatin9Spanish(folder);
  WordForms forms(WordFormsFolders::standard({folder.path().string()}));
  EXPECT_EQ(forms.hunspellName("ES"), "es_ES");
  EXPECT_EQ(forms.stems(cp("niños"), "ES"), std::vector<std::string>{cp("niño")});
  EXPECT_EQ(forms.stems(cp("œuvres"), "ES"), std::vector<std::string>{cp("œuvre")});
  // The word keeps its capital as given, while the stem comes back in the dictionary's lower case.
  EXPECT_EQ(texts(forms.candidates(cp("Niños"), "ES")),
            (std::vector<std::string>{"Niños", "niño"}));
  // The caller's folder comes first: the system's es_ES would stem this.
  EXPECT_TRUE(forms.stems("corriendo", "ES").empty());
  const std::vector<std::string> suggested = forms.suggestions(cp("niñoz"), "ES");
  EXPECT_NE(std::find(suggested.begin(), suggested.end(), cp("niños")), suggested.end());
  // "€" has no place in the dictionary's set before it is even asked.
  EXPECT_TRUE(forms.stems(cp("€s"), "ES").empty());
}

TEST(WordForms, WordsTheDictionarysSetCannotSpellAreNotLookedUp) {
  TemporaryFolder folder;
  folder.write("fr_FR.aff", "SET ISO8859-1\nSFX S Y 1\nSFX S 0 s .\n");
  // "\x62" is spelled as an escape because a hex escape takes every following hex digit, so
  // "\xE8b" would swallow the 'b'.
  folder.write("fr_FR.dic", "2\nc\xE9l\xE8\x62re/S\noeuvre/S\n");
  WordForms forms(WordFormsFolders{{folder.path().string()}, ""});
  EXPECT_EQ(forms.stems(cp("célèbres"), "FR"), std::vector<std::string>{cp("célèbre")});
  // ISO 8859-1 has no "œ": the word is not the dictionary's "oeuvres".
  EXPECT_TRUE(forms.stems(cp("œuvres"), "FR").empty());
  // The only requirement is that the unspellable word is never offered back as its own first
  // suggestion.
  EXPECT_TRUE(forms.suggestions(cp("œuvres"), "FR").empty() ||
              forms.suggestions(cp("œuvres"), "FR").front() != cp("œuvres"));
}

TEST(WordForms, CharacterSetsConvert) {
  const struct {
    const char *set;
    std::string cp1252;
    std::string dictionary; // nullopt-worthy when empty
  } cases[] = {
      {"UTF-8", cp("niño"), "ni\xC3\xB1o"},      {"utf-8", cp("œuvre"), "\xC5\x93uvre"},
      {"ISO8859-1", cp("niño"), "ni\xF1o"},      {"ISO8859-15", cp("œuvre €"), "\xBDuvre \xA4"},
      {"ISO8859-2", cp("Šárka"), "\xA9\xE1rka"}, {"", cp("café"), "caf\xE9"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.set);
    const auto encoding = DictionaryEncoding::forName(c.set);
    ASSERT_TRUE(encoding);
    // Each case must round-trip: Windows-1252 to the dictionary's set and back to the same bytes.
    EXPECT_EQ(encoding->fromCp1252(c.cp1252), c.dictionary);
    EXPECT_EQ(encoding->toCp1252(c.dictionary), c.cp1252);
  }
  // Letters one side lacks make no word.
  EXPECT_FALSE(DictionaryEncoding::forName("ISO8859-1")->fromCp1252(cp("œuvre")));
  EXPECT_FALSE(DictionaryEncoding::forName("UTF-8")->toCp1252("\xC5\x82\xC3\xB3\x64\xC5\xBA"));
  EXPECT_FALSE(DictionaryEncoding::forName("UTF-8")->toCp1252("bad \xC3"));
  EXPECT_FALSE(DictionaryEncoding::forName("ISO8859-2")->toCp1252("\xB3\xF3\x64\xBC"));
  EXPECT_FALSE(DictionaryEncoding::forName("NO-SUCH-SET"));
}

TEST(WordForms, LoadingRunsOffTheCallersThreadAndOnce) {
  WordForms forms(WordFormsFolders::standard({}));
  EXPECT_FALSE(forms.ready("FR"));
  forms.preload("FR");
  // The second call uses a lower-case key for the same language and must not start a second load.
  forms.preload("fr");
  // The caller is free at once; the load finishes on its own.
  for (int i = 0; i < 600 && !forms.ready("FR"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(forms.ready("FR"));
  EXPECT_EQ(forms.hunspellName("FR"), "fr_FR");

  // Many threads asking at once, before and after the load, agree.
  const std::vector<WordForm> expected = systemForms().candidates("corriendo", "ES");
  WordForms shared(WordFormsFolders::standard({}));
  std::vector<std::thread> threads;
  std::vector<std::vector<WordForm>> results(8);
  for (std::size_t i = 0; i < results.size(); ++i)
    threads.emplace_back([&, i] {
      for (int n = 0; n < 20; ++n)
        results[i] = shared.candidates("corriendo", "ES");
    });
  for (std::thread &thread : threads)
    thread.join();
  for (const auto &result : results)
    EXPECT_EQ(result, expected);

  // Dropped while a load is still running.
  auto dropped = std::make_unique<WordForms>(WordFormsFolders::standard({}));
  dropped->preload("CA");
  dropped->preload("EN");
  // The test has no assertion here; it passes if destruction returns without crashing or hanging
  // while the loads are pending.
  dropped.reset();
}

TEST(WordForms, HeldPreloadsWaitForTheRelease) {
  WordForms forms(WordFormsFolders::standard({}));
  forms.HoldPreloads(true);
  forms.preload("FR");
  forms.preload("IT");
  // The 300 ms wait gives an unheld load time to start, so ready staying false shows the hold took
  // effect.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_FALSE(forms.ready("FR"));
  // A query does not wait for the release.
  EXPECT_EQ(forms.hunspellName("IT"), "it_IT");
  // Releasing the hold lets the queued loads run. Polling allows up to 600 × 50 ms = 30 s.
  forms.HoldPreloads(false);
  for (int i = 0; i < 600 && !forms.ready("FR"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(forms.ready("FR"));

  // Held and never released: dropping the object starts nothing.
  auto held = std::make_unique<WordForms>(WordFormsFolders::standard({}));
  held->HoldPreloads(true);
  held->preload("EN");
  EXPECT_FALSE(held->ready("EN"));
  // The object is destroyed with its preload still held, and nothing is ever released.
  held.reset();
}

} // namespace
