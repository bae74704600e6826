#include "processing/LinkExtraction.h"

#include <algorithm>
#include <string>

#include "catalogue/clsWebPageOptions.h"
#include "http/AsciiText.h"
#include "http/HttpFunctions.h"
#include "http/HttpRequest.h"
#include "processing/HtmlEntities.h"
#include "processing/PatternWord.h"
#include "processing/clsRegExp.h"

namespace {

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
  const std::string base = WithWord(record.HRef, firstWord);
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
    links.push_back({std::move(link), std::string(Trimmed(word))});
  }
  return links;
}

} // namespace

std::vector<clsLink> ExtractLinks(std::string_view text, const clsWebPageOptions &record) {
  if (!record.OptionList.empty())
    return optionListLinks(text, record);
  return anchorLinks(text, record);
}
