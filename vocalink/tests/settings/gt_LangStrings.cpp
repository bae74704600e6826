// The interface string table and the text loader of the lookup tool.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/Cp1252.h"
#include "dictd/DictEntry.h"
#include "http/ProxyAddress.h"
#include "lookup/session/LookupSession.h"
#include "processing/DictAnswerText.h"
#include "resources/EmbeddedResources.h"
#include "settings/LangStrings.h"
#include "settings/StringTable.h"

namespace {

// Test texts are written in UTF-8 and converted to code page 1252, the encoding the string table
// returns.
std::string cp(const char *utf8) {
  return cp1252::fromUtf8(utf8);
}

// Restores the program-wide language after each test.
class LangStrings : public ::testing::Test {
protected:
  // LangOffset and InterfaceLanguageCode are program-wide, so a test that changed them would
  // otherwise set the language of the tests after it.
  void TearDown() override {
    LangOffset = -1;
    InterfaceLanguageCode.clear();
  }
};

} // namespace

TEST_F(LangStrings, ShippedTableHasEveryTextInEveryLanguage) {
  // Parsing the shipped text directly gives a readable error if it is damaged; the later checks
  // use the table the program itself loads.
  const StringTable::ParseResult parsed = StringTable::parse(ShippedStringTableText());
  ASSERT_TRUE(std::holds_alternative<StringTable>(parsed))
      << QuotedIni::describe(std::get<QuotedIni::Error>(parsed));
  const StringTable &table = ShippedStringTable();
  // Offsets 0, 1000 and 2000 are the Spanish, English and Catalan blocks, as the language-choice
  // test shows; each text is stored at its base id plus the offset.
  for (int offset : {0, 1000, 2000}) {
    for (int id = 500; id <= 617; ++id) {
      // not used by any window
      if (id == 540 || id == 525 || (id > 574 && id < 580) || (id > 589 && id < 610))
        continue;
      // text returns null for an id that is not in the table.
      const std::string *text = table.text(id + offset);
      ASSERT_NE(text, nullptr) << id + offset;
      EXPECT_FALSE(text->empty()) << id + offset;
    }
  }
  // The language list exists once, under its own ids.
  EXPECT_EQ(*table.text(101), cp("Español"));
  EXPECT_EQ(*table.text(126), "English");
  EXPECT_EQ(*table.text(128), "1");
  EXPECT_EQ(*table.text(146), "-");
  // 1101 is absent: list ids are stored once under their own number and are not repeated at a
  // language's offset.
  EXPECT_EQ(table.text(1101), nullptr);
}

TEST_F(LangStrings, LoadsTheTextOfTheChosenLanguage) {
  struct Case {
    int offset;
    int id;
    const char *text;
  };
  const Case cases[] = {
      {0, 561, "No se encontraron diccionarios para la combinación seleccionada"},
      {1000, 561, "No dictionaries were found with the selected combination"},
      {2000, 561, "No s'han trobat diccionaris per a la combinació seleccionada"},
      {0, 504, "Cambio Rápido"},
      {1000, 504, "Quick Switch..."},
      {2000, 514, "Cancel.lar"},
      {1000, 541, "&Next"},
      {1000, 563, "Connection error. The dictionary is not accessible"},
      {2000, 557, "Ha ocurregut un error."},
      {1000, 525, ""},
  };
  // LoadLangString reads base id plus LangOffset; an id with no text, such as 525, gives an empty
  // string rather than an error.
  for (const Case &c : cases) {
    LangOffset = c.offset;
    EXPECT_EQ(LoadLangString(c.id), cp(c.text)) << c.offset + c.id;
  }
}

TEST_F(LangStrings, FillsPlaceholders) {
  // Each pair names a placeholder and the value that replaces it.
  const LangPairs word = {{"%1", " 'casa'"}};
  LangOffset = 1000;
  EXPECT_EQ(LoadLangString(520, word), "Find 'casa'");
  EXPECT_EQ(LoadLangString(550, {{"%1", "www.example.org"}}), "Connecting to www.example.org");
  LangOffset = 0;
  EXPECT_EQ(LoadLangString(520, word), "Buscar 'casa' en el diccionario");
  EXPECT_EQ(LoadLangString(558, {{"%1", "10061"}}), cp("Número de Error: 10061"));
  LangOffset = 2000;
  EXPECT_EQ(LoadLangString(521, {{"%1", "Ada, 2026"}}), "Autor: Ada, 2026");
  // Pairs apply in order, each over the text the previous one left.
  EXPECT_EQ(LoadLangString(521, {{"%1", "%2"}, {"%2", "x"}}), "Autor: x");
  // A replacement that contains the text it replaces is not scanned again.
  EXPECT_EQ(ReplaceAll("a%1b%1", "%1", "%1%1"), "a%1%1b%1%1");
  EXPECT_EQ(ReplaceAll("abc", "", "x"), "abc");
}

TEST_F(LangStrings, RegularExpressionHelpHasFifteenRows) {
  for (int offset : {0, 1000, 2000}) {
    LangOffset = offset;
    const std::string help = LoadLangString(511);
    // Rows of the help text are separated by '#', so 14 separators and none at the end make 15
    // rows.
    EXPECT_EQ(std::count(help.begin(), help.end(), '#'), 14) << offset;
    EXPECT_NE(help.back(), '#');
  }
  LangOffset = 1000;
  EXPECT_TRUE(LoadLangString(511).starts_with("^  Beginning of line   $  End of line#*  Zero"));
  EXPECT_TRUE(
      LoadLangString(511).ends_with("#\\n Octal escape value   \\xn Hexadecimal escape value"));
}

