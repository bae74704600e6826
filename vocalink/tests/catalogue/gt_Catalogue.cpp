// The shipped catalogue against the dictionary list, the representative
// records and the language indexes the lookup window is driven by.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "catalogue/Catalogue.h"
#include "common/Cp1252.h"
#include "resources/EmbeddedResources.h"
#include "settings/StringTable.h"

namespace {

// The catalogue's titles and patterns are compared as CP-1252 bytes, so this file's UTF-8 literals
// with non-ASCII letters go through this first.
std::string cp(const char *utf8) {
  return cp1252::fromUtf8(utf8);
}

// Built once and shared by every test here. The empty path gives a catalogue with no user file
// applied, as BuildsWithoutFault checks.
const CatalogueLoad &shipped() {
  static const CatalogueLoad load = LoadCatalogue("");
  return load;
}

// A missing key records a non-fatal failure and returns a static default record. The calling test
// keeps running and compares against empty fields instead of dereferencing null.
const clsWebPageOptions &record(const char *key) {
  const clsWebPageOptions *r = shipped().Catalogue.Dictionaries.findKey(key);
  if (!r)
    ADD_FAILURE() << "no record " << key;
  static const clsWebPageOptions empty;
  return r ? *r : empty;
}

// Builds the pattern a class rule is shipped with. classRule("def-word", "'", "<b>$1</b>") gives
// the pattern <([^>< ]*)[^><]*class='def-word'[^>]*>, whose group 1 is the tag's name.
clsClassTag classRule(const char *name, const char *quote, const char *replacement) {
  return {name, std::string("<([^>< ]*)[^><]*class=") + quote + name + quote + "[^>]*>",
          replacement};
}

// A record that applies only the named shipped group, as a user's catalogue can.
clsWebPageOptions groupRecord(const std::string &group) {
  // ENCA1 is used because English-Catalan has no shipped pair (find("ENCA") is null in
  // AddressesPairsByPosition), so the record holds only what the group gives it.
  const std::string text = "[ENCA1]\nApply = " + group + "\n";
  const CatalogueLoad load =
      BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), &text, "catalogue.ini");
  // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions
  // returning void.
  EXPECT_EQ(load.UserFileError, "");
  const clsWebPageOptions *r = load.Catalogue.Dictionaries.findKey("ENCA1");
  // A missing record yields a default one, so the caller's comparisons fail visibly instead of
  // crashing.
  return r ? *r : clsWebPageOptions{};
}

// What every record of a site as it answers today has: the page of the word under the
// site's address, its links as suggestions, UTF-8 addresses and a test word.
void expectTodaysRecord(const clsWebPageOptions &r, const std::string &page,
                        const std::string &href) {
  EXPECT_EQ(r.WebPage, page) << r.Key;
  EXPECT_EQ(r.HRef, href) << r.Key;
  EXPECT_TRUE(r.UTF8) << r.Key;
  EXPECT_FALSE(r.Unavailable) << r.Key;
  EXPECT_FALSE(r.TestWord.empty()) << r.Key;
  EXPECT_EQ(r.WebPageCookie, "") << r.Key;
  EXPECT_EQ(r.Post, "") << r.Key;
  EXPECT_EQ(r.OptionList, "") << r.Key;
  EXPECT_EQ(r.WebFrame, "") << r.Key;
  // The first style rule crops the page to the answer between the markers RegExpFind needs.
  ASSERT_FALSE(r.ClassTag.empty()) << r.Key;
  // The crop rule has no class name, so its pattern is applied as written.
  EXPECT_EQ(r.ClassTag.front().ClassName, "") << r.Key;
  EXPECT_EQ(r.ClassTag.front().RegExpRep, "<div>[[def]] $1 [[/def]]</div>") << r.Key;
  // Captures from the first to the last non-space character between the markers: "[[def]]  hola
  // [[/def]]" gives "hola".
  EXPECT_EQ(r.RegExpFind, R"(\[\[def\]\]\s*(\S[\d\D]*\S)\s*\[\[/def\]\])") << r.Key;
}

