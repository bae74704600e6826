/*
 * Wraps PCRE2, in 8-bit mode without UTF, for ECMAScript-style patterns with Windows-1252 case
 * folding. compile looks a pattern up in a per-thread cache keyed by text and flags, and compiles
 * it with the shared character tables on a miss. ForEachMatch runs it under fixed limits and hands
 * each match's offsets to a visitor. Execute, Test and Replace are built on ForEachMatch, while
 * Validate only compiles.
 */
#include "processing/clsRegExp.h"

#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <clocale>
#include <cstring>
#include <locale.h>
#include <map>
#include <memory>
#include <tuple>

#include "common/Cp1252.h"

namespace {

// Generous for any dictionary page, small enough that a hostile page with a
// pattern that backtracks catastrophically fails within a fraction of a second.
constexpr uint32_t kMatchLimit = 5'000'000;
constexpr uint32_t kDepthLimit = 10'000;
constexpr uint32_t kHeapLimitKiB = 64 * 1024;
// The JIT stack starts at 32 KiB and may grow to 4 MiB; if it cannot be created, none is assigned
// and PCRE2's default applies.
constexpr PCRE2_SIZE kJitStackStart = 32 * 1024;
constexpr PCRE2_SIZE kJitStackMax = 4 * 1024 * 1024;
constexpr std::size_t kCacheSize = 256;

std::string errorText(int code) {
  PCRE2_UCHAR buffer[256];
  const int n = pcre2_get_error_message(code, buffer, sizeof buffer);
  if (n < 0)
    return "regular expression error " + std::to_string(code);
  return std::string(reinterpret_cast<const char *>(buffer), static_cast<std::size_t>(n));
}

// Character tables for the code page: PCRE2's own tables fold ASCII only, so
// the case tables are widened to the accented letters of Windows-1252. The
// classes (\w, \d, \s) stay ASCII as in ECMAScript. The tables are built under
// the "C" locale whatever the program's locale is, so results never depend on
// the user's environment.
const uint8_t *cp1252Tables() {
  // Built once for the whole program on first use; the tables are never freed and serve every
  // thread's compile context.
  static const uint8_t *tables = [] {
    locale_t c = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
    locale_t previous = c ? uselocale(c) : static_cast<locale_t>(nullptr);
    const uint8_t *made = pcre2_maketables(nullptr);
    if (c) {
      uselocale(previous);
      freelocale(c);
    }
    if (!made)
      return static_cast<const uint8_t *>(nullptr);
    auto *t = const_cast<uint8_t *>(made);
    // Layout: lower-case table, then flip-case table (256 bytes each).
    for (int b = 128; b < 256; ++b) {
      const auto byte = static_cast<unsigned char>(b);
      const unsigned char lower = cp1252::toLower(byte);
      const unsigned char upper = cp1252::toUpper(byte);
      t[b] = lower;
      // The flip-case entry gives the lower-case form of an upper-case letter and cp1252::toUpper
      // of the byte otherwise; bytes below 128 keep PCRE2's entries.
      t[256 + b] = lower != byte ? lower : upper;
    }
    return made;
  }();
  return tables;
}

struct CompiledPattern {
  pcre2_code *code = nullptr;
  uint32_t captures = 0;
  ~CompiledPattern() { pcre2_code_free(code); }
};

// Per-thread engine state: the match context with its limits, the JIT stack,
// and a cache of compiled patterns (the conversion reuses some fifty constant
// patterns for every page).
struct Engine {
  pcre2_compile_context *compileContext = nullptr;
  pcre2_match_context *matchContext = nullptr;
  pcre2_jit_stack *jitStack = nullptr;
  std::map<std::tuple<std::string, bool, bool>, std::shared_ptr<CompiledPattern>> cache;

