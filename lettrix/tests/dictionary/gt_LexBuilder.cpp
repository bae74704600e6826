/*
 * Checks the dictionary tooling on small inputs. It covers the collation that orders and matches
 * words, how one raw list line becomes an entry for a language, and how BuildLex writes a .lex
 * file and CheckLex reports every line that breaks the file rules. Expected texts are written in
 * UTF-8 and passed through cp(), because the builder's output and the collation's inputs are
 * compared as CP1252 bytes. The last test reads the dictionaries the build places in TEST_BIN_DIR
 * and is skipped when one is missing.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "common/Cp1252.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/LexCollation.h"

namespace {
// Turns a UTF-8 literal into the CP1252 bytes the dictionary code works on: "Ñ" is two bytes here
// and one byte in the result, so comparisons only match after this conversion.
std::string cp(const char *utf8) {
  return cp1252::fromUtf8(utf8);
}
} // namespace

// Each pair is tested in both directions, so Compare must be antisymmetric. By the rows, $ and
// digits sort before letters, Ñ sits between N and O, an unaccented letter comes before its
// accented form, a word comes before its extensions, and Æ comes after Z.
TEST(LexCollation, OrderOfTheGame) {
  // Each row: a sorts strictly before b.
  const char *before[][2] = {
      {"CASA", "CASA$"}, {"CASA$", "CASADO"}, {"CASADO", "CASAS"}, {"$", "A"},
      {"9", "A"},        {"N", "Ñ"},          {"Ñ", "O"},          {"NIDO", "NIÑA"},
      {"NIÑO", "NO"},    {"NUEZ", "ÑU"},      {"ÑU", "OBRA"},      {"CAFE", "CAFÉ"},
      {"CAFÉ", "CAFES"}, {"cafe", "CAFÉ"},    {"ABC", "ABCD"},     {"Z", "ZA"},
      {"ZORRO", "ÆSIR"},
  };
  for (const auto &row : before) {
    const std::string a = cp(row[0]), b = cp(row[1]);
    EXPECT_LT(LexCollation::Compare(a, b), 0) << row[0] << " < " << row[1];
    EXPECT_GT(LexCollation::Compare(b, a), 0) << row[1] << " > " << row[0];
  }
  // Equality ignores case, also for accented letters and Ñ, and two empty strings are equal.
  const char *same[][2] = {{"casa", "CASA"}, {"niño", "NIÑO"}, {"Café", "CAFÉ"}, {"", ""}};
  for (const auto &row : same)
    EXPECT_TRUE(LexCollation::Equal(cp(row[0]), cp(row[1]))) << row[0];
  // Equal keeps accents apart, although IsBasePrefixOf below folds them.
  EXPECT_FALSE(LexCollation::Equal(cp("CAFE"), cp("CAFÉ")));
  // IsPrefixOf ignores case; a first argument longer than the second cannot be its prefix.
  EXPECT_TRUE(LexCollation::IsPrefixOf("cas", "CASADO"));
  EXPECT_FALSE(LexCollation::IsPrefixOf("CASADOS", "CASADO"));
  // Accents aside (a word that goes on from CAFE may be spelled CAFÉ...),
  // but Ñ is a letter of its own.
  EXPECT_TRUE(LexCollation::IsBasePrefixOf("cafe", cp("CAFÉS")));
  // Without base folding, É does not match E, so CAFE is not a prefix of CAFÉS.
  EXPECT_FALSE(LexCollation::IsPrefixOf("CAFE", cp("CAFÉS")));
  EXPECT_FALSE(LexCollation::IsBasePrefixOf("AN", cp("AÑO")));
  // CAFES is longer than CAFÉ, so it is refused even though the letters agree once the accent is
  // folded.
  EXPECT_FALSE(LexCollation::IsBasePrefixOf("CAFES", cp("CAFÉ")));
}

// Each case gives a raw line, a language and the entry it should become, or nullptr when it is
// dropped. By the cases, names, all-capital words, apostrophes, hyphens, digits, single letters,
// ß, km and letters outside the alphabet are dropped. Blanks and a trailing CR are trimmed, and
// accents fold to the plain letter, except that Ñ stays for Spanish.
TEST(LexBuilder, NormalizeKeepsOnlyWordsOfTheAlphabet) {
  using L = LexBuilder::Language;
  struct Case {
    const char *line;
    L language;
    const char *entry; // nullptr: dropped
  };
  const Case cases[] = {
      {"house", L::English, "HOUSE"},        {"Paris", L::English, nullptr},
      {"NASA", L::English, nullptr},         {"kHz", L::English, nullptr},
      {"don't", L::English, nullptr},        {"co-op", L::English, nullptr},
      {"km", L::English, nullptr},           {"a", L::English, nullptr},
      {"abc1", L::English, nullptr},         {"café", L::English, "CAFE"},
      {"niño", L::Spanish, "NIÑO"},          {"niño", L::English, "NINO"},
      {"pingüino", L::Spanish, "PINGUINO"},  {"città", L::Italian, "CITTA"},
      {"l'ubertà", L::Italian, nullptr},     {"straße", L::English, nullptr},
      {"word\r", L::English, "WORD"},        {"mañana", L::Italian, "MANANA"},
      {"日本", L::English, nullptr},         {"  house", L::English, "HOUSE"},
      {"\thouse \t\r", L::English, "HOUSE"}, {" niño ", L::Spanish, "NIÑO"},
      {"  ", L::English, nullptr},
  };
  for (const Case &c : cases) {
    // An empty optional means the line adds nothing to the dictionary.
    const auto entry = LexBuilder::NormalizeWord(c.line, c.language);
    if (c.entry) {
      ASSERT_TRUE(entry.has_value()) << c.line;
      EXPECT_EQ(*entry, cp(c.entry)) << c.line;
    } else {
      EXPECT_FALSE(entry.has_value()) << c.line;
    }
  }
}

// The list holds one-letter and capitalised words, two spellings that fold to the same CAFE, and
// an empty last line. Only the header text is passed, and the builder prefixes it with ";".
TEST(LexBuilder, BuildsSortedFileWithoutRepeats) {
  const auto result = LexBuilder::BuildLex("casas\ncasa\nb\nAna\nañil\ncafé\ncafe\nanil\n\n",
                                           LexBuilder::Language::Spanish, " test");
  // ANIL comes before AÑIL because N sorts before Ñ. Every line, the header included, ends in CR
  // LF.
  EXPECT_EQ(result.bytes, cp("; test\r\nANIL\r\nAÑIL\r\nCAFE\r\nCASA\r\nCASAS\r\n"));
  // There are eight non-empty lines: five are kept and three dropped. The empty line is counted in
  // neither total.
  EXPECT_EQ(result.words, 5u);
  EXPECT_EQ(result.dropped, 3u); // b, Ana, and the second CAFE
}

// Lists saved by editors: a UTF-8 byte order mark before the first word,
// blanks around words, blank lines, LF or CR LF. No word is lost.
TEST(LexBuilder, ByteOrderMarkAndBlanksLoseNoWord) {
  // The UTF-8 byte order mark: ABETO must still come out whole, so the mark is not read as part of
  // the first word.
  const std::string bom = "\xEF\xBB\xBF";
  struct Case {
    const char *name;
    std::string list;
  };
  const Case cases[] = {
      {"mark, LF", bom + "abeto\ncasa\n  dedo\nfaro  \n\tgato\t\n"},
      {"mark, CR LF", bom + "abeto\r\ncasa\r\n  dedo\r\nfaro  \r\n\tgato\t\r\n"},
      {"mark and blank first", bom + "  abeto\n\n   \ncasa\ndedo\nfaro\ngato"},
  };
  for (const Case &c : cases) {
    const auto result = LexBuilder::BuildLex(c.list, LexBuilder::Language::Spanish, " test");
    // Every word here is plain ASCII, so the expected bytes need no cp().
    EXPECT_EQ(result.bytes, "; test\r\nABETO\r\nCASA\r\nDEDO\r\nFARO\r\nGATO\r\n") << c.name;
    EXPECT_EQ(result.words, 5u) << c.name;
    EXPECT_EQ(result.dropped, 0u) << c.name;
  }
}

TEST(LexBuilder, CheckReportsEveryBrokenLine) {
  // Good file (long enough to pass the length rule).
  std::string good = ";header\r\n";
  for (const char *w : {"ABACO", "BARCO", "CASA", "CASA$", "CASADO", "CASAS", "DEDO", "ESTE",
                        "FARO", "GATO", "HIELO", "ISLA", "JUEGO", "KILO", "LAGO"})
    good += std::string(w) + "\r\n";
  // CheckLex also refuses a file of 100 bytes or less, so the good file is made long with fifteen
  // words.
  ASSERT_GT(good.size(), 100u);
  EXPECT_TRUE(LexBuilder::CheckLex(good).empty());

  // Line by line: 1 is the header, 2 is ABACO ended by LF alone, 3 is BARCO, 4 is 120 Cs, 5 is
  // BETA after the C line, 6 is BETA again, 7 is a comment after words and 8 is ZETA with no line
  // end. Lines are counted at each LF.
  const std::string bad = ";header\r\nABACO\nBARCO\r\n" + std::string(120, 'C') +
                          "\r\nBETA\r\nBETA\r\n; comment\r\nZETA";
  const auto problems = LexBuilder::CheckLex(bad);
  std::vector<std::size_t> lines;
  for (const auto &p : problems)
    lines.push_back(p.line);
  // 2: LF only; 4: too long; 5: out of order; 6: repeat; 7: comment among
  // words; 8: no line end.
  EXPECT_EQ(lines, (std::vector<std::size_t>{2, 4, 5, 6, 7, 8}));
  EXPECT_EQ(LexBuilder::CheckLex("A\r\n").front().line, 0u);
}

// The dictionaries the build ships follow the file rules and hold the
// language's words without names.
TEST(LexBuilder, ShippedDictionariesFollowTheRules) {
  struct Case {
    const char *file;
    const char *present;
    const char *absent;
  };
  // Each file must hold one word and lack another: a place name in English, NINO in Spanish (where
  // Ñ is kept), and CITTÀ in Italian (where accents fold).
  const Case cases[] = {
      {"English.lex", "HOUSE", "TEXAS"},
      {"Español.lex", "NIÑO", "NINO"},
      {"Italiano.lex", "CITTA", "CITTÀ"},
  };
  for (const Case &c : cases) {
    const std::string path = std::string(TEST_BIN_DIR "/") + c.file;
    std::ifstream in(path, std::ios::binary);
    // GTEST_SKIP returns from the whole test, so one missing file also skips the cases after it.
    if (!in)
      GTEST_SKIP() << c.file << " not built";
    std::stringstream bytes;
    bytes << in.rdbuf();
    const auto problems = LexBuilder::CheckLex(bytes.str());
    // The streamed message is only evaluated when the expectation fails, which is when problems is
    // non-empty, so front() has an element.
    EXPECT_TRUE(problems.empty()) << c.file << ":" << problems.front().line << ": "
                                  << problems.front().message;
    const std::string text = bytes.str();
    // Wrapping the word in CR LF matches whole entries only, never part of a longer word.
    EXPECT_NE(text.find("\r\n" + cp(c.present) + "\r\n"), std::string::npos) << c.file;
    EXPECT_EQ(text.find("\r\n" + cp(c.absent) + "\r\n"), std::string::npos) << c.file;
  }
}