// Exactly these web records are expected to have UTF8 set. HasEveryPairAndDictionaryInOrder
// compares each web record's flag with its membership here.
const std::string kTodaysRecords[] = {"ESEN2", "ENES2", "ENIT1", "ENFR1", "FREN1", "ITEN1", "ENEN3",
                                      "ENEN1", "ENEN4", "ENEN5", "ENEN6", "ESEN4", "ENES4", "ENFR2",
                                      "FREN2", "ENEN2", "ESES4", "DEDE1", "ENDE2", "DEEN2", "DEDE7",
                                      "ITIT4", "POPO1", "CACA1", "ESEU1", "EUES1"};

// Every record that asks a site's current pages is expected to send this agent.
const char BrowserAgent[] =
    "Mozilla/5.0 (X11; Linux x86_64; rv:128.0) Gecko/20100101 Firefox/128.0";

// One row of the expected dictionary list: a record key and its title in UTF-8.
struct KeyTitle {
  const char *key;
  const char *title;
};

// Every dictionary in catalogue order, as the dictionary list shows them.
const KeyTitle kDictionaries[] = {
    {"ESES1", "Vox Definiciones"},
    {"ESES2", "Vox Sinónimos y Antónimos"},
    {"ESES3", "Santillana definiciones"},
    {"ESES4", "RAE Definiciones"},
    {"ESES5", "Diccionario CLAVE"},
    {"ESES6", "Espasa Calpe Definiciones"},
    {"ESES7", "Espasa Calpe Sinónimos"},
    {"ESES8", "Espasa Calpe Antónimos"},
    {"ESEN1", "Vox"},
    {"ESEN2", "WordReference"},
    {"ESEN3", "Richmond"},
    {"ESEN4", "Cambridge"},
    {"ESEN5", "Espasa Calpe"},
    {"ESFR1", "Vox"},
    {"ESFR2", "Espasa Calpe"},
    {"ESDE1", "Vox/Klett"},
    {"ESDE2", "LangToLang"},
    {"ESCA1", "Vox"},
    {"ESIT1", "Diz. Linguistici Sapere"},
    {"ESEU1", "Elhuyar Hiztegia"},
    {"ENEN1", "Cambridge Advanced Learner's"},
    {"ENEN2", "Merriam Webster Definitions"},
    {"ENEN3", "WordReference Definitions"},
    {"ENEN4", "Cambridge American English"},
    {"ENEN5", "Cambridge Idioms"},
    {"ENEN6", "Cambridge Phrasal Verbs"},
    {"ENES1", "Vox"},
    {"ENES2", "WordReference"},
    {"ENES3", "Richmond"},
    {"ENES4", "Cambridge"},
    {"ENES5", "Espasa Calpe"},
    {"ENDE1", "LangToLang"},
    {"ENDE2", "LEO"},
    {"ENIT1", "WordReference"},
    {"ENIT2", "Garzanti Linguistica Hazon"},
    {"ENFR1", "WordReference"},
    {"ENFR2", "Cambridge"},
    {"FRFR1", "D. de l'Académie française, 8th Ed (1932-5)"},
    {"FRFR2", "Encyclopédie Hachette"},
    {"FRES1", "Vox"},
    {"FRES2", "Espasa Calpe"},
    {"FREN1", "WordReference"},
    {"FREN2", "Cambridge"},
    {"FRIT1", "Garzanti Linguistica Francese"},
    {"DEDE1", "Duden Universalwörterbuch"},
    {"DEDE2", "Duden Abkürzungen"},
    {"DEDE3", "Duden Brockhouse"},
    {"DEDE4", "Duden Fremdwörterbuch"},
    {"DEDE5", "Bertelsmann Wörterbuch der deutschen Sprache"},
    {"DEDE6", "Wahrig Deutsche Rechtschreibung"},
    {"DEDE7", "Das Digitale Wörterbuch der Deutschen Sprache"},
    {"DEEN1", "LangToLang"},
    {"DEEN2", "LEO"},
    {"DEES1", "Vox/Klett"},
    {"DEES2", "LangToLang"},
    {"CACA1", "GD de la llengua Catalana"},
    {"CACA2", "Institut d'Estudis Catalans"},
    {"CAES1", "Vox"},
    {"ITIT1", "Garzanti Linguistica Definizione"},
    {"ITIT2", "Diz. Linguistici Sapere"},
    {"ITIT3", "Garzanti Linguistica Sinonimi"},
    {"ITIT4", "De Mauro Paravia"},
    {"ITES1", "Diz. Linguistici Sapere"},
    {"ITEN1", "WordReference"},
    {"ITEN2", "Garzanti Linguistica Hazon"},
    {"ITFR1", "Garzanti Linguistica Francese"},
    {"NENE1", " Van Dale Hedendaags Nederlands"},
    {"EUES1", "Elhuyar Hiztegia"},
    {"POPO1", "Dicionário Priberam"},
};

} // namespace