  Engine() {
    compileContext = pcre2_compile_context_create(nullptr);
    // Newlines are CR, LF or CR LF for ^ and $ in multiline mode, and \R matches the same set.
    pcre2_set_newline(compileContext, PCRE2_NEWLINE_ANYCRLF);
    pcre2_set_bsr(compileContext, PCRE2_BSR_ANYCRLF);
    if (const uint8_t *t = cp1252Tables())
      pcre2_set_character_tables(compileContext, t);
    matchContext = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(matchContext, kMatchLimit);
    pcre2_set_depth_limit(matchContext, kDepthLimit);
    pcre2_set_heap_limit(matchContext, kHeapLimitKiB);
    jitStack = pcre2_jit_stack_create(kJitStackStart, kJitStackMax, nullptr);
    if (jitStack)
      pcre2_jit_stack_assign(matchContext, nullptr, jitStack);
  }
  ~Engine() {
    cache.clear();
    pcre2_jit_stack_free(jitStack);
    pcre2_match_context_free(matchContext);
    pcre2_compile_context_free(compileContext);
  }
  Engine(const Engine &) = delete;
  Engine &operator=(const Engine &) = delete;
};

Engine &engine() {
  // One engine per thread, created on first use and destroyed at thread exit, so contexts and
  // cache need no locking.
  thread_local Engine e;
  return e;
}

struct CompileResult {
  std::shared_ptr<CompiledPattern> compiled;
  std::optional<RegExpError> error;
};

CompileResult compile(const clsRegExp &re) {
  Engine &e = engine();
  // The flags are part of the key, so one pattern text compiled caseless and case-sensitive makes
  // two entries.
  auto key = std::make_tuple(re.Pattern, re.IgnoreCase, re.Multiline);
  if (auto it = e.cache.find(key); it != e.cache.end())
    return {it->second, std::nullopt};

  uint32_t options = PCRE2_ALT_BSUX | PCRE2_ALLOW_EMPTY_CLASS | PCRE2_NEVER_UTF | PCRE2_NEVER_UCP;
  // Without Multiline, DOLLAR_ENDONLY makes $ match only at the very end, not before a final
  // newline.
  options |= re.Multiline ? PCRE2_MULTILINE : PCRE2_DOLLAR_ENDONLY;
  if (re.IgnoreCase)
    options |= PCRE2_CASELESS;
  int code = 0;
  PCRE2_SIZE offset = 0;
  pcre2_code *compiled =
      pcre2_compile(reinterpret_cast<PCRE2_SPTR>(re.Pattern.data()), re.Pattern.size(), options,
                    &code, &offset, e.compileContext);
  if (!compiled)
    return {nullptr, RegExpError{code, errorText(code) + " at offset " + std::to_string(offset)}};
  pcre2_jit_compile(compiled, PCRE2_JIT_COMPLETE); // falls back to the interpreter
  auto result = std::make_shared<CompiledPattern>();
  result->code = compiled;
  pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &result->captures);
  // At 256 entries the whole cache is emptied; patterns still held through callers' shared
  // pointers stay alive.
  if (e.cache.size() >= kCacheSize)
    e.cache.clear();
  e.cache.emplace(std::move(key), result);
  return {result, std::nullopt};
}

struct MatchData {
  pcre2_match_data *data;
  // Sized from the pattern, so the offset vector holds captures + 1 pairs.
  explicit MatchData(const pcre2_code *code)
      : data(pcre2_match_data_create_from_pattern(code, nullptr)) {}
  ~MatchData() { pcre2_match_data_free(data); }
  MatchData(const MatchData &) = delete;
  MatchData &operator=(const MatchData &) = delete;
};

std::string group(std::string_view text, const std::size_t *offsets, int index) {
  const std::size_t start = offsets[2 * index];
  if (start == clsRegExp::Unset)
    return {};
  return std::string(text.substr(start, offsets[2 * index + 1] - start));
}

} // namespace

std::optional<RegExpError>
clsRegExp::ForEachMatch(std::string_view text,
                        const std::function<bool(const std::size_t *, int)> &visit) const {
  const CompileResult c = compile(*this);
  if (c.error)
    return c.error;
  MatchData md(c.compiled->code);
  if (!md.data)
    return RegExpError{PCRE2_ERROR_NOMEMORY, errorText(PCRE2_ERROR_NOMEMORY)};
  const auto *subject = reinterpret_cast<PCRE2_SPTR>(text.data());
  std::size_t start = 0;
  // Allowing start == size lets an empty match at the end be found; after it start passes the end
  // and the loop stops.
  while (start <= text.size()) {
    const int rc = pcre2_match(c.compiled->code, subject, text.size(), start, 0, md.data,
                               engine().matchContext);
    if (rc == PCRE2_ERROR_NOMATCH)
      break;
    if (rc < 0)
      return RegExpError{rc, errorText(rc)};
    const PCRE2_SIZE *ov = pcre2_get_ovector_pointer(md.data);
    const int pairs = static_cast<int>(c.compiled->captures) + 1;
    // Groups beyond those set by this match are reported as not taking part.
    PCRE2_SIZE *mutableOv = const_cast<PCRE2_SIZE *>(ov);
    // pcre2_match returns one more than the highest group set: for "(a)|(b)" matching "a", rc is
    // 2, so pair 2 is marked unset.
    for (int i = rc; i < pairs; ++i)
      mutableOv[2 * i] = mutableOv[2 * i + 1] = PCRE2_UNSET;
    static_assert(sizeof(PCRE2_SIZE) == sizeof(std::size_t));
    // The visitor stops the loop by returning false; a non-global expression stops after the first
    // match.
    if (!visit(reinterpret_cast<const std::size_t *>(ov), pairs) || !Global)
      break;
    // As in ECMAScript, an empty match moves the next search on by one character.
    start = ov[1] > ov[0] ? ov[1] : ov[1] + 1;
  }
  return std::nullopt;
}

