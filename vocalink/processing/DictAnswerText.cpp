#include "processing/DictAnswerText.h"

#include <algorithm>
#include <cstdint>
#include <unordered_set>

#include "common/AsciiHelpers.h"
#include "common/Cp1252.h"

namespace {

// Blue of the cross-references; the pane's colour table entry 1.
constexpr std::string_view kColourTable = "{\\colortbl ;\\red0\\green0\\blue176;}";
constexpr std::string_view kOfflineScheme = "lookup-in:";
// A cross-reference longer than this is taken for a stray brace.
constexpr std::size_t kMaxReferenceLength = 120;

// Code points of entry text: UTF-8 when it is valid, else Windows-1252.
bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::u32string codePoints(std::string_view text) {
  // Most entries of most dictionaries are plain ASCII.
  if (isAscii(text))
    return std::u32string(text.begin(), text.end());
  std::u32string points = cp1252::decodeUtf8(text);
  const bool replaced = std::find(points.begin(), points.end(), U'\uFFFD') != points.end();
  // A replacement character that the text does not itself hold as UTF-8 (EF BF BD) means decoding
  // failed, so every byte is mapped again as Windows-1252 instead.
  if (replaced && text.find("\xEF\xBF\xBD") == std::string_view::npos) {
    points.clear();
    for (const char c : text)
      points.push_back(cp1252::toUnicode(static_cast<unsigned char>(c)));
  }
  return points;
}

void appendUnicodeEscape(std::string &rtf, std::uint32_t unit) {
  // RTF numbers are signed 16-bit values.
  const int value = unit > 0x7FFF ? static_cast<int>(unit) - 0x10000 : static_cast<int>(unit);
  rtf += "\\u" + std::to_string(value) + "?";
}

// One character as RTF text in the panes' code page.
void appendCharacter(std::string &rtf, char32_t c) {
  if (c == U'\t') {
    rtf += "    ";
  } else if (c < 0x20 || c == 0x7F) {
    // control characters are not text
  } else if (c == U'\\' || c == U'{' || c == U'}') {
    rtf += '\\';
    rtf += static_cast<char>(c);
  } else if (c < 0x80) {
    rtf += static_cast<char>(c);
  } else if (cp1252::representable(c)) {
    rtf += static_cast<char>(cp1252::fromUnicode(c));
  } else if (c > 0xFFFF) {
    const std::uint32_t v = static_cast<std::uint32_t>(c) - 0x10000;
    appendUnicodeEscape(rtf, 0xD800 + (v >> 10));
    appendUnicodeEscape(rtf, 0xDC00 + (v & 0x3FF));
  } else {
    appendUnicodeEscape(rtf, static_cast<std::uint32_t>(c));
  }
}

std::string rtfText(std::u32string_view points) {
  std::string rtf;
  for (const char32_t c : points)
    appendCharacter(rtf, c);
  return rtf;
}

std::string rtfText(std::string_view utf8) {
  return rtfText(codePoints(utf8));
}

// One byte per code point; any character that Windows-1252 cannot hold becomes '?'.
std::string toCp1252(std::u32string_view points) {
  std::string out;
  out.reserve(points.size());
  for (const char32_t c : points)
    out += cp1252::representable(c) ? static_cast<char>(cp1252::fromUnicode(c)) : '?';
  return out;
}

// Where the cross-reference opening at points[open] closes, or npos.
std::size_t referenceEnd(std::u32string_view points, std::size_t open) {
  // Scans at most kMaxReferenceLength points past the brace and allows one line break:
  // "{see\nalso}" closes, but "{a\nb\nc}" or a nested '{' gives npos.
  int lineEnds = 0;
  for (std::size_t i = open + 1; i < points.size() && i - open <= kMaxReferenceLength; ++i) {
    if (points[i] == U'}')
      return i;
    if (points[i] == U'{' || (points[i] == U'\n' && ++lineEnds > 1))
      return std::u32string_view::npos;
  }
  return std::u32string_view::npos;
}

std::string utf8Of(std::u32string_view points) {
  std::string out;
  for (const char32_t c : points)
    ascii::appendUtf8(out, c);
  return out;
}

// Runs of blanks become one space and leading or trailing blanks go: " hace  luego " gives "hace
// luego".
std::u32string collapsedBlanks(std::u32string_view phrase) {
  std::u32string out;
  bool blank = false;
  for (const char32_t c : phrase) {
    if (c == U' ' || c == U'\t' || c == U'\n' || c == U'\r') {
      blank = !out.empty();
      continue;
    }
    if (blank)
      out += U' ';
    blank = false;
    out += c;
  }
  return out;
}

// An entry's text as RTF: its first line (the headword line) bold, the
// cross-references underlined in blue (as many as `referencesLeft` allows,
// which counts down; the braces of the others stay as they are), each line a
// paragraph. Every character is looked at a bounded number of times, and the
// RTF grows by a bounded number of bytes per character.
std::string entryRtf(std::string_view text, std::size_t &referencesLeft, bool &referencesCut) {
  const std::u32string points = codePoints(text);
  // The bold group is closed at the first line end, or after the loop when the text has none.
  std::string rtf = "{\\b ";
  rtf.reserve(text.size() + text.size() / 4 + 16);
  bool firstLine = true;
  std::size_t referenceClose = std::u32string::npos;
  // A reference continued on the next line is underlined again from its first letter on.
  bool reopenReference = false;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const char32_t c = points[i];
    if (c == U'\n') {
      const bool inReference = referenceClose != std::u32string::npos;
      // RTF groups must not span the paragraph break, so an open underline is closed before \par
      // and reopened on the next line.
      if (inReference && !reopenReference)
        rtf += "}";
      rtf += firstLine ? "}\\par " : "\\par ";
      firstLine = false;
      reopenReference = inReference;
      continue;
    }
    // Reopening waits for the first non-blank, unless that character is the closing brace, which
    // then writes nothing.
    if (reopenReference && c != U' ' && c != U'\t' && i != referenceClose) {
      rtf += "{\\ul\\cf1 ";
      reopenReference = false;
    }
    if (c == U'{' && referenceClose == std::u32string::npos) {
      const std::size_t close = referenceEnd(points, i);
      // With the budget spent, the brace falls through and is written as escaped text, as is a
      // brace that never closes; referencesCut tells the caller to add the cut note.
      if (close != std::u32string::npos && referencesLeft == 0) {
        referencesCut = true;
      } else if (close != std::u32string::npos) {
        --referencesLeft;
        referenceClose = close;
        rtf += "{\\ul\\cf1 ";
        continue;
      }
    }
    // The closing brace itself is not shown; its group is closed unless the line end already
    // closed it.
    if (i == referenceClose) {
      if (!reopenReference)
        rtf += "}";
      reopenReference = false;
      referenceClose = std::u32string::npos;
      continue;
    }
    appendCharacter(rtf, c);
  }
  if (firstLine)
    rtf += "}";
  // The last line gets its paragraph mark unless the text already ended with a line end.
  if (!points.empty() && points.back() != U'\n')
    rtf += "\\par ";
  return rtf;
}

} // namespace