TEST_F(LangStrings, ChoiceOfLanguage) {
  struct Case {
    const char *choice;
    int offset;
    const char *code;
  };
  // A choice is a language code in any letter case, or a number string that picks as the integer
  // overload does. Unknown codes, the empty string and whole language names fall back to Spanish
  // at offset 0.
  const Case cases[] = {{"es", 0, "es"},    {"en", 1000, "en"}, {"ca", 2000, "ca"},
                        {"CA", 2000, "ca"}, {"En", 1000, "en"}, {"xx", 0, "es"},
                        {"", 0, "es"},      {"1", 1000, "en"},  {"catalan", 0, "es"}};
  for (const Case &c : cases) {
    const InterfaceLanguage language = ResolveInterfaceLanguage(std::string_view(c.choice));
    EXPECT_EQ(language.offset, c.offset) << c.choice;
    EXPECT_EQ(language.code, c.code) << c.choice;
  }
  // The integer overload takes list index 0, 1 or 2; any other index, such as 7, falls back to
  // Spanish.
  EXPECT_EQ(ResolveInterfaceLanguage(0).code, "es");
  EXPECT_EQ(ResolveInterfaceLanguage(1).offset, 1000);
  EXPECT_EQ(ResolveInterfaceLanguage(2).code, "ca");
  EXPECT_EQ(ResolveInterfaceLanguage(7).code, "es");
}

TEST_F(LangStrings, DamagedTablesAreRejected) {
  struct Case {
    const char *name;
    const char *text;
  };
  // Each text breaks one rule of the format. Entries must follow a block header, the block must be
  // a known one, and the id must be a number that fits the block. The text must be quoted, and no
  // id may appear twice, across blocks too for list ids.
  const Case cases[] = {
      {"text before a block", "500 = \"x\"\n"},
      {"unknown block", "[fr]\n500 = \"x\"\n"},
      {"id not a number", "[es]\nfive = \"x\"\n"},
      {"id out of range", "[es]\n1500 = \"x\"\n"},
      {"unquoted text", "[es]\n500 = x\n"},
      {"id twice", "[es]\n500 = \"x\"\n500 = \"y\"\n"},
      {"list id twice", "[list]\n101 = \"x\"\n[es]\n101 = \"y\"\n"},
  };
  for (const Case &c : cases)
    EXPECT_TRUE(std::holds_alternative<QuotedIni::Error>(StringTable::parse(c.text))) << c.name;

  // Only the outer quotes are removed, so the spaces inside them and the inner quotes stay. The en
  // block's entry 500 is stored at 1500.
  const StringTable::ParseResult ok = StringTable::parse("[en]\n500 = \" Look \"Up\" \"\n");
  ASSERT_TRUE(std::holds_alternative<StringTable>(ok));
  EXPECT_EQ(*std::get<StringTable>(ok).text(1500), " Look \"Up\" ");
}

// The notices of a cut answer and the refusal of a proxy setting are told in the interface
// language, as the texts around them are.
TEST_F(LangStrings, NoticesAndProxyRefusalsSpeakTheInterfaceLanguage) {
  struct Case {
    int offset;
    const char *cut;   // part of the notice under a cut answer
    const char *proxy; // the whole refusal of "127.0.0.1:abc", UTF-8
  };
  const Case cases[] = {
      {0, "el resto se ha cortado",
       "El ajuste de proxy '127.0.0.1:abc' no se puede usar: el puerto no es un n\u00famero del 1 "
       "al 65535"},
      {1000, "the rest of it was cut off",
       "The proxy setting '127.0.0.1:abc' is not usable: the port is not a number from 1 to 65535"},
      {2000, "la resta s'ha tallat",
       "L'opci\u00f3 de servidor intermediari '127.0.0.1:abc' no es pot fer servir: el port no "
       "\u00e9s un n\u00famero de l'1 al 65535"},
  };
  DictAnswer answer;
  answer.definitions.push_back({"word", "wn", "WordNet", "word\n  a unit of language\n"});
  // A cut answer makes DictAnswerOutcome add the notice, worded from the string-table texts for
  // the current LangOffset.
  answer.cut = true;
  for (const Case &c : cases) {
    LangOffset = c.offset;
    // A fresh page state each round keeps one language's outcome from affecting the next.
    clsPageState state;
    const PageOutcome outcome =
        DictAnswerOutcome(state, answer, "word", LookupTexts::FromStringTable().Process);
    EXPECT_NE(outcome.Definition.Text.find(c.cut), std::string::npos)
        << c.offset << ": " << outcome.Definition.Text;
    // The refusal is compared whole, in UTF-8, for each language: a port that is not a number is
    // rejected, with the setting quoted in the message.
    EXPECT_EQ(ParseProxyAddress("127.0.0.1:abc").Problem, c.proxy);
    // A setting written in UTF-8 stays as it was written.
    EXPECT_NE(ParseProxyAddress("pr\u00f6xy:0").Problem.find("'pr\u00f6xy:0'"), std::string::npos);
  }
}
