#include "processing/PageProcessing.h"

#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"
#include "http/AsciiText.h"
#include "http/HttpFunctions.h"
#include "http/HttpRequest.h"
#include "processing/PageConversion.h"
#include "processing/RtfConversion.h"
#include "processing/clsRegExp.h"

namespace {

std::string_view trimmed(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos)
    return {};
  const auto last = s.find_last_not_of(" \t\r\n");
  return s.substr(first, last - first + 1);
}

std::string withWord(std::string_view pattern, std::string_view escapedWord) {
  std::string out;
  out.reserve(pattern.size() + escapedWord.size());
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '\\' && i + 1 < pattern.size() && pattern[i + 1] == 'f') {
      out.append(escapedWord);
      ++i;
    } else {
      out.push_back(pattern[i]);
    }
  }
  return out;
}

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
  if (matches.Value.empty() || matches.Value.front().SubMatches.empty())
    return {};
  return {std::nullopt, matches.Value.front().SubMatches.front()};
}

// The RTF that shows the first occurrence of s in the page text.
std::string fragmentFor(const clsPageState &state, const std::string &s) {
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

std::vector<clsLink> optionListLinks(std::string_view text, const clsWebPageOptions &record) {
  std::vector<clsLink> links;
  const auto list = clsRegExp(record.OptionList + "\"([^\"]+)\"", true, true).Execute(text);
  if (!list.ok() || list.Value.empty() || list.Value.front().SubMatches.empty())
    return links;
  const std::string &l = list.Value.front().SubMatches.front();

  std::vector<std::string> runs;
  for (std::size_t i = 0; i < l.size();) {
    const std::size_t end = l.find_first_of("=;", i);
    const std::size_t stop = end == std::string::npos ? l.size() : end;
    if (stop > i)
      runs.emplace_back(l.substr(i, stop - i));
    i = stop + 1;
  }
  if (runs.empty())
    return links;

  std::string firstWord;
  if (const auto w = clsRegExp("[\\w]+").Execute(runs.front()); w.ok() && !w.Value.empty())
    firstWord = w.Value.front().Value;
  const std::string base = withWord(record.HRef, firstWord);
  const std::string encodedList = HttpFunctions::EncodeWord(l, record.UTF8);
  for (std::size_t i = 0; i < runs.size(); i += 2)
    links.push_back(
        {base + HttpFunctions::EncodeWord(runs[i], record.UTF8) + "&list=" + encodedList, runs[i]});
  return links;
}

// What the links of a page are completed with, taken from the dictionary's
// page address: the scheme as the address gives it ("https://", "http://" or
// none, which means plain HTTP), host and port, and for relative links the
// address's first directory, unless HRef already starts with it.
struct LinkBase {
  std::string Scheme;
  std::string Site;
  std::string Directory;
};

LinkBase linkBase(const clsWebPageOptions &record) {
  LinkBase base;
  const std::string &page = record.WebPage;
  if (AsciiText::startsWithNoCase(page, "https://"))
    base.Scheme = "https://";
  else if (AsciiText::startsWithNoCase(page, "http://"))
    base.Scheme = "http://";
  const HttpRequest::ParsedUrl url = HttpRequest::parseUrl(page);
  if (!url.target)
    return base; // no address to complete against: links keep their own
  base.Site = base.Scheme + url.target->authority;
  const std::string &path = url.target->path;
  const std::size_t slash = path.substr(0, path.find('?')).find('/', 1);
  if (slash != std::string::npos && slash > 1) {
    const std::string directory = path.substr(0, slash);
    if (!record.HRef.starts_with(directory))
      base.Directory = directory;
  }
  return base;
}

std::string linkAddress(const LinkBase &base, const std::string &target) {
  if (target.starts_with("http:"))
    return target.substr(std::min<std::size_t>(7, target.size()));
  if (target.starts_with("https:"))
    return target; // kept whole so that the secure scheme is not lost
  if (target.starts_with("//"))
    return base.Scheme + target.substr(2); // another host, the page's scheme
  if (target.starts_with("/"))
    return base.Site + target;
  return base.Site + base.Directory + "/" + target;
}

std::vector<clsLink> anchorLinks(std::string_view source, const clsWebPageOptions &record) {
  std::vector<clsLink> links;
  // A line end after every link keeps a match from running past its link.
  std::string text(source);
  if (auto r = clsRegExp("</a>", true, true).Replace(text, "</a>\r\n"); r.ok())
    text = std::move(r.Value);

  const LinkBase base = linkBase(record);

  const clsRegExp anchor("href=[\"']?(" + record.HRef + "[^\"']*)[\"'].*>([^<]+)</a>", true, true);
  const auto matches = anchor.Execute(text);
  for (const RegExpMatch &m : matches.Value) {
    if (m.SubMatches.size() < 2)
      continue;
    const std::string address = DecodeEntities(linkAddress(base, m.SubMatches[0]));
    std::string link;
    for (const char ch : address) {
      if (ch == ' ')
        link += "%20";
      else
        link.push_back(ch);
    }
    std::string word = m.SubMatches[1];
    if (word.size() > 2)
      word = DecodeEntities(word);
    links.push_back({std::move(link), std::string(trimmed(word))});
  }
  return links;
}

} // namespace

