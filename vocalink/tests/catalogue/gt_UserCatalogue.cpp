// The user's own catalogue file: it repairs or adds dictionaries by key, and
// a damaged file is reported once and changes nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>

#include "catalogue/Catalogue.h"
#include "resources/EmbeddedResources.h"
#include "settings/StringTable.h"

// Short names in failure messages instead of byte dumps.
void PrintTo(const clsWebPageOptions &record, std::ostream *os) {
  *os << record.Key;
}

namespace {

// The file name appears only in messages; DamagedFileIsReportedAndIgnored expects it in every
// error.
CatalogueLoad withUserFile(const std::string &text) {
  return BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), &text, "catalogue.ini");
}

// The catalogue with no user file (null text), built once as the reference for what a rejected
// file must leave behind.
const CatalogueData &shippedOnly() {
  static const CatalogueLoad load =
      BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), nullptr, "");
  return load.Catalogue;
}

void expectSameAsShipped(const CatalogueData &data) {
  // Asserted first so the loop below never indexes past the reference's pairs.
  ASSERT_EQ(data.Dictionaries.pairCount(), shippedOnly().Dictionaries.pairCount());
  for (std::size_t i = 0; i < data.Dictionaries.pairs().size(); ++i) {
    EXPECT_EQ(data.Dictionaries.pairs()[i].Key, shippedOnly().Dictionaries.pairs()[i].Key);
    EXPECT_EQ(data.Dictionaries.pairs()[i].Records, shippedOnly().Dictionaries.pairs()[i].Records);
  }
  EXPECT_EQ(data.DictionaryCodes, shippedOnly().DictionaryCodes);
}

