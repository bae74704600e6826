// StarDict dictionaries found on the machine join the catalogue: their pair
// from the .ifo or the file name, the next key of the pair, and a message
// with the lines to add for one that cannot be placed.
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "catalogue/clsWebPageOptions.h"
#include "resources/EmbeddedResources.h"
#include "settings/StringTable.h"
#include "stardict/StarDictCatalogue.h"

namespace {

// Builds a found dictionary with only the file name, the .ifo's lang and its bookname set, so the
// pair and the title can come only from these three values.
FoundStarDict found(const std::string &name, const std::string &lang, const std::string &bookname) {
  FoundStarDict dictionary;
  dictionary.files.name = name;
  dictionary.info.lang = lang;
  dictionary.info.bookname = bookname;
  return dictionary;
}

} // namespace

TEST(StarDictCatalogue, TakesThePairFromLangOrTheFileName) {
  struct Case {
    const char *name;
    const char *lang;
    const char *fileName;
    const char *pair; // "" when none
  };
  const Case cases[] = {
      {"lang with two languages", "fr-fr", "x", "FRFR"},
      {"lang naming a language and its region", "en_US", "x", "ENEN"},
      {"lang of three-letter codes", "deu|eng", "x", "DEEN"},
      {"file name of three-letter codes", "", "eng-spa", "ENES"},
      {"file name of a locale", "", "fr_fr", "FRFR"},
      {"file name with more after the pair", "", "deu-eng-freedict", "DEEN"},
      {"FreeDict's own prefix", "", "freedict-ita-eng", "ITEN"},
      {"lang wins over the file name", "es-en", "eng-spa", "ESEN"},
      {"no codes", "", "XMLittre", ""},
      {"one code only", "", "fra-dictionary", ""},
      {"a language the catalogue lacks", "", "rus-eng", ""},
  };
  // Each case gets a fresh StarDictInfo with nothing but lang set, and streams its name so a
  // failing row says which case it is.
  for (const Case &c : cases) {
    StarDictInfo info;
    info.lang = c.lang;
    const auto pair = StarDictLanguagePair(info, c.fileName);
    // Joins the two keys of the pair so that "ENES" can be compared in one step; an empty optional
    // becomes the empty string, which the table uses for "no pair".
    EXPECT_EQ(pair ? pair->first + pair->second : std::string(), c.pair) << c.name;
  }
}

TEST(StarDictCatalogue, AddsRecordsAfterTheirPairAndListsTheOthers) {
  // Loads only the shipped string table and catalogue, with no user file, so the size of the ENES
  // list below is the shipped one.
  CatalogueLoad load = BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), nullptr, "");
  ASSERT_EQ(load.ShippedError, "");
  CatalogueData &data = load.Catalogue;
  // Counted before adding, so the test can check that the list grows by exactly one and that the
  // new record is last.
  const std::size_t enes = data.Dictionaries.find("ENES")->size();
  // Four cases in one call: eng-spa joins ENES, XMLittre matches a shipped record and is not added
  // again, mydict has no codes and stays unplaced, and nld-eng joins NEEN.
  const std::vector<UnplacedStarDict> unplaced = AddStarDictRecords(
      data, {found("eng-spa", "", "FreeDict English-Spanish"), found("XMLittre", "", "XMLittre"),
             found("mydict", "", "My dictionary"), found("nld-eng", "", "Dutch English")});
  // The Littré has its shipped record; the English-Spanish set goes after its pair's others.
  ASSERT_EQ(data.Dictionaries.find("ENES")->size(), enes + 1);
  const clsWebPageOptions &added = data.Dictionaries.find("ENES")->back();
  EXPECT_EQ(added.WebPage, "stardict:eng-spa");
  EXPECT_EQ(added.Title, "FreeDict English-Spanish");
  EXPECT_EQ(SourceKindOf(added), DictionarySourceKind::LocalDictd);
  EXPECT_EQ(LocalDatabaseOf(added), "stardict:eng-spa");
  // The new record sits at position enes, counted from zero, among the pair's records, and that
  // position forms the last part of the code checked here.
  EXPECT_TRUE(data.codeExists(100 + 10 * 0 + static_cast<int>(enes))); // English 1, Spanish 0
  // Gives null when NEEN is absent, so the assertion below fails the test instead of dereferencing
  // a missing list.
  const clsWebPageOptions *nlen =
      data.Dictionaries.find("NEEN") ? &data.Dictionaries.find("NEEN")->back() : nullptr;
  ASSERT_NE(nlen, nullptr);
  EXPECT_EQ(nlen->WebPage, "stardict:nld-eng");
  ASSERT_EQ(unplaced.size(), 1u);
  EXPECT_EQ(unplaced[0].name, "mydict");
  // The unplaced dictionary carries ready-made catalogue lines, with its address and its bookname
  // quoted, for the user to add by hand.
  EXPECT_NE(unplaced[0].catalogueLines.find("WebPage = \"stardict:mydict\""), std::string::npos);
  EXPECT_NE(unplaced[0].catalogueLines.find("Title = \"My dictionary\""), std::string::npos);
}
