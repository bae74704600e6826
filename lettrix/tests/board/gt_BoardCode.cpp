/*
 * Checks BoardCode::Make against BoardCode::Parse. Codes for English, Spanish and Italian boards
 * read back to the same language and letters, and a board's Q tile comes back as QU. Typed
 * differences in case, blanks and dashes still parse, and each kind of bad code is refused with
 * its own Error value.
 */
#include "board/BoardCode.h"

#include <gtest/gtest.h>

#include <string>

#include "board/clsBoard.h"
#include "common/Cp1252.h"

namespace {

using BoardCode::Error;
using BoardCode::Language;

struct LanguageBoard {
  const char *name;
  Language language;
  const char *key;
  const char *board; // UTF-8
};
// One 25-letter board per language; the Spanish one holds Ñ, so a code must carry a letter beyond
// A to Z.
const LanguageBoard kBoards[] = {
    {"English", Language::English, "EN", "LETTQAFRDRYIACIRSDNXORUSM"},
    {"Spanish", Language::Spanish, "ES", "CAÑONAÑOSIÑADUERBESOTACEN"},
    {"Italian", Language::Italian, "IT", "QUADROSEMPLICETAVOLINOGAT"},
};

} // namespace

// A code names the language and the board; reading it gives both back, and
// it is written in groups a person can read out.
TEST(BoardCode, RoundTripForEveryLanguage) {
  for (const LanguageBoard &b : kBoards) {
    // The boards are written in UTF-8, but Make and Parse take Windows-1252 bytes, where Ñ is one
    // byte, so each board is 25 bytes after conversion.
    const std::string letters = cp1252::fromUtf8(b.board);
    ASSERT_EQ(letters.size(), 25u) << b.name;
    const std::string code = BoardCode::Make(b.language, letters);
    // "EN-LETTQ-AFRDR-YIACI-RSDNX-ORUSM-" and one check letter.
    ASSERT_EQ(code.size(), 2u + 5 * 6 + 2) << b.name;
    EXPECT_EQ(code.substr(0, 3), std::string(b.key) + "-") << b.name;
    EXPECT_EQ(code.substr(3, 5), letters.substr(0, 5)) << b.name;
    EXPECT_EQ(code[code.size() - 2], '-') << b.name;
    const BoardCode::Parsed parsed = BoardCode::Parse(code);
    ASSERT_TRUE(parsed.board) << b.name;
    EXPECT_EQ(parsed.board->language, b.language) << b.name;
    EXPECT_EQ(parsed.board->letters, letters) << b.name;
    // The same board in another language is another code.
    const Language other = b.language == Language::English ? Language::Italian : Language::English;
    // Comparing from index 3 skips the key; the letter groups are the same, so only the check
    // letter can differ, which shows the check depends on the language too.
    EXPECT_NE(BoardCode::Make(other, letters).substr(3), code.substr(3)) << b.name;
  }
}

// A code read from a board's text gives that same board: the Q tile comes
// back as QU.
TEST(BoardCode, BoardSurvivesTheCode) {
  clsBoard board;
  // Tile 0 is Q and tile 1 is U; SerializeBoard gives tile 0 as a single Q, and the rebuilt board
  // must show it as QU again.
  board.CreateBoard("QUITEAXRSNOLDEPMCHABTRIGS");
  const BoardCode::Parsed parsed =
      BoardCode::Parse(BoardCode::Make(Language::English, board.SerializeBoard()));
  ASSERT_TRUE(parsed.board);
  clsBoard again;
  again.CreateBoard(parsed.board->letters);
  for (int t = 0; t < clsBoard::kTileCount; ++t)
    EXPECT_EQ(again.TileValue(t), board.TileValue(t)) << t;
  EXPECT_EQ(again.TileValue(0), "QU");
}

// Case, blanks and dashes are the typist's own: any mix reads as the code.
TEST(BoardCode, TypedVariantsAreAccepted) {
  const std::string letters = cp1252::fromUtf8("CAÑONAÑOSIÑADUERBESOTACEN");
  const std::string code = BoardCode::Make(Language::Spanish, letters);
  // Removing every dash also removes the one before the check letter; plain is reused below for
  // the spaced and doubled-dash variants.
  std::string plain; // no dashes at all
  for (char c : code)
    if (c != '-')
      plain += c;
  struct Variant {
    const char *name;
    std::string text;
  };
  const Variant variants[] = {
      {"as written", code},
      {"lower case", cp1252::toLower(code)},
      {"no dashes", plain},
      {"blanks for dashes",
       [&] {
         std::string s = code;
         for (char &c : s)
           if (c == '-')
             c = ' ';
         return s;
       }()},
      {"blanks around and between", "  " + plain.substr(0, 2) + " - " + plain.substr(2) + " \n"},
      {"doubled dashes", "--" + plain.substr(0, 7) + "--" + plain.substr(7) + "-"},
  };
  for (const Variant &v : variants) {
    const BoardCode::Parsed parsed = BoardCode::Parse(v.text);
    ASSERT_TRUE(parsed.board) << v.name;
    EXPECT_EQ(parsed.board->language, Language::Spanish) << v.name;
    EXPECT_EQ(parsed.board->letters, letters) << v.name;
  }
}

TEST(BoardCode, BadCodesAreRefusedWithTheReason) {
  const std::string code = BoardCode::Make(Language::English, "LETTQAFRDRYIACIRSDNXORUSM");
  std::string oneLetterChanged = code; // the R of "AFRDR" mistyped
  // find gives the A of "AFRDR"; two places on is its first R.
  oneLetterChanged[code.find("AFRDR") + 2] = 'B';
  std::string neighboursSwapped = code; // "LETTQ" typed "LTETQ"
  // Indices 4 and 5 are the E and first T after "EN-L": swapping neighbours changes no letter
  // count, and the check must still catch it.
  std::swap(neighboursSwapped[4], neighboursSwapped[5]);
  std::string checkChanged = code;
  // Any letter but the original check letter: B when the check is already A, else A.
  checkChanged.back() = checkChanged.back() == 'A' ? 'B' : 'A';
  struct Case {
    const char *name;
    std::string text;
    Error error;
  };
  // Each case breaks one rule, and the expected Error names the rule Parse reports; dropping "EN-"
  // leaves letters where the key belongs, which counts as an unknown language, not a wrong length.
  const Case cases[] = {
      {"empty", "", Error::Empty},
      {"blanks and dashes only", " - -  ", Error::Empty},
      {"unknown language", "FR" + code.substr(2), Error::UnknownLanguage},
      {"no language", code.substr(3), Error::UnknownLanguage},
      {"a letter missing", code.substr(0, 5) + code.substr(6), Error::WrongLength},
      {"a letter too many", code.substr(0, 5) + "A" + code.substr(5), Error::WrongLength},
      {"no check letter", code.substr(0, code.size() - 2), Error::WrongLength},
      {"a digit", code.substr(0, 4) + "1" + code.substr(5), Error::BadLetter},
      {"punctuation", code + ".", Error::BadLetter},
      {"one letter changed", oneLetterChanged, Error::BadCheck},
      {"neighbours swapped", neighboursSwapped, Error::BadCheck},
      {"check letter changed", checkChanged, Error::BadCheck},
  };
  for (const Case &c : cases) {
    const BoardCode::Parsed parsed = BoardCode::Parse(c.text);
    EXPECT_FALSE(parsed.board) << c.name;
    EXPECT_EQ(parsed.error, c.error) << c.name;
  }
}
