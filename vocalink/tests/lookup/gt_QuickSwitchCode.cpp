/*
 * Tests two parts of the three-digit quick switch code. Type and Backspace step an Edit, which
 * holds the text and the caret. Snap maps typed text to the largest dictionary code at or below
 * it, for example "009" to 007 at index 7.
 */
#include <gtest/gtest.h>

#include "catalogue/Catalogue.h"
#include "lookup/QuickSwitchCode.h"

using namespace QuickSwitchCode;

// A digit overwrites the character at the caret and moves the caret on, wrapping from the last
// place to 0. For example, {"123",2} typed with "45" gives "124" at 0, then "524" at 1. Backspace
// moves the caret back, from 0 to 2.
TEST(QuickSwitchCode, TypingOverwritesSkipsAndWraps) {
  struct Case {
    const char *name;
    Edit start;
    const char *typed; // '<' is backspace
    Edit end;
  } const cases[] = {
      {"digits overwrite", {"000", 0}, "011", {"011", 0}},
      {"blank skips", {"110", 0}, "  2", {"112", 0}},
      {"caret wraps to the first position", {"123", 2}, "45", {"524", 1}},
      {"backspace wraps to the last", {"123", 0}, "<9", {"129", 0}},
      {"other characters ignored", {"010", 1}, "a-+", {"010", 1}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Edit e = c.start;
    for (const char *p = c.typed; *p; ++p)
      e = *p == '<' ? Backspace(e) : Type(e, *p);
    EXPECT_EQ(e, c.end);
  }
}

TEST(QuickSwitchCode, SnapsToTheLargestCodeBelow) {
  const CatalogueLoad load = LoadCatalogue("");
  ASSERT_TRUE(load.ShippedError.empty()) << load.ShippedError;
  const std::vector<std::int32_t> &codes = load.Catalogue.DictionaryCodes;
  ASSERT_GE(codes.size(), 10u);
  // The head of the shipped list is pinned here so that the gap between 7 and 10 exists for the
  // "009" case.
  EXPECT_EQ(std::vector<std::int32_t>(codes.begin(), codes.begin() + 9),
            (std::vector<std::int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 10}));
  EXPECT_EQ(codes.back(), 999);
  struct Case {
    const char *text;
    const char *snapped;
    std::size_t index;
  } const cases[] = {
      {"000", "000", 0},
      {"007", "007", 7},
      {"009", "007", 7},
      {"010", "010", 8},
      {"011", "011", 9},
      {"999", "", codes.size() - 2},
      {"998", "", codes.size() - 2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const Snapped s = Snap(codes, c.text);
    EXPECT_EQ(s.Index, c.index);
    // An empty expected text stands for the entry just before the last one, whose value is not
    // pinned. Both "999" and "998" land there.
    if (*c.snapped)
      EXPECT_EQ(s.Text, c.snapped);
    else
      EXPECT_EQ(s.Text, FormatDictionaryCode(codes[codes.size() - 2]));
  }
}