TEST(ShippedCatalogue, BuildsWithoutFault) {
  EXPECT_EQ(shipped().ShippedError, "");
  EXPECT_EQ(shipped().UserFileError, "");
  EXPECT_FALSE(shipped().UserFileApplied);
}

// The web dictionaries keep their pairs, places and codes; the dictionaries in the dictd
// format come after them within a pair, and their own pairs after all the others.
TEST(ShippedCatalogue, HasEveryPairAndDictionaryInOrder) {
  const DictionaryCatalogue &catalogue = shipped().Catalogue.Dictionaries;
  // Fifty pairs. 28 are those of expectedPairs, which start with a web record. The other 22 are
  // skipped by the loop because their first record is offline.
  EXPECT_EQ(catalogue.pairCount(), 28u + 22u);
  ASSERT_EQ(catalogue.dictionaryCount(), 69u + 38u + 1u); // and the Littré in StarDict

  std::vector<std::string> pairOrder;
  std::size_t i = 0;
  for (const DictionaryPair &pair : catalogue.pairs()) {
    // Reset for every pair: within a pair, once an offline record is seen, no web record may
    // follow.
    bool dictFormatSeen = false;
    for (const clsWebPageOptions &r : pair.Records) {
      const bool web = SourceKindOf(r) == DictionarySourceKind::Web;
      EXPECT_FALSE(web && dictFormatSeen) << r.Key << " after a dictd-format dictionary";
      dictFormatSeen = dictFormatSeen || !web;
    }
    // Pairs that begin with an offline record hold only offline ones, so they stay out of
    // pairOrder and out of the positional check.
    if (SourceKindOf(pair.Records.front()) != DictionarySourceKind::Web)
      continue;
    pairOrder.push_back(pair.Key);
    for (const clsWebPageOptions &r : pair.Records) {
      // The offline records come last in a pair (checked above), so the first one ends the web
      // part.
      if (SourceKindOf(r) != DictionarySourceKind::Web)
        break;
      // Stops the test before kDictionaries is read past its end when the catalogue has more web
      // records than listed.
      ASSERT_LT(i, std::size(kDictionaries));
      EXPECT_EQ(r.Key, kDictionaries[i].key) << "position " << i;
      EXPECT_EQ(r.Title, cp(kDictionaries[i].title)) << r.Key;
      // The pair key is the record key's first four characters: ESEN2 belongs to ESEN.
      EXPECT_EQ(pair.Key, r.Key.substr(0, 4));
      // The records of the sites as they answer today send their words in UTF-8; the others
      // as the design had them.
      EXPECT_EQ(r.UTF8, std::find(std::begin(kTodaysRecords), std::end(kTodaysRecords), r.Key) !=
                            std::end(kTodaysRecords))
          << r.Key;
      ++i;
    }
  }
  const std::vector<std::string> expectedPairs = {
      "ESES", "ESEN", "ESFR", "ESDE", "ESCA", "ESIT", "ESEU", "ENEN", "ENES", "ENDE",
      "ENIT", "ENFR", "FRFR", "FRES", "FREN", "FRIT", "DEDE", "DEEN", "DEES", "CACA",
      "CAES", "ITIT", "ITES", "ITEN", "ITFR", "NENE", "EUES", "POPO"};
  EXPECT_EQ(pairOrder, expectedPairs);
  // Together with the ASSERT_LT above, this makes the web records and kDictionaries match one to
  // one.
  EXPECT_EQ(i, std::size(kDictionaries));
}