class TempFolder {
public:
  TempFolder() {
    // The seed and the test name keep the folders of different tests and runs apart, and
    // remove_all clears whatever an interrupted run left.
    m_path =
        std::filesystem::temp_directory_path() /
        ("vocalink-usercat-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() { std::filesystem::remove_all(m_path); }
  std::string write(const std::string &name, const std::string &bytes) const {
    const std::filesystem::path file = m_path / name;
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete when its path is returned.
    std::ofstream(file, std::ios::binary) << bytes;
    return file.string();
  }
  std::filesystem::path path() const { return m_path; }

private:
  std::filesystem::path m_path;
};

} // namespace

TEST(UserCatalogue, ReplacesRecordsInPlaceAndAddsNewOnes) {
  const CatalogueLoad load = withUserFile(R"(# repaired after the site moved
[group MyRules]
RegExpFind = "<div id="entry">([\d\D]*?)</div>"
ClassTag.ClassName = "sense"
ClassTag.RegExpFind = "<([^>< ]*)[^><]*class="sense"[^>]*>"
ClassTag.RegExpRep = "<b>$1</b>"

[ESEN2]
WebPage = "https://www.example.org/es-en/"
Title = "WordReference"
Apply = StyleRulesWordReference
Apply = MyRules
LowerCase = True

[ENCA1]
WebPage = "www.example.org/en-ca?w="
Title = "Example English-Catalan"
)");
  ASSERT_EQ(load.UserFileError, "");
  ASSERT_TRUE(load.UserFileApplied);
  const CatalogueData &data = load.Catalogue;

  // The replaced ESEN2 keeps its place, position 2 in ESEN.
  const clsWebPageOptions *esen2 = data.Dictionaries.record("ESEN", 2);
  ASSERT_NE(esen2, nullptr);
  EXPECT_EQ(esen2->Key, "ESEN2");
  EXPECT_EQ(esen2->WebPage, "https://www.example.org/es-en/");
  EXPECT_EQ(esen2->RegExpFind, R"(<div id="entry">([\d\D]*?)</div>)");
  EXPECT_TRUE(esen2->LowerCase);
  // The whole record is replaced: nothing of the shipped one is left over.
  EXPECT_EQ(esen2->RegExpWordNotFound, "");
  // Seven rules come from StyleRulesWordReference, then MyRules adds one; the shipped ESEN2 had
  // five.
  ASSERT_EQ(esen2->ClassTag.size(), 8u); // the shared seven, then the user's own
  EXPECT_EQ(esen2->ClassTag.back().ClassName, "sense");
  EXPECT_EQ(data.Dictionaries.record("ESEN", 1)->Title, "Vox");
  // Replacing in place leaves the pair at six records.
  EXPECT_EQ(data.Dictionaries.find("ESEN")->size(), 6u);

  // The new ENCA pair is appended after the 50 shipped ones.
  EXPECT_EQ(data.Dictionaries.pairCount(), 51u);
  EXPECT_EQ(data.Dictionaries.pairs().back().Key, "ENCA");
  EXPECT_EQ(data.Dictionaries.dictionaryCount(), 109u); // one more than shipped
  EXPECT_TRUE(data.DestinationsBySource.contains("EN", "CA"));
  EXPECT_TRUE(data.SourcesByDestination.contains("CA", "EN"));
  // English is 1 and Catalan 4, so the pair's first dictionary has 100 + 40 + 0 = 140.
  EXPECT_TRUE(data.codeExists(140));
  EXPECT_EQ(data.DictionaryCodes.back(), 999);
}

TEST(UserCatalogue, GroupOfTheUserShadowsTheShippedOne) {
  const CatalogueLoad load = withUserFile(R"(
[group StyleRulesVox]
Cookie = "fresh"

[ESES1]
Title = "Vox Definiciones"
Apply = StyleRulesVox
)");
  ASSERT_EQ(load.UserFileError, "");
  // The user's group of the same name is the one the user's own record applies.
  EXPECT_EQ(load.Catalogue.Dictionaries.findKey("ESES1")->Cookie, "fresh");
  // Shipped records keep the shipped group.
  EXPECT_EQ(load.Catalogue.Dictionaries.findKey("ESES2")->Cookie, "dcom=f1; vis_YYYYMMDD=1");
}

// A user catalogue of `groups` groups where each applies the next one
// `times` times, and a record that applies the first.
std::string chainedGroups(int groups, int times) {
  std::string text;
  for (int g = 0; g < groups; ++g) {
    text += "[group G" + std::to_string(g) + "]\n";
    if (g + 1 == groups)
      text += "Title = \"x\"\n";
    else
      for (int t = 0; t < times; ++t)
        text += "Apply = G" + std::to_string(g + 1) + "\n";
  }
  return text + "[ESEN2]\nApply = G0\n";
}

TEST(UserCatalogue, DamagedFileIsReportedAndIgnored) {
  struct Case {
    const char *name;
    std::string text;
    const char *mentions;
  };
  // Each case pairs a file with words its error must contain. The binary junk is built with an
  // explicit length because its first byte is NUL, where the const char* constructor would stop.
  const Case cases[] = {
      {"unknown field", "[ESEN2]\nWebPag = \"x\"\n", "line 2"},
      {"missing closing quote", "[ESEN2]\nWebPage = \"www.example.org\n", "line 2"},
      {"unquoted text", "[ESEN2]\nTitle = Vox\n", "line 2"},
      {"bad flag", "[ESEN2]\nLowerCase = yes\n", "line 2"},
      {"bad key", "[ESX1]\nTitle = \"x\"\n", "line 1"},
      {"header without bracket", "[ESEN2\n", "line 1"},
      {"line before any section", "Title = \"x\"\n", "line 1"},
      {"unknown group", "\n\n[ESEN2]\nApply = NoSuchRules\n", "line 4"},
      {"tag rule without a tag", "[ESEN2]\nClassTag.RegExpRep = \"<b>$1</b>\"\n", "line 2"},
      {"record twice", "[ESEN2]\n[ESEN2]\n", "line 2"},
      {"unknown language", "[XXES1]\nTitle = \"x\"\n", "XX"},
      {"pair beyond ten", "[ESES9]\n[ESES0]\n[ESES3]\n[ESESX]\n", "line 4"},
      {"not UTF-8", "[ESEN2]\nTitle = \"Espa\xF1ol\"\n", "UTF-8"},
      {"groups in a circle", "[group A]\nApply = B\n[group B]\nApply = A\n[ESEN2]\nApply = A\n",
       "circle"},
      {"binary junk", std::string("\x00\x01\x02[\xFF", 5), "line"},
      // Nesting stays shallow, but each group applies the next twenty times:
      // 20^7 applications if nothing stops it.
      {"groups that multiply their work", chainedGroups(8, 20), "line 151: the groups applied"},
      // Every pattern is compiled when the file loads.
      {"unclosed group", "[ESEN2]\nRegExpFind = \"(unclosed\"\n",
       "line 2: the pattern of RegExpFind is not valid"},
      {"bad not-found pattern around the word",
       "[ESEN2]\nRegExpWordNotFound2 = \"La ricerca di \\f non ha dato [\"\n",
       "line 2: the pattern of RegExpWordNotFound2"},
      {"bad first not-found pattern", "[ESEN2]\nRegExpWordNotFound = \"a**\"\n",
       "line 2: the pattern of RegExpWordNotFound"},
      {"bad alternatives pattern", "[ESEN2]\nRegExpFindAlt = \"See Also:(\"\n",
       "line 2: the pattern of RegExpFindAlt"},
      {"bad second alternatives pattern", "[ESEN2]\nRegExpFindAlt2 = \"x{2,1}\"\n",
       "line 2: the pattern of RegExpFindAlt2"},
      {"bad repeat pattern", "[ESEN2]\nRegExpRepeatSearch = \"Usuario:)\"\n",
       "line 2: the pattern of RegExpRepeatSearch"},
      {"bad class rule",
       "[ESEN2]\nClassTag.ClassName = \"x\"\n"
       "ClassTag.RegExpFind = \"<([^>< ]*[^><]*class='x'[^>]*>\"\n"
       "ClassTag.RegExpRep = \"<b>$1</b>\"\n",
       "line 3: the pattern of ClassTag.RegExpFind"},
      {"bad pattern in a group of the file",
       "[group Mine]\nRegExpFind = \"[a-\"\n\n[ESEN2]\nApply = Mine\n", "line 2"},
      {"bad link prefix", "[ESEN2]\nHRef = \"define.asp\\?key=(\"\n",
       "line 2: the pattern of HRef"},
      {"bad option list", "[ENEN2]\nOptionList = \"<input value=[\"\nHRef = \"x?w=\\f\"\n",
       "line 2: the pattern of OptionList"},
  };
  // Every damaged file must be rejected whole, be named in the message, and leave the shipped
  // catalogue untouched.
  for (const Case &c : cases) {
    const CatalogueLoad load = withUserFile(c.text);
    EXPECT_FALSE(load.UserFileApplied) << c.name;
    EXPECT_NE(load.UserFileError.find("catalogue.ini"), std::string::npos) << c.name;
    EXPECT_NE(load.UserFileError.find(c.mentions), std::string::npos)
        << c.name << ": " << load.UserFileError;
    EXPECT_EQ(load.ShippedError, "") << c.name;
    expectSameAsShipped(load.Catalogue);
  }
}

TEST(UserCatalogue, SoundPatternsPass) {
  // The whole shipped catalogue, copied as the README suggests, and patterns that use the
  // word placeholder where a pattern may hold it.
  const std::string shipped(ShippedCatalogueText());
  // The shipped text itself, loaded as a user file, must pass.
  CatalogueLoad load = withUserFile(shipped);
  EXPECT_EQ(load.UserFileError, "");
  EXPECT_TRUE(load.UserFileApplied);
  // \f, the word placeholder, is accepted inside the RegExpFind and RegExpWordNotFound patterns.
  load = withUserFile("[ESEN2]\nRegExpFind = \"(\\f [\\d\\D]+)\\(c\\)\"\n"
                      "RegExpWordNotFound = \"[\\f]\\f{2}\"\n"
                      "HRef = \"translation.asp\\?spen=\"\n");
  EXPECT_EQ(load.UserFileError, "");
  // An option list's HRef is an address with the word in it, not a pattern.
  load = withUserFile("[ENEN2]\nOptionList = \"<input value=\"\nHRef = \"x?list=(\\f\"\n");
  EXPECT_EQ(load.UserFileError, "");
}

TEST(UserCatalogue, ReadFromItsFile) {
  TempFolder folder;
  const std::string good = folder.write("catalogue.ini", "[ESES3]\nTitle = \"Santillana\"\n"
                                                         "WebPage = \"www.example.org/?q=\"\n");
  const CatalogueLoad load = LoadCatalogue(good);
  EXPECT_EQ(load.UserFileError, "");
  EXPECT_TRUE(load.UserFileApplied);
  EXPECT_EQ(load.Catalogue.Dictionaries.findKey("ESES3")->WebPage, "www.example.org/?q=");

  // A missing file is not an error; nothing is applied.
  const std::string missing = (folder.path() / "none.ini").string();
  const CatalogueLoad none = LoadCatalogue(missing);
  EXPECT_EQ(none.UserFileError, "");
  EXPECT_FALSE(none.UserFileApplied);
  expectSameAsShipped(none.Catalogue);

  const std::string damaged = folder.write("damaged.ini", "[ESES3\n");
  const CatalogueLoad bad = LoadCatalogue(damaged);
  // The message names the full path given, not just the file's name.
  EXPECT_NE(bad.UserFileError.find(damaged), std::string::npos) << bad.UserFileError;
  expectSameAsShipped(bad.Catalogue);

  // A folder where the file should be cannot be read as one.
  std::filesystem::create_directories(folder.path() / "folder.ini");
  const CatalogueLoad unreadable = LoadCatalogue((folder.path() / "folder.ini").string());
  EXPECT_NE(unreadable.UserFileError, "");
  expectSameAsShipped(unreadable.Catalogue);
}

TEST(UserCatalogue, AcceptsAByteOrderMarkAndWindowsLineEnds) {
  // A leading UTF-8 byte order mark and CR LF line ends are accepted. A doubled quote inside
  // quotes stands for one, so the title reads Santillana followed by a space and one quote.
  const CatalogueLoad load = withUserFile("\xEF\xBB\xBF# edited on another system\r\n"
                                          "[ESES3]\r\n"
                                          "Title = \"Santillana \"\"\r\n"
                                          "LowerCase = true\r\n");
  ASSERT_EQ(load.UserFileError, "");
  const clsWebPageOptions *r = load.Catalogue.Dictionaries.findKey("ESES3");
  EXPECT_EQ(r->Title, "Santillana \"");
  EXPECT_TRUE(r->LowerCase);
}

// The README's example section loads as it stands, and a fault inside a
// section names the section as well as the line.
TEST(UserCatalogue, TheReadmeExampleLoadsAndFaultsNameTheirSection) {
  // TEST_DATA_DIR is vocalink/tests/catalogue/data (which need not exist).
  const std::filesystem::path root =
      std::filesystem::path(TEST_DATA_DIR).parent_path().parent_path().parent_path().parent_path();
  // Four parents up from the data folder is the folder that holds vocalink, where README.md is
  // read.
  std::ifstream readme(root / "README.md");
  ASSERT_TRUE(readme.good());
  const std::string text((std::istreambuf_iterator<char>(readme)),
                         std::istreambuf_iterator<char>());
  // The indented block that starts with the section's header.
  const auto exampleOf = [&text](const std::string &header) {
    std::string example;
    // A header that is not found gives npos and an empty example, which the ASSERT_NE calls catch.
    const std::size_t start = text.find("    " + header + "\n");
    // Collects the following lines while they start with four spaces, dropping that indent; the
    // first line without it ends the block.
    for (std::size_t at = start;
         at != std::string::npos && at < text.size() && text.compare(at, 4, "    ") == 0;) {
      const std::size_t end = text.find('\n', at);
      example += text.substr(at + 4, end - at - 4) + "\n";
      at = end + 1;
    }
    return example;
  };
  const std::string example = exampleOf("[ENDE4]");
  ASSERT_NE(example, "");
  const CatalogueLoad load = withUserFile(example);
  EXPECT_EQ(load.UserFileError, "");
  EXPECT_TRUE(load.UserFileApplied);
  const clsWebPageOptions *record = load.Catalogue.Dictionaries.findKey("ENDE4");
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->WebPage, "dictd:freedict-eng-deu");
  // The codes the README gives its two examples.
  EXPECT_EQ(DictionaryCodeLine(load.Catalogue.Languages, load.Catalogue.Dictionaries, 133),
            "133: English-Deutsch FreeDict English-German");
  const std::string fullPair = exampleOf("[ENEN10]");
  ASSERT_NE(fullPair, "");
  const CatalogueLoad enen = withUserFile(fullPair);
  EXPECT_EQ(enen.UserFileError, "");
  // English-English ships nine records, so a tenth takes 110 + 9 = 119.
  EXPECT_EQ(DictionaryCodeLine(enen.Catalogue.Languages, enen.Catalogue.Dictionaries, 119),
            "119: English-English Jargon File");