std::string FormNoteRtf(std::string_view givenUtf8, std::string_view shownUtf8) {
  return "{\\b " + rtfText(std::string(givenUtf8) + " \u2192 " + std::string(shownUtf8)) +
         "}\\par \\par ";
}

// Braces are matched by the same rule as entryRtf. An unclosed brace is skipped and scanning
// resumes at the next character; a matched one is skipped whole. Empty phrases are dropped, and
// the count stops at kCrossReferences.
std::vector<std::string> CrossReferences(std::string_view text) {
  std::vector<std::string> references;
  const std::u32string points = codePoints(text);
  for (std::size_t i = 0; i < points.size(); ++i) {
    if (points[i] != U'{')
      continue;
    if (references.size() >= DictAnswerBudget::kCrossReferences)
      break;
    const std::size_t close = referenceEnd(points, i);
    if (close == std::u32string::npos)
      continue;
    const std::u32string phrase =
        collapsedBlanks(std::u32string_view(points).substr(i + 1, close - i - 1));
    if (!phrase.empty())
      references.push_back(utf8Of(phrase));
    i = close;
  }
  return references;
}

PageOutcome DictAnswerOutcome(clsPageState &state, const DictAnswer &answer,
                              std::string_view wordUtf8, const ProcessTexts &texts,
                              std::string_view shownFromUtf8) {
  PageOutcome outcome;
  // A dictionary answer has no web page, frame or alternative in progress, and its links are words
  // to look up.
  state.PageHtml.clear();
  state.PendingFrameUrl.clear();
  state.FollowingAlternative = false;
  state.RepeatSearchDone = false;
  state.LinksLookWordsUp = true;
  state.PageText.clear();

  // The suggestions, each headword once, the word itself left out when it was found.
  const std::u32string word = collapsedBlanks(codePoints(wordUtf8));
  std::vector<clsLink> links;
  std::unordered_set<std::string> offered;
  std::string alternatives;
  // A headword stored with blanks around it ("hace ") is offered without
  // them: the lookup of the bare word finds it.
  for (const std::vector<DictMatch> *matches : {&answer.prefixMatches, &answer.levMatches}) {
    std::size_t taken = 0;
    for (const DictMatch &match : *matches) {
      if (++taken > DictAnswerBudget::kSuggestions)
        break;
      const std::u32string headword = collapsedBlanks(codePoints(match.headword));
      if (headword.empty() || (!answer.definitions.empty() && headword == word))
        continue;
      std::string shown = toCp1252(headword);
      if (!offered.insert(shown).second)
        continue;
      // A suggestion's link has an empty address and the headword as its text.
      links.push_back({std::string(), std::move(shown)});
      alternatives += "\\ul ";
      for (const char32_t c : headword)
        appendCharacter(alternatives, c);
      alternatives += "\\ulnone \\par ";
    }
  }
  state.Links = std::move(links);
  state.SavedLinks.reset();
  if (!alternatives.empty())
    outcome.Alternatives = {PaneKind::Rtf, alternatives};

  // The not-found message gains a line pointing to the suggestions when there are any.
  if (answer.definitions.empty()) {
    outcome.NotFound = true;
    std::string message = NotFoundMessage(texts.NotFound);
    if (!alternatives.empty())
      message += "\\par {\\cf1 \\b  " + texts.AlternativesFound + " \\b0 } \\par  ";
    outcome.Definition = {PaneKind::Rtf, message};
  } else {
    // A server's answer is held to the same budget as the reader's.
    std::string body(kColourTable);
    if (!shownFromUtf8.empty()) {
      // The note reads shownFrom → word; PageText gets the same line in Windows-1252.
      body += FormNoteRtf(shownFromUtf8, wordUtf8);
      state.PageText +=
          cp1252::fromUtf8(std::string(shownFromUtf8) + " \u2192 " + std::string(wordUtf8)) +
          "\n\n";
    }
    std::size_t referencesLeft = DictAnswerBudget::kCrossReferences;
    std::size_t textLeft = DictAnswerBudget::kTextBytes;
    bool cut = answer.cut;
    for (std::size_t i = 0; i < answer.definitions.size(); ++i) {
      const DictDefinition &definition = answer.definitions[i];
      // Entries past kEntries, or left once the byte budget is spent, are dropped and the cut note
      // is added.
      if (i >= DictAnswerBudget::kEntries || textLeft == 0) {
        cut = true;
        break;
      }
      if (i > 0)
        body += "\\par ";
      const std::string &title =
          definition.databaseTitle.empty() ? definition.database : definition.databaseTitle;
      body += "{\\i " + rtfText(title) + "}\\par ";
      const std::size_t fits = dictTextCut(definition.text, textLeft);
      if (fits < definition.text.size())
        cut = true;
      // Each entry costs at least one byte, so even an entry cut to nothing uses up budget; min
      // keeps textLeft from wrapping. Example: with textLeft 100 and fits 0, textLeft becomes 99.
      textLeft -= std::min(textLeft, std::max<std::size_t>(fits, 1));
      body += entryRtf(std::string_view(definition.text).substr(0, fits), referencesLeft, cut);
      const std::string_view shownText = std::string_view(definition.text).substr(0, fits);
      // PageText is Windows-1252, so only non-ASCII text needs converting.
      if (isAscii(shownText))
        state.PageText += shownText;
      else
        state.PageText += cp1252::fromUtf8(std::string(shownText));
      state.PageText += '\n';
    }
    if (cut)
      body += "\\par {\\i " + rtfText(cp1252::toUtf8(texts.AnswerCut)) + "}\\par ";
    if (answer.suggestionsMissing)
      body += "\\par {\\i " + rtfText(cp1252::toUtf8(texts.SuggestionsMissing)) + "}\\par ";
    outcome.Definition = {PaneKind::Rtf, body, true};
  }
  outcome.Finished = true;
  // The page state keeps the RTF of whichever branch ran.
  state.PageRtf = outcome.Definition.Text;
  return outcome;
}