std::string NotFoundMessage(std::string_view notFoundText) {
  return " {\\colortbl ;\\red255\\green0\\blue0;}  {\\cf1 \\b  " + std::string(notFoundText) +
         " \\b0 } \\par  ";
}

std::string EscapeWordForPattern(std::string_view word) {
  const std::string_view w = trimmed(word);
  std::string out;
  for (const char ch : w) {
    if (ch == '\\' || ch == '|' || ch == '?' || ch == '.' || ch == '$' || ch == '^' || ch == '*' ||
        ch == '+')
      out.push_back('\\');
    out.push_back(ch);
  }
  return std::string(trimmed(out));
}

std::vector<clsLink> ExtractLinks(std::string_view text, const clsWebPageOptions &record) {
  if (!record.OptionList.empty())
    return optionListLinks(text, record);
  return anchorLinks(text, record);
}

PageOutcome DocumentReceived(clsPageState &state, const clsWebPageOptions &record,
                             std::string_view wordBoxText, std::string_view result,
                             const ProcessTexts &texts) {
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
  const std::string word = EscapeWordForPattern(wordBoxText);
  const std::string &text = state.PageText;

  // Not-found tests; an invalid pattern is reported like an invalid RegExpFind.
  for (const std::string *notFound : {&record.RegExpWordNotFound, &record.RegExpWordNotFound2}) {
    if (notFound->empty() || outcome.NotFound)
      continue;
    const auto test = clsRegExp(withWord(*notFound, word), false, true, true).Test(text);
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
    const FirstGroup def = firstGroup(withWord(record.RegExpFind, word), text);
    if (def.Error) {
      outcome.Definition = {PaneKind::PlainText, errorText(*def.Error)};
      return outcome;
    }
    if (def.Text && !def.Text->empty()) {
      outcome.Definition = {PaneKind::Rtf, state.ColourTable + fragmentFor(state, *def.Text)};
    } else {
      outcome.Definition = {PaneKind::Rtf, state.ColourTable + state.PageRtf};
      outcome.WholePageShown = !record.RegExpFind.empty();
    }
  }

  // Alternatives: the page's links, then the two alternative patterns.
  std::string alternatives;
  const bool pageHasLinks = !record.HRef.empty() && state.Links && !state.Links->empty();
  if (state.Links)
    for (const clsLink &link : *state.Links)
      alternatives += "\\ul " + linkWordRtf(link.Word) + "\\ulnone \\par ";
  for (const std::string *altPattern : {&record.RegExpFindAlt, &record.RegExpFindAlt2}) {
    if (altPattern->empty())
      continue;
    const FirstGroup alt = firstGroup(withWord(*altPattern, word), text);
    if (alt.Error) {
      outcome.Alternatives = {PaneKind::PlainText, errorText(*alt.Error)};
      return outcome;
    }
    if (alt.Text) {
      alternatives += fragmentFor(state, *alt.Text);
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
    const clsLink *chosen = links.size() == 1 ? &links.front() : nullptr;
    for (const clsLink &link : links)
      if (!chosen && equalsIgnoringCase(link.Word, wordBoxText))
        chosen = &link;
    if (chosen) {
      outcome.WordBoxText = chosen->Word;
      state.ChosenLink = *chosen;
      state.FollowingAlternative = true;
      outcome.Next = FollowUp::FollowLink;
      return outcome;
    }
  }

  // Automatic single alternative.
  if (!alternatives.empty() && !pageHasLinks) {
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
    state.RepeatSearchDone = true;
    outcome.Next = FollowUp::RepeatSearch;
    return outcome;
  }

  // Normal end.
  state.FollowingAlternative = false;
  state.RepeatSearchDone = false;
  if (!alternatives.empty() && outcome.NotFound)
    outcome.Definition = {PaneKind::Rtf, NotFoundMessage(texts.NotFound) + "\\par {\\cf1 \\b  " +
                                             texts.AlternativesFound + " \\b0 } \\par  "};
  outcome.Finished = true;
  state.PageRtf = outcome.Definition.Text;
  return outcome;
}