  const struct {
    const char *name;
    std::string text;
    const char *mentions;
  } faults[] = {
      {"key with three digits", "[ENDE4]\nTitle = \"x\"\n\n[ENEN100]\nTitle = \"y\"\n",
       "line 4: [ENEN100] is not a dictionary key"},
      {"unknown field", "[ENDE4]\nTitle = \"x\"\n\n[ENDE5]\nTitel = \"y\"\n",
       "line 5: unknown field \"Titel\" (in [ENDE5])"},
      {"bad pattern", "[ENDE5]\nRegExpFind = \"(\"\n", "(in [ENDE5])"},
  };
  // The one key English-English leaves free.
  EXPECT_EQ(withUserFile("[ENEN0]\nWebPage = \"dictd:mine\"\nTitle = \"Mine\"\n").UserFileError,
            "");
  // Each fault message must name the section as well as the line.
  for (const auto &c : faults) {
    const CatalogueLoad bad = withUserFile(c.text);
    EXPECT_NE(bad.UserFileError.find(c.mentions), std::string::npos)
        << c.name << ": " << bad.UserFileError;
  }
}

// A pair whose one-digit keys are all taken (English-English ships ENEN1 to
// ENEN9) takes a dictionary under a two-digit key. Its code is still three
// digits: the last one is its place in the pair, which holds ten at most.
TEST(UserCatalogue, AFullPairTakesATwoDigitKey) {
  const std::string mine = "WebPage = \"dictd:mine\"\nTitle = \"Mine\"\n";
  // Keys 10 to 99 and 0 are accepted. A leading zero, three digits, a letter or a three-letter
  // pair are refused on the header's line.
  const struct {
    const char *key;
    const char *refusal; // empty: accepted
  } keys[] = {
      {"ENEN10", ""},
      {"ENEN99", ""},
      {"ENEN0", ""},
      {"ENEN01", "[ENEN01] is not a dictionary key"},
      {"ENEN00", "[ENEN00] is not a dictionary key"},
      {"ENEN100", "[ENEN100] is not a dictionary key"},
      {"ENEN1A", "[ENEN1A] is not a dictionary key"},
      {"ENE10", "[ENE10] is not a dictionary key"},
  };
  for (const auto &k : keys) {
    const CatalogueLoad load = withUserFile("[" + std::string(k.key) + "]\n" + mine);
    if (*k.refusal) {
      EXPECT_NE(load.UserFileError.find(std::string("line 1: ") + k.refusal), std::string::npos)
          << k.key << ": " << load.UserFileError;
      EXPECT_FALSE(load.UserFileApplied) << k.key;
      continue;
    }
    ASSERT_EQ(load.UserFileError, "") << k.key;
    const CatalogueData &data = load.Catalogue;
    const std::vector<clsWebPageOptions> &enen = *data.Dictionaries.find("ENEN");
    ASSERT_EQ(enen.size(), shippedOnly().Dictionaries.find("ENEN")->size() + 1) << k.key;
    EXPECT_EQ(enen.back().Key, k.key);
    // Whatever the key's digits, the new record is the tenth in ENEN, so its code is 110 + 10 − 1
    // = 119.
    const std::int32_t code = 110 + static_cast<std::int32_t>(enen.size()) - 1;
    EXPECT_EQ(code, 119);
    EXPECT_TRUE(data.codeExists(code)) << k.key;
    EXPECT_EQ(DictionaryCodeLine(data.Languages, data.Dictionaries, code),
              "119: English-English Mine");
    const DecodedDictionaryCode decoded = DecodeDictionaryCode(data.Languages, code);
    // DictionaryIndex counts from zero and record from one, hence the + 1.
    EXPECT_EQ(data.Dictionaries.record(decoded.SourceKey + decoded.DestinationKey,
                                       decoded.DictionaryIndex + 1),
              data.Dictionaries.findKey(k.key));
    // The other codes stay as they were.
    std::vector<std::int32_t> others = data.DictionaryCodes;
    // Only the new code is added, so removing it must give back the shipped list.
    others.erase(std::find(others.begin(), others.end(), code));
    EXPECT_EQ(others, shippedOnly().DictionaryCodes) << k.key;
  }

  // A tenth dictionary fills the pair: an eleventh would have no code.
  const CatalogueLoad full = withUserFile("[ENEN10]\n" + mine + "\n[ENEN11]\n" + mine);
  EXPECT_FALSE(full.UserFileApplied);
  EXPECT_NE(full.UserFileError.find("pair ENEN would have more than ten dictionaries"),
            std::string::npos)
      << full.UserFileError;
  expectSameAsShipped(full.Catalogue);
  // Taking the place of a shipped one still works in a full pair.
  const CatalogueLoad replaced = withUserFile("[ENEN10]\n" + mine + "\n[ENEN5]\n" + mine);
  EXPECT_EQ(replaced.UserFileError, "");
  EXPECT_EQ(replaced.Catalogue.Dictionaries.record("ENEN", 5)->WebPage, "dictd:mine");
  // record() goes by position, so the tenth place holds ENEN10 whatever the number in its key.
  EXPECT_EQ(replaced.Catalogue.Dictionaries.record("ENEN", 10)->Key, "ENEN10");
}