std::string OfflineLookupAddress(std::string_view key, std::string_view word) {
  return std::string(kOfflineScheme) + std::string(key) + ":" + std::string(word);
}

// Only the first colon after the scheme splits the address, so the word may hold colons:
// "lookup-in:fr:a:b" gives Key "fr" and Word "a:b". An empty key is refused; an empty word is
// accepted.
bool ParseOfflineLookupAddress(std::string_view address, OfflineLookupTarget &target) {
  if (!address.starts_with(kOfflineScheme))
    return false;
  address.remove_prefix(kOfflineScheme.size());
  const std::size_t colon = address.find(':');
  if (colon == std::string_view::npos || colon == 0)
    return false;
  target.Key = std::string(address.substr(0, colon));
  target.Word = std::string(address.substr(colon + 1));
  return true;
}

std::string
OfflineFallbackAlternatives(clsPageState &state,
                            const std::vector<std::pair<std::string, std::string>> &keysAndTitles,
                            std::string_view lookItUpText, std::string_view word) {
  std::vector<clsLink> links;
  std::string alternatives;
  for (const auto &[key, title] : keysAndTitles) {
    std::string text(lookItUpText);
    // Only the first "%1" is replaced by the title; a text without one is used as it stands.
    if (const std::size_t at = text.find("%1"); at != std::string::npos)
      text.replace(at, 2, title);
    links.push_back({OfflineLookupAddress(key, word), text});
    std::string escaped;
    for (const char c : text) {
      // The title may hold RTF specials, so they are escaped for the pane, while the link keeps
      // the unescaped text.
      if (c == '\\' || c == '{' || c == '}')
        escaped += '\\';
      escaped += c;
    }
    alternatives += "\\ul " + escaped + "\\ulnone \\par ";
  }
  state.Links = links;
  // Links count as word lookups only when there is at least one; with no dictionaries the state
  // keeps no links and the returned RTF is empty.
  state.LinksLookWordsUp = !links.empty();
  return alternatives;
}
