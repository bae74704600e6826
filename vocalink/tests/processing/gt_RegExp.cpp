/*
 * Checks clsRegExp against fixed cases: matching under the ignore-case and multiline flags, the
 * positions and groups Execute reports, group references in Replace, errors for bad patterns, a
 * stop to runaway backtracking, and EscapeLiteral. Each call returns a result whose ok() tells
 * whether it succeeded. On success Value holds the answer; on failure Error carries a Number and a
 * Description. Tests therefore assert ok() before they read Value.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "processing/clsRegExp.h"

namespace {

struct TestCase {
  const char *name;
  std::string pattern;
  bool ignoreCase;
  bool multiline;
  std::string text;
  bool matches;
};

TEST(RegExp, MatchingFollowsTheFlags) {
  // The cases fix the dialect. Dot excludes both line feed and carriage return, even with
  // multiline, so [\d\D] is how a pattern crosses lines. Without multiline, $ matches only at the
  // very end, not before a final line feed. Ignore-case also folds the accented code-page letters,
  // in literals and in class ranges, while \w stays ASCII. A brace that starts no valid quantifier
  // is matched literally.
  const TestCase cases[] = {
      {"dot stops at line feed", "a.b", false, false, "a\nb", false},
      {"dot stops at carriage return", "a.b", false, false, "a\rb", false},
      {"dot stops at line feed when multiline", "a.b", false, true, "a\nb", false},
      {"digit or non-digit crosses lines", "a[\\d\\D]*b", false, false, "a\r\nb", true},
      {"caret only at start", "^b", false, false, "a\nb", false},
      {"caret at line start when multiline", "^b", false, true, "a\nb", true},
      {"dollar only at end", "a$", false, false, "a\nb", false},
      {"dollar not before a final line feed", "b$", false, false, "ab\n", false},
      {"dollar at line end when multiline", "a$", false, true, "a\r\nb", true},
      {"exact case by default", "Word", false, false, "word", false},
      {"ignore-case ascii", "Word", true, false, "wORD", true},
      {"ignore-case code page accents", "\xC9T\xC9", true, false, "\xE9t\xE9", true},
      {"ignore-case in a class", "[\xE0-\xE9]+", true, false, "\xC0\xC9", true},
      {"accents exact without ignore-case", "\xC9", false, false, "\xE9", false},
      {"hex escape", "\\x41", false, false, "A", true},
      {"tab escape", "a\\tb", false, false, "a\tb", true},
      {"word class is ascii", "^\\w+$", false, false, "\xE9t\xE9", false},
      {"space class", "a\\sb", false, false, "a b", true},
      {"bounded repeat", "a{2,3}b", false, false, "xaab", true},
      {"alternation", "cat|dog", false, false, "hotdog", true},
      {"word boundary", "\\bend\\b", false, false, "the end.", true},
      {"brace without quantifier is literal", "a{b", false, false, "a{b", true},
  };
  for (const TestCase &c : cases) {
    SCOPED_TRACE(c.name);
    // The third argument is the global flag, the one the Execute test later clears through Global;
    // Test only needs to know whether one match exists, so it is left off here.
    const clsRegExp re(c.pattern, c.ignoreCase, false, c.multiline);
    const auto result = re.Test(c.text);
    // ASSERT ends the loop at the first case whose pattern fails, printing the error text under
    // that case's trace name.
    ASSERT_TRUE(result.ok()) << result.Error->Description;
    EXPECT_EQ(result.Value, c.matches);
  }
}

TEST(RegExp, ExecuteGivesPositionsAndSubmatches) {
  clsRegExp re("(\\w+)=(\\d+)?;", false, true);
  // Trace: "ab=1;" starts at 0 with length 5, the space at 5 is skipped, and "cd=;" starts at 6.
  // SubMatches holds only the groups, not the whole match, and a group that took no part reads as
  // an empty string rather than being left out.
  const auto all = re.Execute("ab=1; cd=; ef=23;");
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all.Value.size(), 3u);
  EXPECT_EQ(all.Value[0].Value, "ab=1;");
  EXPECT_EQ(all.Value[0].FirstIndex, 0u);
  EXPECT_EQ(all.Value[0].Length, 5u);
  EXPECT_EQ(all.Value[1].FirstIndex, 6u);
  ASSERT_EQ(all.Value[1].SubMatches.size(), 2u);
  EXPECT_EQ(all.Value[1].SubMatches[0], "cd");
  EXPECT_EQ(all.Value[1].SubMatches[1], ""); // the group took no part
  EXPECT_EQ(all.Value[2].SubMatches[1], "23");

  // Global is read at each call, so clearing it on the same object limits Execute to the first
  // match.
  re.Global = false;
  const auto first = re.Execute("ab=1; cd=; ef=23;");
  ASSERT_EQ(first.Value.size(), 1u);
  EXPECT_EQ(first.Value[0].SubMatches[0], "ab");
}

TEST(RegExp, EmptyMatchesMoveOn) {
  // On "baaa" the empty match at 0 is taken and the search steps one past it. "aaa" is then found
  // at 1 and ends at 4, and one more empty match sits at 4, the length of the text.
  const auto all = clsRegExp("a*", false, true).Execute("baaa");
  ASSERT_TRUE(all.ok());
  ASSERT_EQ(all.Value.size(), 3u); // as ECMAScript: "", "aaa", ""
  EXPECT_EQ(all.Value[1].Value, "aaa");
  EXPECT_EQ(all.Value[2].FirstIndex, 4u);
}

TEST(RegExp, ReplaceUsesGroupReferences) {
  struct Case {
    const char *name;
    std::string pattern;
    bool global;
    std::string text, replacement, expected;
  } cases[] = {
      {"every match when global", "o", true, "foo boo", "0", "f00 b00"},
      {"only the first when not global", "o", false, "foo boo", "0", "f0o boo"},
      {"groups one and two", "(\\w+)@(\\w+)", true, "me@home", "$2 at $1", "home at me"},
      {"group that took no part inserts nothing", "a(x)?b", true, "ab axb", "[$1]", "[] [x]"},
      {"nine groups", "(1)(2)(3)(4)(5)(6)(7)(8)(9)", true, "123456789", "$9$8$1", "981"},
      {"dollar dollar", "a", true, "a", "$$", "$"},
      {"missing group stays as written", "a", true, "a", "$1", "$1"},
      {"whole match", "b+", true, "abbc", "<$&>", "a<bb>c"},
      {"no match keeps the text", "z", true, "abc", "y", "abc"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    // Without global only the first match is replaced, so "foo boo" becomes "f0o boo". In the
    // replacement, $1 to $9 insert groups, $& the whole match and $$ one dollar; a reference to a
    // group the pattern lacks is copied as written.
    const auto result = clsRegExp(c.pattern, false, c.global).Replace(c.text, c.replacement);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.Value, c.expected);
  }
}

TEST(RegExp, InvalidPatternsReportAnError) {
  // Each pattern fails to compile: an unclosed group, an unclosed class, a stray closing
  // parenthesis, a quantifier with nothing before it, and a repeat whose bounds are reversed.
  for (const std::string pattern : {"(ab", "a[b", "a)b", "*a", "a{2,1}"}) {
    SCOPED_TRACE(pattern);
    const clsRegExp re(pattern, true, true);
    const auto ex = re.Execute("ab");
    ASSERT_FALSE(ex.ok());
    // Compile errors come back from every entry point with a description and a non-zero number.
    // Replace hands back the input text unchanged in Value, and Validate holds a value for the bad
    // pattern.
    EXPECT_FALSE(ex.Error->Description.empty());
    EXPECT_NE(ex.Error->Number, 0);
    EXPECT_FALSE(re.Test("ab").ok());
    const auto rep = re.Replace("ab", "x");
    EXPECT_FALSE(rep.ok());
    EXPECT_EQ(rep.Value, "ab");
    EXPECT_TRUE(re.Validate().has_value());
  }
}

TEST(RegExp, CatastrophicBacktrackingFailsInsteadOfHanging) {
  // The trailing "!c" means no match can end in "c" after the run of a's, so nested or overlapping
  // repeats would try a huge number of ways to split 5000 a's before giving up.
  const std::string text = std::string(5000, 'a') + "!c";
  const auto start = std::chrono::steady_clock::now();
  for (const char *pattern : {"(a+)+c", "(a|aa)+c", "(\\w+\\s?)+$"}) {
    SCOPED_TRACE(pattern);
    const auto result = clsRegExp(pattern, false, true).Execute(text);
    ASSERT_FALSE(result.ok());
    EXPECT_LT(result.Error->Number, 0); // a match-time failure, not a compile error
  }
  // Not a speed goal: only that the limits end the search at all.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60));
}

TEST(RegExp, EscapeLiteralMatchesItself) {
  const std::string literal = "a.b*c(d)[e]{f}|g\\h^i$j+k?";
  // EscapeLiteral has to escape every metacharacter in this literal, backslash, braces and anchors
  // included, for the anchored pattern to match it whole.
  const clsRegExp re("^" + clsRegExp::EscapeLiteral(literal) + "$");
  EXPECT_TRUE(re.Test(literal).Value);
  // Changing the first dot to X checks that the dot was escaped; an unescaped dot would match X
  // too.
  EXPECT_FALSE(re.Test("aXb*c(d)[e]{f}|g\\h^i$j+k?").Value);
}

} // namespace
