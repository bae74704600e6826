#include "processing/PageConversion.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252.h"
#include "processing/HtmlEntities.h"
#include "processing/LinkExtraction.h"
#include "processing/RtfConversion.h"
#include "processing/clsRegExp.h"

namespace {

constexpr char kLineMarker = '\x08';
// Stands for the backslash of the Unicode escapes written by the UTF-8
// decoding until the RTF escaping is done, so they stay escapes in PageRtf
// while every character of the page itself is escaped.
constexpr char kEscapeMarker = '\x01';

// A class rule rewrites every element carrying its class once per distinct
// element name, and a plain rule runs once per match it first found; on a
// hostile page that would multiply the work and the page size without end.
// Real pages carry a class on a few element names and need a pass or two.
constexpr std::size_t kMaxNamesPerClassRule = 8;
constexpr std::size_t kMaxPlainRulePasses = 16;
// The style rules stop once the page has grown this many times over.
constexpr std::size_t kMaxGrowth = 16;

// Replaces every match in s (ignore-case, global). A pattern that fails on a
// hostile page (engine limits) leaves s as it was.
void replaceAll(std::string &s, const std::string &pattern, std::string_view replacement,
                bool multiline = false, std::size_t *count = nullptr) {
  auto result = clsRegExp(pattern, true, true, multiline).Replace(s, replacement, count);
  if (result.ok())
    s = std::move(result.Value);
}

void eraseChar(std::string &s, char ch) {
  std::erase(s, ch);
}

// A page declared UTF-8, decoded strictly: characters up to 255 become the
// byte of that value, any other (U+FFFD for each malformed sequence
// included) the Unicode escape "\uN?" with kEscapeMarker for its backslash.
// A decoded character is page text like any other: only ASCII bytes decode
// below 128, so no disguised backslash, brace or marker byte gets through.
std::string decodeUtf8Page(std::string_view html) {
  std::string out;
  out.reserve(html.size() + html.size() / 2);
  for (const char32_t cp : cp1252::decodeUtf8(html)) {
    if (cp < 256) {
      out.push_back(static_cast<char>(cp));
    } else {
      out.push_back(kEscapeMarker);
      out.push_back('u');
      out += std::to_string(static_cast<uint32_t>(cp));
      out.push_back('?');
    }
  }
  return out;
}

std::string toRtf(const std::string &text) {
  if (text.size() == 1 && (text[0] == '\\' || text[0] == '{' || text[0] == '}'))
    return "\\" + text;
  return text;
}

// Replaces every match of pattern in t by text and what shows it in r by rtf.
void replaceMirrored(std::string &r, std::string &t, const std::string &pattern,
                     const std::string &text, const std::string &rtf) {
  std::vector<MirroredEdit> edits;
  const auto error =
      clsRegExp(pattern, true, true).ForEachMatch(t, [&](const std::size_t *ov, int) {
        edits.push_back({ov[0], ov[1], text, rtf});
        return true;
      });
  if (!error)
    ApplyMirrored(r, t, edits);
}

} // namespace

void ApplyClassTags(std::string &r, const std::vector<clsClassTag> &tags) {
  if (tags.empty())
    return;
  const std::size_t sizeLimit = std::max<std::size_t>(r.size(), 4096) * kMaxGrowth;
  for (const clsClassTag &tag : tags) {
    if (r.size() > sizeLimit)
      break;
    const auto matches = clsRegExp(tag.RegExpFind, true, true).Execute(r);
    if (!matches.ok())
      continue;
    if (!tag.ClassName.empty()) {
      std::vector<std::string> seen;
      for (const RegExpMatch &m : matches.Value) {
        if (m.SubMatches.empty())
          continue;
        const std::string &name = m.SubMatches[0];
        const std::string key = cp1252::toLower(name);
        if (std::find(seen.begin(), seen.end(), key) != seen.end())
          continue;
        if (seen.size() >= kMaxNamesPerClassRule || r.size() > sizeLimit)
          break;
        seen.push_back(key);
        // Every closing tag of the element name ends a line; the opening tag
        // with the class and the rest of its line become the replacement.
        replaceAll(r, "(</" + clsRegExp::EscapeLiteral(name) + "[^<>]*>)", "$1\n");
        replaceAll(r, "(" + tag.RegExpFind + ".*)", tag.RegExpRep);
      }
    } else {
      const std::size_t passes = std::min(matches.Value.size(), kMaxPlainRulePasses);
      for (std::size_t pass = 0; pass < passes; ++pass) {
        std::size_t count = 0;
        replaceAll(r, tag.RegExpFind, tag.RegExpRep, false, &count);
        if (count == 0 || r.size() > sizeLimit)
          break; // (nothing changed, so no later pass would either)
      }
    }
  }
  eraseChar(r, '\n');
}

