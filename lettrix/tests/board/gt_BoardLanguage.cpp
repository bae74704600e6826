#include "board/BoardLanguage.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/clsBoard.h"

namespace {

using BoardCode::Language;

struct DictionaryCase {
  const char *name;
  const char *dictionary; // UTF-8, as the options hold it
  std::optional<Language> language;
};
const DictionaryCase kDictionaryCases[] = {
    {"English", "English", Language::English},
    {"Spanish", "Español", Language::Spanish},
    {"Italian", "Italiano", Language::Italian},
    {"LowerCase", "english", Language::English},
    {"UpperCaseWithTilde", "ESPAÑOL", Language::Spanish},
    {"MixedCase", "iTaLiAnO", Language::Italian},
    {"InAFolder", "/usr/share/lettrix/Español", Language::Spanish},
    {"OwnDictionary", "Français", std::nullopt},
    {"WithExtension", "English.lex", std::nullopt},
    {"FolderNamedLikeOne", "English/mine", std::nullopt},
    {"SpanishWithoutTilde", "Espanol", std::nullopt},
    {"Empty", "", std::nullopt},
};

class DictionaryLanguage : public testing::TestWithParam<DictionaryCase> {};

struct GameCase {
  const char *name;
  const char *dictionary;
  std::int32_t cubes;
  Language language;
};
const GameCase kGameCases[] = {
    {"ShippedDictionaryOverCubes", "Italiano", clsBoard::kLayoutSpanish, Language::Italian},
    {"OwnDictionaryEnglishCubes", "Mine", clsBoard::kLayoutEnglish, Language::English},
    {"OwnDictionaryItalianCubes", "Mine", clsBoard::kLayoutItalian, Language::Italian},
    {"OwnDictionarySpanishCubes", "Mine", clsBoard::kLayoutSpanish, Language::Spanish},
    {"OwnDictionaryCustomCubes", "Mine", clsBoard::kLayoutCustom, Language::English},
    {"OwnDictionaryUnknownCubes", "Mine", 42, Language::English},
    {"NoDictionarySpanishCubes", "", clsBoard::kLayoutSpanish, Language::Spanish},
};

class GameLanguage : public testing::TestWithParam<GameCase> {};

} // namespace

// A shipped dictionary is known by its base name whatever the case of its
// letters (Ñ and ñ alike) and the folder before it; any other is one's own.
TEST_P(DictionaryLanguage, FromTheDictionarysName) {
  EXPECT_EQ(BoardLanguage::OfDictionary(GetParam().dictionary), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Names, DictionaryLanguage, testing::ValuesIn(kDictionaryCases),
                         [](const auto &info) { return std::string(info.param.name); });

// The dictionary decides when it is a shipped one; otherwise the cubes do,
// and cubes of no language count as English.
TEST_P(GameLanguage, FromTheDictionaryElseTheCubes) {
  EXPECT_EQ(BoardLanguage::OfGame(GetParam().dictionary, GetParam().cubes), GetParam().language);
}

INSTANTIATE_TEST_SUITE_P(Games, GameLanguage, testing::ValuesIn(kGameCases),
                         [](const auto &info) { return std::string(info.param.name); });

// Every language a code can name has one shipped dictionary, and its name
// leads back to the language.
TEST(ShippedDictionaries, EveryLanguageRoundTrips) {
  for (const Language language : {Language::English, Language::Spanish, Language::Italian}) {
    const std::string name = BoardLanguage::DictionaryOf(language);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(BoardLanguage::OfDictionary(name), language) << name;
  }
  EXPECT_EQ(BoardLanguage::ShippedDictionaries().size(), 3U);
  EXPECT_EQ(BoardLanguage::DictionaryOf(Language::Spanish), "Español");
}