// Collects every match, or only the first when Global is off, each with its groups (an unset one
// as empty); on an error the list is emptied, so a caller gets all matches or none.
RegExpResult<std::vector<RegExpMatch>> clsRegExp::Execute(std::string_view text) const {
  RegExpResult<std::vector<RegExpMatch>> result;
  result.Error = ForEachMatch(text, [&](const std::size_t *ov, int pairs) {
    RegExpMatch m;
    m.FirstIndex = ov[0];
    m.Length = ov[1] - ov[0];
    m.Value = std::string(text.substr(ov[0], m.Length));
    for (int i = 1; i < pairs; ++i)
      m.SubMatches.push_back(group(text, ov, i));
    result.Value.push_back(std::move(m));
    return true;
  });
  if (result.Error)
    result.Value.clear();
  return result;
}

RegExpResult<bool> clsRegExp::Test(std::string_view text) const {
  // A copy with Global off, whose visitor also returns false, stops at the first match.
  clsRegExp once = *this;
  once.Global = false;
  RegExpResult<bool> result;
  result.Error = once.ForEachMatch(text, [&](const std::size_t *, int) {
    result.Value = true;
    return false;
  });
  if (result.Error)
    result.Value = false;
  return result;
}

// Copies the text between matches and expands the replacement for each match: $1 to $9 insert that
// group (nothing if unset), $$ a dollar and $& the whole match, while $10 is group 1 followed by
// 0. Replacing "(b)" by "[$1]" in "abc" gives "a[b]c".
RegExpResult<std::string> clsRegExp::Replace(std::string_view text, std::string_view replacement,
                                             std::size_t *count) const {
  RegExpResult<std::string> result;
  std::string &out = result.Value;
  std::size_t copied = 0;
  std::size_t n = 0;
  result.Error = ForEachMatch(text, [&](const std::size_t *ov, int pairs) {
    out.append(text.substr(copied, ov[0] - copied));
    for (std::size_t i = 0; i < replacement.size(); ++i) {
      const char ch = replacement[i];
      if (ch == '$' && i + 1 < replacement.size()) {
        const char next = replacement[i + 1];
        if (next >= '1' && next <= '9' && next - '0' < pairs) {
          const int g = next - '0';
          if (ov[2 * g] != Unset)
            out.append(text.substr(ov[2 * g], ov[2 * g + 1] - ov[2 * g]));
          ++i;
          continue;
        }
        if (next == '$') {
          out.push_back('$');
          ++i;
          continue;
        }
        if (next == '&') {
          out.append(text.substr(ov[0], ov[1] - ov[0]));
          ++i;
          continue;
        }
      }
      out.push_back(ch);
    }
    copied = ov[1];
    ++n;
    return true;
  });
  // On an error the text comes back unchanged with a count of zero.
  if (result.Error) {
    out.assign(text);
    n = 0;
  } else {
    out.append(text.substr(copied));
  }
  if (count)
    *count = n;
  return result;
}

std::optional<RegExpError> clsRegExp::Validate() const {
  return compile(*this).error;
}

std::string clsRegExp::EscapeLiteral(std::string_view literal) {
  std::string out;
  out.reserve(literal.size() + 8);
  for (const char ch : literal) {
    // strchr also finds the terminating zero, so NUL is excluded explicitly; slash and hyphen are
    // escaped besides the usual metacharacters.
    if (std::strchr("\\^$.|?*+()[]{}/-", ch) && ch != '\0')
      out.push_back('\\');
    out.push_back(ch);
  }
  return out;
}