ConvertedPage ConvertPage(std::string_view html, const clsWebPageOptions &record) {
  ConvertedPage page;
  std::string r;

  // 1. A page declared UTF-8 is decoded.
  const clsRegExp utf8Declaration("<[^>]*Meta [^>]*charset=[^>]*utf-8[^>]*>", true);
  bool decodedEscapes = false;
  if (utf8Declaration.Test(html).Value) {
    // Only the decoding writes the escape marker; the page's own are dropped.
    std::string source(html);
    eraseChar(source, kEscapeMarker);
    r = decodeUtf8Page(source);
    eraseChar(r, kLineMarker);
    decodedEscapes = true;
  } else {
    r.assign(html);
  }

  // 2. Only the body, when there is one.
  {
    const std::string lower = cp1252::toLower(r);
    const std::size_t body = lower.find("<body");
    if (body != std::string::npos)
      r.erase(0, body);
  }

  // 3. Two-letter empty elements written with a closing slash.
  replaceAll(r, "<([^>]{2}) />", "<$1>");
  // 4. Source line breaks become markers. A CR LF pair is one line break, so a
  // preformatted block of a page with CR LF line ends is not double-spaced.
  {
    std::string marked;
    marked.reserve(r.size());
    for (std::size_t i = 0; i < r.size(); ++i) {
      const char ch = r[i];
      if (ch == '\r' || ch == '\n') {
        marked.push_back(kLineMarker);
        if (ch == '\r' && i + 1 < r.size() && r[i + 1] == '\n')
          ++i;
      } else {
        marked.push_back(ch);
      }
    }
    r = std::move(marked);
  }
  // 5.-7. Preformatted blocks keep their line breaks as break tags.
  replaceAll(r, "</PRE>", "</PRE>\n");
  {
    const auto blocks = clsRegExp("<PRE>.+</PRE>", true, true).Execute(r);
    for (const RegExpMatch &m : blocks.Value)
      std::replace(r.begin() + static_cast<std::ptrdiff_t>(m.FirstIndex),
                   r.begin() + static_cast<std::ptrdiff_t>(m.FirstIndex + m.Length), kLineMarker,
                   '\n');
  }
  replaceAll(r, "\\n", "<BR>", true);
  // 8. White space before a tag shrinks to a marker.
  replaceAll(r, "[\\s]+(<)", std::string(1, kLineMarker) + "$1");
  // 9.-12. Comments and scripts go.
  replaceAll(r, "-->", "\n");
  replaceAll(r, "<!--.*", "");
  replaceAll(r, "</script>", "\n");
  replaceAll(r, "<script[^>]*>.*", "");
  // 13. Tabs.
  std::replace(r.begin(), r.end(), '\t', ' ');
  // 14. A single slash in front of an ampersand.
  replaceAll(r, "([^/])/&", "$1&");
  // 15. The dictionary's style rules.
  ApplyClassTags(r, record.ClassTag);
  // 16. Each run of markers becomes one space.
  replaceAll(r, "[\\x08]+", " ");

  // 17. From here on the plain text and the RTF differ.
  std::string t = r;
  if (decodedEscapes)
    std::replace(t.begin(), t.end(), kEscapeMarker, '\\');
  // 18.-20. RTF escaping.
  r = EscapeRtf(r);
  if (decodedEscapes)
    std::replace(r.begin(), r.end(), kEscapeMarker, '\\');
  // 21. Font colours.
  page.ColourTable = BuildColourTable(r);
  // 22. Remaining line feeds.
  eraseChar(r, '\n');
  eraseChar(t, '\n');
  // From here on every change is found in the plain text and made at the same
  // visible positions of the RTF, so the two can never drift apart, whatever
  // the page holds.
  // 23. Paragraphs.
  static const std::array<std::pair<const char *, int>, 11> paragraphRules = {{
      {"<br><Blockquote>", 1},
      {"<br>", 1},
      {"</p>", 2},
      {"</li>", 1},
      {"</tr></table>", 1},
      {"</tr>", 1},
      {"</table[^>]*>", 1},
      {"</select>", 1},
      {"<div>", 1},
      {"</?blockquote>", 1},
      {"<option[^>]*>", 1},
  }};
  for (const auto &[pattern, paragraphs] : paragraphRules)
    replaceMirrored(r, t, pattern, paragraphs == 2 ? "\r\n\r\n" : "\r\n",
                    paragraphs == 2 ? "\\par \\par " : "\\par ");
  // 24. Character formatting.
  ApplyMirrored(r, t, CharacterFormattingEdits(t));
  // 25. Links.
  if (!record.HRef.empty())
    page.Links = ExtractLinks(t, record);
  // 26. All remaining tags.
  replaceMirrored(r, t, "<[^><]+>", "", "");
  // 27. Character entities.
  if (const auto entities = FindEntities(t)) {
    std::vector<MirroredEdit> edits;
    edits.reserve(entities->size());
    for (const Entity &e : *entities)
      edits.push_back({e.Start, e.End, e.Text, toRtf(e.Text)});
    ApplyMirrored(r, t, edits);
  }
  page.PageRtf = std::move(r);
  page.PageText = std::move(t);
  return page;
}
