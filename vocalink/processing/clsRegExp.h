#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Why a pattern could not be used: an invalid pattern (compile error) or a
// match that ran into the engine's match, depth or memory limits. Number is
// positive for compile errors and negative for match-time failures.
struct RegExpError {
  int Number = 0;
  std::string Description;
};

// One match: the matched text, its 0-based position and length in the searched
// text, and one entry per capturing group (empty when the group took no part).
struct RegExpMatch {
  std::string Value;
  std::size_t FirstIndex = 0;
  std::size_t Length = 0;
  std::vector<std::string> SubMatches;
};

// A value or the error that prevented it.
template <typename T> struct RegExpResult {
  T Value{};
  std::optional<RegExpError> Error;
  bool ok() const { return !Error.has_value(); }
};

// The lookup tool's regular-expression object: a pattern and three flags that
// callers change between calls, with execute, test and replace. It behaves like
// an ECMAScript engine over Windows-1252 text: "." never matches CR or LF, ^ and
// $ follow the multiline flag, ignore-case folds the code page's accented
// letters too, and $1..$9 in a replacement insert the groups (nothing for a
// group that took no part). A web page can never make a call run for ever: the
// engine's match, depth and memory limits turn such a call into an error.
class clsRegExp {
public:
  clsRegExp() = default;
  explicit clsRegExp(std::string pattern, bool ignoreCase = false, bool global = false,
                     bool multiline = false)
      : Pattern(std::move(pattern)), IgnoreCase(ignoreCase), Global(global), Multiline(multiline) {}

  // With Global set every non-overlapping match from left to right, otherwise
  // at most the first.
  RegExpResult<std::vector<RegExpMatch>> Execute(std::string_view text) const;

  // True when the pattern matches anywhere in the text.
  RegExpResult<bool> Test(std::string_view text) const;

  // With Global set every match is replaced, otherwise only the first. In the
  // replacement "$1".."$9" stand for the groups, "$&" for the whole match and
  // "$$" for a dollar sign; a reference to a group the pattern lacks stays as
  // written. The number of replacements is stored in *count when given.
  RegExpResult<std::string> Replace(std::string_view text, std::string_view replacement,
                                    std::size_t *count = nullptr) const;

  // Compiles the pattern without matching: the error an invalid one gives.
  std::optional<RegExpError> Validate() const;

  // Lower-level walk for callers that only need positions: visit gets, for
  // each match in turn, the start/end offsets of the whole match and of every
  // group (both Unset for a group that took no part) and the number of pairs;
  // returning false stops the walk. Global decides as for Execute.
  static constexpr std::size_t Unset = static_cast<std::size_t>(-1);
  std::optional<RegExpError>
  ForEachMatch(std::string_view text,
               const std::function<bool(const std::size_t *offsets, int pairs)> &visit) const;

  // The pattern text that matches `literal` exactly (metacharacters escaped).
  static std::string EscapeLiteral(std::string_view literal);

  std::string Pattern;
  bool IgnoreCase = false;
  bool Global = false;
  bool Multiline = false;
};