// Every local record names its database and the Debian package that installs it.
TEST(ShippedCatalogue, OfflineRecordsNameTheirDatabaseAndPackage) {
  int local = 0;
  int server = 0;
  int starDict = 0;
  for (const DictionaryPair &pair : shipped().Catalogue.Dictionaries.pairs()) {
    for (const clsWebPageOptions &r : pair.Records) {
      switch (SourceKindOf(r)) {
      case DictionarySourceKind::Web: break;
      case DictionarySourceKind::LocalDictd:
        // StarDict records have the LocalDictd kind and are told apart by the "stardict:" prefix
        // of their database.
        if (LocalDatabaseOf(r).starts_with("stardict:")) {
          ++starDict;
          EXPECT_EQ(r.Package, "stardict-xmlittre") << r.Key;
          break;
        }
        ++local;
        // The database "wn" gives the package "dict-wn".
        EXPECT_EQ(r.Package, "dict-" + LocalDatabaseOf(r)) << r.Key; // Debian's naming
        break;
      case DictionarySourceKind::DictServer: ++server; break;
      }
    }
  }
  // The 37 dictd-format records plus the dictionary server make the 38 in the total of the
  // previous test; the StarDict record is the last one.
  EXPECT_EQ(local, 37);
  EXPECT_EQ(server, 1);
  EXPECT_EQ(starDict, 1);
  EXPECT_EQ(LocalDatabaseOf(record("FRFR3")), "stardict:XMLittre");
  EXPECT_EQ(LocalDatabaseOf(record("ENEN7")), "wn");
  EXPECT_EQ(record("ENEN7").Package, "dict-wn");
  EXPECT_EQ(LocalDatabaseOf(record("ESEN6")), "freedict-spa-eng");
  EXPECT_EQ(record("POES1").Package, "dict-freedict-por-spa");
}

TEST(ShippedCatalogue, AddressesPairsByPosition) {
  const DictionaryCatalogue &catalogue = shipped().Catalogue.Dictionaries;
  // find gives the pair's records in order, or null for a pair with none (ENCA below).
  const std::vector<clsWebPageOptions> *esen = catalogue.find("ESEN");
  ASSERT_NE(esen, nullptr);
  std::vector<std::string> titles;
  for (const clsWebPageOptions &r : *esen)
    titles.push_back(r.Title);
  EXPECT_EQ(titles, (std::vector<std::string>{"Vox", "WordReference", "Richmond", "Cambridge",
                                              "Espasa Calpe", "FreeDict"}));
  // Positions count from one, so 0 and 7 fall outside the six ESEN records and give null.
  EXPECT_EQ(catalogue.record("ESEN", 4)->Key, "ESEN4");
  EXPECT_EQ(catalogue.record("ESEN", 0), nullptr);
  EXPECT_EQ(catalogue.record("ESEN", 6)->Key, "ESEN6"); // the offline FreeDict set
  EXPECT_EQ(catalogue.record("ESEN", 7), nullptr);
  EXPECT_EQ(catalogue.find("ENCA"), nullptr);
  // The title's leading space is kept as written.
  EXPECT_EQ(record("NENE1").Title, " Van Dale Hedendaags Nederlands");
}

