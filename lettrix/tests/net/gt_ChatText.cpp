/*
 * Checks how chat text is prepared for display. Short text keeps its blanks and markup, and each
 * control byte becomes one blank. Long text is cut to ChatText::MaxLength, and runs longer than
 * ChatText::MaxRun are broken without losing letters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "net/ChatText.h"

namespace {

// The longest run of characters between blanks.
std::size_t LongestRun(const std::string &text) {
  // Only space, tab, CR and LF end a run. Any other byte, including a control byte, extends it.
  std::size_t longest = 0, run = 0;
  for (char c : text) {
    run = (c == ' ' || c == '\t' || c == '\r' || c == '\n') ? 0 : run + 1;
    longest = std::max(longest, run);
  }
  return longest;
}

} // namespace

TEST(ChatText, ShortTextsAreShownAsTyped) {
  struct Case {
    const char *name;
    std::string text;
    std::string shown;
  };
  // The control case gives its length, 9, so the leading NUL stays in the string. NUL, ESC and DEL
  // each become a blank, and the printable "[31m" stays.
  const std::vector<Case> cases{
      {"plain", "hola, que tal", "hola, que tal"},
      {"line breaks kept", "one\r\ntwo\tthree", "one\r\ntwo\tthree"},
      {"markup stays text", "<b>hi</b>", "<b>hi</b>"},
      {"control characters blanked", std::string("a\0b\x1b[31m\x7f", 9), "a b [31m "},
      {"empty", "", ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ChatText::ForDisplay(c.text), c.shown) << c.name;
}

TEST(ChatText, LongTextsAreBoundedAndLongWordsBroken) {
  const std::string word(100000, 'x');
  const std::string shown = ChatText::ForDisplay(word);
  // Across 100000 letters, no run exceeds MaxRun and exactly MaxLength letters remain. Breaking
  // adds blanks but drops no letters.
  EXPECT_EQ(LongestRun(shown), ChatText::MaxRun);
  std::string letters;
  for (char c : shown)
    if (c == 'x')
      letters.push_back(c);
  EXPECT_EQ(letters.size(), ChatText::MaxLength);

  EXPECT_EQ(ChatText::Bounded(word).size(), ChatText::MaxLength);
  // A line break at the bound is not split.
  std::string lines(ChatText::MaxLength - 1, 'y');
  // The bound falls between CR and LF. The CR is dropped along with the LF, leaving only
  // MaxLength-1 letters.
  lines += "\r\nmore";
  EXPECT_EQ(ChatText::Bounded(lines), std::string(ChatText::MaxLength - 1, 'y'));
  // Ordinary sentences keep their words whole.
  std::string sentence;
  while (sentence.size() < 5000)
    sentence += "words of every day ";
  // Short words need no breaking, so display text equals plain bounding.
  EXPECT_EQ(ChatText::ForDisplay(sentence), ChatText::Bounded(sentence));
}
