/*
 * Turns a fetched dictionary page into what the definition and alternatives panes show, and
 * decides whether another step must follow. DocumentReceived first asks for the dictionary's frame
 * when it has one and stores the converted page in the shared clsPageState. It then hands over to
 * ProcessPage, which runs the not-found tests, the definition pattern and the alternative patterns
 * against PageText, and maps each match back to the RTF through fragmentFor. The flags
 * FollowingAlternative and RepeatSearchDone allow at most one automatic follow-up of each kind,
 * and they are cleared only when a lookup ends normally.
 */
#include "processing/PageProcessing.h"

#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"
#include "processing/PageConversion.h"
#include "processing/PatternWord.h"
#include "processing/RtfConversion.h"
#include "processing/clsRegExp.h"

namespace {

// For example, "Description: 5".
std::string errorText(const RegExpError &e) {
  return e.Description + ": " + std::to_string(e.Number);
}

bool isUnicodeEscapeAt(std::string_view s, std::size_t i) {
  if (i + 3 > s.size() || s[i] != '\\' || s[i + 1] != 'u')
    return false;
  std::size_t j = i + 2;
  while (j < s.size() && s[j] >= '0' && s[j] <= '9')
    ++j;
  return j > i + 2 && j < s.size() && s[j] == '?';
}

// Link texts come from the plain text: braces and backslashes are escaped for
// the RTF pane, while the Unicode escapes of the conversion stay escapes.
std::string linkWordRtf(std::string_view word) {
  std::string out;
  for (std::size_t i = 0; i < word.size(); ++i) {
    const char ch = word[i];
    if ((ch == '\\' && !isUnicodeEscapeAt(word, i)) || ch == '{' || ch == '}')
      out.push_back('\\');
    out.push_back(ch);
  }
  return out;
}

// The first match's first group, when the pattern has one and it matched.
struct FirstGroup {
  std::optional<RegExpError> Error;
  std::optional<std::string> Text;
};

FirstGroup firstGroup(const std::string &pattern, std::string_view text) {
  const auto matches = clsRegExp(pattern, false, true, true).Execute(text);
  if (!matches.ok())
    return {matches.Error, std::nullopt};
  // No match, or a pattern without a group, gives neither error nor text. A group that matched
  // empty text gives Text "".
  if (matches.Value.empty() || matches.Value.front().SubMatches.empty())
    return {};
  return {std::nullopt, matches.Value.front().SubMatches.front()};
}

// The RTF that shows the first occurrence of s in the page text.
std::string fragmentFor(const clsPageState &state, const std::string &s) {
  // The match position is passed to RtfSlice counted from one. A text that is not in PageText
  // gives an empty fragment.
  const std::size_t found = state.PageText.find(s);
  if (found == std::string::npos)
    return {};
  return RtfSlice(state.PageRtf, found + 1, s.size());
}

bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (cp1252::toLower(static_cast<unsigned char>(a[i])) !=
        cp1252::toLower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

} // namespace

std::string NotFoundMessage(std::string_view notFoundText) {
  return " {\\colortbl ;\\red255\\green0\\blue0;}  {\\cf1 \\b  " + std::string(notFoundText) +
         " \\b0 } \\par  ";
}

PageOutcome DocumentReceived(clsPageState &state, const clsWebPageOptions &record,
                             std::string_view wordBoxText, std::string_view result,
                             const ProcessTexts &texts) {
  // This step does not set FrameFetched itself. The page only gets past here once FrameFetched is
  // true, and it is cleared at once so that the next lookup fetches the frame again.
  if (!record.WebFrame.empty() && !state.FrameFetched) {
    state.PendingFrameUrl = record.WebFrame;
    PageOutcome outcome;
    outcome.Next = FollowUp::FetchFrame;
    return outcome;
  }
  state.FrameFetched = false;
  state.LinksLookWordsUp = false; // a page's links are pages again
  state.PageHtml = std::string(result);
  ConvertedPage page = ConvertPage(result, record);
  state.PageRtf = std::move(page.PageRtf);
  state.PageText = std::move(page.PageText);
  state.Links = std::move(page.Links);
  state.ColourTable = std::move(page.ColourTable);
  return ProcessPage(state, record, wordBoxText, texts);
}

PageOutcome ProcessPage(clsPageState &state, const clsWebPageOptions &record,
                        std::string_view wordBoxText, const ProcessTexts &texts) {
  PageOutcome outcome;
  // The word is escaped so that WithWord can put it into the patterns as literal text.
  const std::string word = EscapeWordForPattern(wordBoxText);
  const std::string &text = state.PageText;

  // Not-found tests; an invalid pattern is reported like an invalid RegExpFind.
  for (const std::string *notFound : {&record.RegExpWordNotFound, &record.RegExpWordNotFound2}) {
    // The second not-found pattern is tried only when the first did not match.
    if (notFound->empty() || outcome.NotFound)
      continue;
    const auto test = clsRegExp(WithWord(*notFound, word), false, true, true).Test(text);
    // A pattern error stops processing with Finished still false and no alternatives.
    if (!test.ok()) {
      outcome.Definition = {PaneKind::PlainText, errorText(*test.Error)};
      return outcome;
    }
    if (test.Value) {
      outcome.NotFound = true;
      outcome.Definition = {PaneKind::Rtf, NotFoundMessage(texts.NotFound)};
    }
  }

  // The definition.
  if (!outcome.NotFound) {
    const FirstGroup def = firstGroup(WithWord(record.RegExpFind, word), text);
    if (def.Error) {
      outcome.Definition = {PaneKind::PlainText, errorText(*def.Error)};
      return outcome;
    }
    // An empty group shows the whole page. WholePageShown is set only if a RegExpFind was given
    // and found nothing usable.
    if (def.Text && !def.Text->empty()) {
      outcome.Definition = {PaneKind::Rtf, state.ColourTable + fragmentFor(state, *def.Text)};
    } else {
      outcome.Definition = {PaneKind::Rtf, state.ColourTable + state.PageRtf};
      outcome.WholePageShown = !record.RegExpFind.empty();
    }
  }

  // Alternatives: the page's links, then the two alternative patterns.
  std::string alternatives;
  // Links count only for a dictionary with an HRef, but they are still listed in the pane when
  // there is none.
  const bool pageHasLinks = !record.HRef.empty() && state.Links && !state.Links->empty();
  if (state.Links)
    for (const clsLink &link : *state.Links)
      alternatives += "\\ul " + linkWordRtf(link.Word) + "\\ulnone \\par ";
  for (const std::string *altPattern : {&record.RegExpFindAlt, &record.RegExpFindAlt2}) {
    if (altPattern->empty())
      continue;
    const FirstGroup alt = firstGroup(WithWord(*altPattern, word), text);
    if (alt.Error) {
      outcome.Alternatives = {PaneKind::PlainText, errorText(*alt.Error)};
      return outcome;
    }
    if (alt.Text) {
      alternatives += fragmentFor(state, *alt.Text);
      // Only the first alternative pattern's fragment is followed by a paragraph end.
      if (altPattern == &record.RegExpFindAlt)
        alternatives += "\\par ";
    }
  }
  if (!alternatives.empty())
    outcome.Alternatives = {PaneKind::Rtf, alternatives};
  else if (!pageHasLinks)
    state.Links = state.SavedLinks; // the links of the page the user came from stay clickable

  // Automatic link: the link whose text is the word, or the only link.
  if (pageHasLinks && outcome.NotFound && !state.FollowingAlternative) {
    const std::vector<clsLink> &links = *state.Links;
    // A lone link is chosen whatever its text. Otherwise the first link equal to the word ignoring
    // case is chosen, so links "Go" and "go" for "GO" choose "Go".
    const clsLink *chosen = links.size() == 1 ? &links.front() : nullptr;
    for (const clsLink &link : links)
      if (!chosen && equalsIgnoringCase(link.Word, wordBoxText))
        chosen = &link;
    if (chosen) {
      outcome.WordBoxText = chosen->Word;
      state.ChosenLink = *chosen;
      // Because FollowingAlternative is set, the page that follows cannot start another automatic
      // step, which prevents a loop of follow-ups.
      state.FollowingAlternative = true;
      outcome.Next = FollowUp::FollowLink;
      return outcome;
    }
  }

  // Automatic single alternative.
  if (!alternatives.empty() && !pageHasLinks) {
    // This counts runs of characters other than digits, white space and the listed marks. Exactly
    // one run, such as "gone" in "1. gone", is looked up as the new word.
    const auto runs = clsRegExp("[^\\d\\s.!\xA1\\r\\n]+", false, true, true)
                          .Execute(RtfToPlainText(alternatives));
    if (runs.ok() && runs.Value.size() == 1 && !state.FollowingAlternative && outcome.NotFound) {
      outcome.WordBoxText = runs.Value.front().Value;
      state.FollowingAlternative = true;
      outcome.Next = FollowUp::LookUpWord;
      return outcome;
    }
  }

  // Repeat search: the site answered with an interstitial page.
  if (!record.RegExpRepeatSearch.empty() && !state.RepeatSearchDone &&
      clsRegExp(record.RegExpRepeatSearch, false, true, true).Test(text).Value) {
    // One repeat per lookup. The flag is cleared only at the normal end.
    state.RepeatSearchDone = true;
    outcome.Next = FollowUp::RepeatSearch;
    return outcome;
  }

  // Normal end.
  state.FollowingAlternative = false;
  state.RepeatSearchDone = false;
  // When the word is not found but alternatives exist, the definition pane adds the heading of the
  // alternatives to the not-found message.
  if (!alternatives.empty() && outcome.NotFound)
    outcome.Definition = {PaneKind::Rtf, NotFoundMessage(texts.NotFound) + "\\par {\\cf1 \\b  " +
                                             texts.AlternativesFound + " \\b0 } \\par  "};
  outcome.Finished = true;
  // From here PageRtf holds the definition pane's text, not the converted page, while PageText
  // still holds the page's text.
  state.PageRtf = outcome.Definition.Text;
  return outcome;
}