TEST(ShippedCatalogue, DesignedCambridgeGroupKeepsItsRules) {
  // The shipped Cambridge records start with the crop rule instead, so the designed group is
  // checked through a record that applies it alone.
  const clsWebPageOptions r = groupRecord("StyleRulesCambridge");
  EXPECT_TRUE(r.WebPage.ends_with("/results.asp?searchword=")) << r.WebPage;
  EXPECT_EQ(r.Title, "Cambridge");
  EXPECT_EQ(r.ClassTag,
            (std::vector<clsClassTag>{
                classRule("def-example", "'", R"(<font color="#0000B0">$1</font>)"),
                classRule("def-grammar", "'", R"(<font color="#3366FF"><i>$1</i></font>)"),
                classRule("def-word", "'", "<b>$1</b>")}));
}

TEST(ShippedCatalogue, CambridgeRecordsAskTodaysDictionaryPages) {
  const std::pair<const char *, const char *> records[] = {
      {"ESEN4", "spanish-english"}, {"ENES4", "english-spanish"}, {"ENFR2", "english-french"},
      {"FREN2", "french-english"},  {"ENEN1", "english"},         {"ENEN4", "english"},
      {"ENEN5", "english"},         {"ENEN6", "english"}};
  const clsWebPageOptions &esen = record("ESEN4");
  for (const auto &[key, dataset] : records) {
    const clsWebPageOptions &r = record(key);
    expectTodaysRecord(r,
                       std::string("https://dictionary.cambridge.org/dictionary/") + dataset + "/",
                       std::string("/dictionary/") + dataset + "/");
    EXPECT_EQ(r.UserAgent, BrowserAgent) << key;
    // A miss is redirected to a spelling page: no answer counts as not found.
    EXPECT_EQ(r.RegExpWordNotFound, R"(\A(?![\d\D]*\[\[/def\]\]))") << key;
    // All of them share ESEN4's three rules, of which the crop rule is the first.
    EXPECT_EQ(r.ClassTag, esen.ClassTag) << key;
  }
  EXPECT_EQ(esen.Title, "Cambridge");
  EXPECT_EQ(esen.ClassTag.size(), 3u);
}

TEST(ShippedCatalogue, DesignedWordReferenceGroupKeepsItsRules) {
  // Rules with an empty class name are raw patterns, applied as written.
  const std::vector<clsClassTag> tags = {
      {"", "style='color:blue'>([^<]+)(</)", R"(><font color="#0000FF">$1</font>$2)"},
      {"", "title='[^']+'", ""},
      classRule("fiveb", "'", "<b>$1</b> "),
      classRule("tenb", "'", R"(<font color="#3366FF">$1</font> )"),
      classRule("POS", "'", R"( <font color="#3366FF">$1</font> )"),
      classRule("roon1", "\"", "<i>$1</i>"),
      classRule("cat1", "\"", R"(<font color="#0000FF"><b>$1</b></font>)")};
  EXPECT_EQ(groupRecord("StyleRulesWordReference").ClassTag, tags);
}

TEST(ShippedCatalogue, WordReferenceRecordsAskTodaysPages) {
  const std::pair<const char *, const char *> records[] = {
      {"ESEN2", "esen"}, {"ENES2", "enes"}, {"ENIT1", "enit"},      {"ENFR1", "enfr"},
      {"FREN1", "fren"}, {"ITEN1", "iten"}, {"ENEN3", "definition"}};
  const clsWebPageOptions &esen = record("ESEN2");
  EXPECT_EQ(esen.RegExpWordNotFound, "No translation found for");
  // Five rules, fewer than the designed group's seven, and shared by every record below.
  EXPECT_EQ(esen.ClassTag.size(), 5u);
  for (const auto &[key, path] : records) {
    const clsWebPageOptions &r = record(key);
    expectTodaysRecord(r, std::string("https://www.wordreference.com/") + path + "/",
                       std::string("/") + path + "/");
    EXPECT_EQ(r.UserAgent, BrowserAgent) << key;
    EXPECT_EQ(r.RegExpWordNotFound, esen.RegExpWordNotFound) << key;
    EXPECT_EQ(r.ClassTag, esen.ClassTag) << key;
  }
}

TEST(ShippedCatalogue, EspasaRecordsPostTheirDictionaryNumber) {
  const clsWebPageOptions &r = record("ESES6");
  EXPECT_TRUE(r.Referer.ends_with("/diccionarios/")) << r.Referer;
  EXPECT_TRUE(r.WebPage.ends_with("/diccionarios/cgi/lee_diccionario.html")) << r.WebPage;
  EXPECT_EQ(r.RegExpFind, R"((\f [\d\D]+)\(c\) 2001, Espasa Calpe )");
  EXPECT_EQ(r.RegExpWordNotFound, "No existe la palabra .+ en el diccionario");
  EXPECT_TRUE(r.LowerCase);
  // The bullet is outside ASCII, hence cp.
  EXPECT_EQ(r.ClassTag,
            (std::vector<clsClassTag>{{"", "<li>", cp("<br>•")}, {"", "<br>&nbsp;<br>", ""}}));
  // Each record posts diccionario=N&busca= to ESES6's page. The digit does not follow the table
  // order: ENES5 posts 5 and ESFR2 posts 6.
  const std::pair<const char *, const char *> posts[] = {
      {"ESES6", "1"}, {"ESES7", "2"}, {"ESES8", "3"}, {"ESEN5", "4"},
      {"ESFR2", "6"}, {"ENES5", "5"}, {"FRES2", "7"}};
  for (const auto &[key, digit] : posts) {
    EXPECT_EQ(record(key).Post, std::string("diccionario=") + digit + "&busca=") << key;
    EXPECT_TRUE(record(key).LowerCase) << key;
    EXPECT_EQ(record(key).WebPage, r.WebPage) << key;
  }
}

TEST(ShippedCatalogue, VoxRecordsShareTheirRules) {
  const clsWebPageOptions &r = record("ESES1");
  EXPECT_TRUE(r.WebPage.ends_with("/buscar_ext.phtml?pag=0&win=1&diccionario=dgle&query="));
  EXPECT_EQ(r.RegExpWordNotFound, "usuario");
  EXPECT_EQ(r.RegExpFind, R"(segundos  (\S[\d\D]*))");
  // The pattern contains an accented letter, so it is compared in CP-1252.
  EXPECT_EQ(r.RegExpFindAlt, cp(R"(las siguientes respuestas:[\s]*([\S][\d\D]*)[\s]*Anímate)"));
  EXPECT_EQ(r.Cookie, "dcom=f1; vis_YYYYMMDD=1");
  EXPECT_EQ(r.RegExpRepeatSearch, "Usuario:  Clave:");
  const std::vector<clsClassTag> tags = {
      classRule("i0", "'", "<b>$1</b>"), classRule("i1bold", "'", "<b>$1</b>"),
      classRule("i1it", "'", R"(<font color="#3366FF"><i>$1</i></font>)"),
      classRule("i2it", "'", R"(<font color="#3366FF"><i>$1</i></font>)"),
      classRule("i3", "'", R"(<font color="#0000B0"><i>$1</i></font>)")};
  EXPECT_EQ(r.ClassTag, tags);

  // Each name sits in the page address: ESEN1's address ends with &diccionario=espeng&query=.
  const std::pair<const char *, const char *> dictionaries[] = {
      {"ESES2", "sinonim"}, {"ESEN1", "espeng"}, {"ESFR1", "espfra"},
      {"ESCA1", "espcat"},  {"ENES1", "engesp"}, {"FRES1", "fraesp"},
      {"CAES1", "catesp"},  {"ESDE1", "espale"}, {"DEES1", "aleesp"}};
  for (const auto &[key, name] : dictionaries) {
    EXPECT_TRUE(record(key).WebPage.ends_with(std::string("&diccionario=") + name + "&query="))
        << key;
    EXPECT_EQ(record(key).Cookie, r.Cookie) << key;
  }
  // The Vox/Klett records end with their own, wider pattern.
  EXPECT_EQ(record("ESDE1").RegExpFind, R"(segundos    (\S[\d\D]*))");
  EXPECT_EQ(record("DEES1").RegExpFind, R"(segundos    (\S[\d\D]*))");
  // ESEN1 keeps the two-space pattern of ESES1, unlike the two Vox/Klett records.
  EXPECT_EQ(record("ESEN1").RegExpFind, R"(segundos  (\S[\d\D]*))");
}

TEST(ShippedCatalogue, DudenRecordAsksTheEntryPage) {
  const clsWebPageOptions &r = record("DEDE1");
  expectTodaysRecord(r, "https://www.duden.de/rechtschreibung/", "/rechtschreibung/");
  EXPECT_EQ(r.UserAgent, BrowserAgent);
  // An unknown word answers 404 with a page of its own: no answer counts as not found.
  EXPECT_EQ(r.RegExpWordNotFound, R"(\A(?![\d\D]*\[\[/def\]\]))");
  // The designed style rules stay, after the crop.
  EXPECT_EQ(std::vector<clsClassTag>(r.ClassTag.begin() + 1, r.ClassTag.end()),
            (std::vector<clsClassTag>{
                classRule("quelle", "\"", "<SUB><i>$1</i></SUB><BR>"),
                classRule("beispiel", "\"", R"(<font color="#0000B0">$1</font>)"),
                classRule("gram", "\"", R"(<font color="#3366FF"><i>$1</i></font>)"),
                classRule("lem", "\"", R"(<font color="#666666">$1</font><b>)")}));
  // The parts it was a frame of are gone with the old site.
  for (const char *key : {"DEDE2", "DEDE3", "DEDE4"})
    EXPECT_TRUE(record(key).Unavailable) << key;
}

TEST(ShippedCatalogue, MerriamWebsterAsksTheDictionaryPage) {
  const clsWebPageOptions &r = record("ENEN2");
  expectTodaysRecord(r, "https://www.merriam-webster.com/dictionary/", "/dictionary/");
  EXPECT_EQ(r.UserAgent, BrowserAgent);
  // The spelling suggestions are marked by a rule of their own.
  EXPECT_EQ(r.RegExpWordNotFound, R"(\[\[suggestions\]\])");
  EXPECT_EQ(r.ClassTag.size(), 4u);
}

TEST(ShippedCatalogue, GarzantiRecordKeepsItsOwnRuleLast) {
  const clsWebPageOptions &r = record("ITIT1");
  EXPECT_TRUE(r.WebPage.ends_with("/interna_ita.html")) << r.WebPage;
  EXPECT_EQ(r.Post, "s_parola=");
  EXPECT_EQ(r.HRef, R"(interna_ita.html\?sinonimi=0&exact=true&parola=)");
  EXPECT_EQ(r.RegExpWordNotFound, "Lemma   Definizione in sintesi ");
  EXPECT_EQ(r.RegExpWordNotFound2, R"(La ricerca di \f non ha dato)");
  // The 27 spaces are built rather than typed, so their count stays visible.
  EXPECT_EQ(r.RegExpFind, R"(\s+(  Lemma \f[\d\D]*)\s+Digita la)" + std::string(27, ' ') +
                              "parola che cerchi o le sue prime lettere");
  // The login cookie is account data and is not shipped.
  EXPECT_EQ(r.Cookie, "");
  EXPECT_EQ(r.WebFrame, "");
  const std::vector<clsClassTag> tags = {
      {"", R"(<td class="left" align="right">Vedi</td>)", ""},
      {"",
       R"(<a href="/sinonimi_ita\.html\?sinonimo=[^&]+&exact=1" class="anchor-ita">Sinonimi e contrari</a><br>)",
       ""},
      classRule("left", "\"", R"(<font color="#3366FF"><b>$1</b></font>)"),
      {"", " ><b>", " >"},
      {"", "</b></a>", "</a>"},
      {"", R"(<sup>(\d+)</sup>)", " $1"},
      {"", R"("\?sinonimi=0&exact=true&parola=)",
       R"("interna_ita.html?sinonimi=0&exact=true&parola=)"}};
  EXPECT_EQ(r.ClassTag, tags);
  // ITIT3 has one rule fewer than ITIT1's seven.
  EXPECT_EQ(record("ITIT3").ClassTag.size(), 6u);
}

TEST(ShippedCatalogue, StoredSessionsAreNotShipped) {
  for (const char *key :
       {"ESES5", "ESEU1", "EUES1", "ITIT1", "ITIT3", "ENIT2", "ITEN2", "ITFR1", "FRIT1"})
    EXPECT_EQ(record(key).Cookie, "") << key;
}

TEST(LanguageList, NineLanguagesInPositionOrder) {
  const LanguageList &languages = shipped().Catalogue.Languages;
  // Each entry is a name, a key and a position; the names with accents go through cp.
  const std::vector<clsCategory> expected = {
      {cp("Español"), "ES", 0}, {"English", "EN", 1},    {cp("Français"), "FR", 2},
      {"Deutsch", "DE", 3},     {cp("Català"), "CA", 4}, {"Italiano", "IT", 5},
      {"Nederlands", "NE", 6},  {"Euskara", "EU", 7},    {cp("Português"), "PO", 8}};
  EXPECT_EQ(std::vector<clsCategory>(languages.begin(), languages.end()), expected);
  EXPECT_EQ(languages.find("IT")->Position, 5);
  EXPECT_EQ(languages.find("XX"), nullptr);

  // LanguageKeyAt returns "0" for any position outside 0 to 8, whether one past the end, negative
  // or far beyond.
  const std::pair<int, const char *> keys[] = {{0, "ES"}, {1, "EN"}, {8, "PO"},
                                               {9, "0"},  {-1, "0"}, {42, "0"}};
  for (const auto &[position, key] : keys)
    EXPECT_EQ(LanguageKeyAt(languages, position), key) << position;
}

TEST(LanguageIndexes, BasqueReachesOnlySpanish) {
  const CatalogueData &data = shipped().Catalogue;
  ASSERT_NE(data.DestinationsBySource.find("EU"), nullptr);
  // Basque has a single pair, Basque-Spanish, whose first code is 700 below.
  EXPECT_EQ(*data.DestinationsBySource.find("EU"), std::vector<std::string>{"ES"});
  // The pairs of the offline dictionaries alone come after the designed ones.
  EXPECT_EQ(*data.DestinationsBySource.find("ES"),
            (std::vector<std::string>{"ES", "EN", "FR", "DE", "CA", "IT", "EU", "PO"}));
  EXPECT_EQ(*data.DestinationsBySource.find("EN"),
            (std::vector<std::string>{"EN", "ES", "DE", "IT", "FR", "NE", "PO"}));
  EXPECT_EQ(*data.SourcesByDestination.find("ES"),
            (std::vector<std::string>{"ES", "EN", "FR", "DE", "CA", "IT", "EU", "NE", "PO"}));
  EXPECT_EQ(*data.SourcesByDestination.find("PO"),
            (std::vector<std::string>{"PO", "ES", "EN", "FR", "DE", "IT", "NE"}));
  // English-Catalan is not shipped; the user catalogue test adds it.
  EXPECT_FALSE(data.DestinationsBySource.contains("EN", "CA"));
  EXPECT_EQ(*data.SourcesByDestination.find("EU"), std::vector<std::string>{"ES"});
}

TEST(LanguageIndexes, DictionaryCodesFollowPositions) {
  const std::vector<std::int32_t> &codes = shipped().Catalogue.DictionaryCodes;
  // One code per dictionary (69 web, 38 offline and the StarDict one), then the end marker 999.
  ASSERT_EQ(codes.size(), 69u + 38u + 1u + 1u); // the Littré in StarDict, and the end marker
  // A code is source position × 100 + destination position × 10 + place in the pair − 1.
  // Spanish-Spanish has eight dictionaries with codes 0 to 7, so Spanish-English starts at 0 + 10
  // + 0 = 10.
  EXPECT_EQ(std::vector<std::int32_t>(codes.begin(), codes.begin() + 9),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 10}));
  EXPECT_EQ(codes.back(), 999);
  EXPECT_TRUE(std::is_sorted(codes.begin(), codes.end()));
  // Portuguese is position 8, so its own pair starts at 8 × 100 + 8 × 10 + 0 = 880.
  EXPECT_EQ(codes[codes.size() - 2], 880); // Portuguese-Portuguese, the last code

  const CatalogueData &data = shipped().Catalogue;
  EXPECT_TRUE(data.codeExists(0));
  // English is 1 and Spanish 0, so the fifth English-Spanish dictionary has 100 + 0 + 4 = 104.
  EXPECT_TRUE(data.codeExists(104)); // English-Spanish, fifth
  EXPECT_TRUE(data.codeExists(700)); // Basque-Spanish
  // 710 would be Basque-English, which has no pair.
  EXPECT_FALSE(data.codeExists(710));
  // 8 and 9 would be a ninth and a tenth Spanish-Spanish dictionary.
  EXPECT_FALSE(data.codeExists(8));
  EXPECT_FALSE(data.codeExists(9));
  // 999 is only the end marker, not a dictionary.
  EXPECT_FALSE(data.codeExists(999));
  EXPECT_FALSE(data.codeExists(-1));
}

TEST(LanguageIndexes, CodeLinesReadLikeThePicker) {
  const CatalogueData &data = shipped().Catalogue;
  const std::pair<int, const char *> lines[] = {
      {0, "000: Español-Español Vox Definiciones"},
      {10, "010: Español-English Vox"},
      {11, "011: Español-English WordReference"},
      {104, "104: English-Español Espasa Calpe"},
      {660, "660: Nederlands-Nederlands Van Dale Hedendaags Nederlands"},
      {880, "880: Português-Português Dicionário Priberam"},
      {9, ""},
      {999, ""}};
  // Each line is the zero-padded code, the two language names and the title. A code with no
  // dictionary gives an empty line, and NENE1's leading space does not double the separator.
  for (const auto &[code, line] : lines)
    EXPECT_EQ(DictionaryCodeLine(data.Languages, data.Dictionaries, code), cp(line)) << code;

  // Padded with zeros to three digits.
  EXPECT_EQ(FormatDictionaryCode(7), "007");
  EXPECT_EQ(FormatDictionaryCode(110), "110");
  // DictionaryIndex counts from zero while catalogue.record counts from one: 104 decodes to index
  // 4, the place of ENES5.
  const DecodedDictionaryCode decoded = DecodeDictionaryCode(data.Languages, 104);
  EXPECT_EQ(decoded.SourceKey, "EN");
  EXPECT_EQ(decoded.DestinationKey, "ES");
  EXPECT_EQ(decoded.DictionaryIndex, 4);
}
