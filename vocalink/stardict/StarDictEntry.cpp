/*
 * Turns the raw data of one StarDict entry into the text the panes show, in two steps a caller
 * runs in order. SplitStarDictEntry cuts the data into typed fields that are views into the
 * caller's bytes, so those bytes must outlive the fields. StarDictEntryText then renders each
 * field and joins them under a headword line. Markup fields go through StarDictMarkupText, a
 * single pass over the bytes that drops tags, turns block tags and breaks into line ends, decodes
 * character references and wraps cross-references in braces.
 */
#include "stardict/StarDictEntry.h"

#include <algorithm>
#include <cstdint>

#include "common/AsciiHelpers.h"

namespace {

// Nesting deeper than this is no real entry's: links past it stay plain text.
constexpr std::size_t kNestingLimit = 64;

// Upper-case types carry a 4-byte size before their bytes; all others end at a NUL or at the
// entry's end.
bool isUpper(char type) {
  return type >= 'A' && type <= 'Z';
}

// Reads the first four bytes as an unsigned big-endian number, so 00 00 01 02 gives 258. The
// caller must make sure four bytes are there.
std::uint32_t bigEndian32(std::string_view bytes) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i)
    value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
  return value;
}

// The character a reference such as "&amp;" or "&#233;" stands for, appended;
// false when `name` is none that is known (the text then stays as it is).
bool appendReference(std::string &out, std::string_view name) {
  static constexpr std::pair<std::string_view, std::uint32_t> kNamed[] = {
      {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},
      {"apos", '\''},    {"nbsp", 0xA0},    {"shy", 0xAD},     {"laquo", 0xAB},
      {"raquo", 0xBB},   {"middot", 0xB7},  {"copy", 0xA9},    {"deg", 0xB0},
      {"eacute", 0xE9},  {"egrave", 0xE8},  {"agrave", 0xE0},  {"ccedil", 0xE7},
      {"ecirc", 0xEA},   {"ndash", 0x2013}, {"mdash", 0x2014}, {"hellip", 0x2026},
      {"rsquo", 0x2019}, {"lsquo", 0x2018}, {"ldquo", 0x201C}, {"rdquo", 0x201D}};
  // A numeric reference: "#233" is read as decimal and "#x41" as hex, giving 233 and 65. At most
  // seven digits keep the value inside 32 bits before the range check. A lone "#x" fails, and a
  // lone "#" falls through to the named list and fails there.
  if (name.size() >= 2 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    std::string_view digits = name.substr(hex ? 2 : 1);
    if (digits.empty() || digits.size() > 7)
      return false;
    std::uint32_t value = 0;
    for (const char c : digits) {
      int digit = -1;
      if (c >= '0' && c <= '9')
        digit = c - '0';
      else if (hex && c >= 'a' && c <= 'f')
        digit = c - 'a' + 10;
      else if (hex && c >= 'A' && c <= 'F')
        digit = c - 'A' + 10;
      if (digit < 0)
        return false;
      value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    // Zero, values past the last Unicode code point and UTF-16 surrogate halves are not
    // characters, so such a reference stays as written.
    if (value == 0 || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
      return false;
    ascii::appendUtf8(out, static_cast<char32_t>(value));
    return true;
  }
  // Named references are matched case-sensitively, so "&AMP;" stays as it is.
  for (const auto &[known, value] : kNamed)
    if (name == known) {
      ascii::appendUtf8(out, static_cast<char32_t>(value));
      return true;
    }
  return false;
}

std::string lowerAscii(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c >= 'A' && c <= 'Z')
      c = static_cast<char>(c + ('a' - 'A'));
  return out;
}

// The value of attribute `name` in a tag's text, or empty.
std::string_view attribute(std::string_view tag, std::string_view name) {
  // The name is searched in a lower-cased copy, so `name` must be given in lower case. The value
  // is cut from the original tag and keeps its case.
  const std::string lowered = lowerAscii(tag);
  std::size_t at = 0;
  while ((at = lowered.find(name, at)) != std::string::npos) {
    std::size_t i = at + name.size();
    // A match must follow a blank. This skips the tag name at position 0 and names such as
    // "data-href", and `at` moves past each rejected match so the search goes on.
    const bool startsWord =
        at > 0 && (lowered[at - 1] == ' ' || lowered[at - 1] == '\t' || lowered[at - 1] == '\n');
    at = i;
    if (!startsWord)
      continue;
    while (i < tag.size() && tag[i] == ' ')
      ++i;
    if (i >= tag.size() || tag[i] != '=')
      continue;
    ++i;
    while (i < tag.size() && tag[i] == ' ')
      ++i;
    if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
      const std::size_t close = tag.find(tag[i], i + 1);
      if (close == std::string_view::npos)
        return {};
      return tag.substr(i + 1, close - i - 1);
    }
    const std::size_t end = tag.find_first_of(" \t\n", i);
    return tag.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i);
  }
  return {};
}

void endLine(std::string &out) {
  // Nothing is added to empty output, so markup that opens with a block tag leaves no blank first
  // line. Spaces before the new line end are dropped.
  if (!out.empty() && out.back() != '\n') {
    while (!out.empty() && out.back() == ' ')
      out.pop_back();
    out += '\n';
  }
}

bool isBlockTag(std::string_view name, char type) {
  static constexpr std::string_view kBlocks[] = {
      "p",  "div", "li", "ul", "ol", "table",      "h1", "h2",  "h3", "h4",
      "h5", "h6",  "dd", "dt", "dl", "blockquote", "hr", "def", "ar", "pre"};
  if (name == "tr")
    return type != 'x'; // XDXF's <tr> is a transcription, HTML's a table row
  return std::find(std::begin(kBlocks), std::end(kBlocks), name) != std::end(kBlocks);
}

} // namespace

bool SplitStarDictEntry(std::string_view data, std::string_view sameTypeSequence,
                        std::vector<StarDictField> *fields, std::string *error) {
  // On any failure the list is emptied, so no half-split entry is ever used.
  fields->clear();
  const auto damaged = [&](const char *what) {
    *error = std::string("an entry is damaged (") + what + ")";
    fields->clear();
    return false;
  };
  // One field, NUL-ended or sized, or (the last of a type sequence) running to the end.
  const auto take = [&](char type, bool last) {
    // Only the last field of a sametypesequence entry takes this path. It has no size or NUL of
    // its own and runs to the entry's end; a lower-case field's trailing NUL, if present, is
    // dropped.
    if (last) {
      std::string_view field = data;
      if (!isUpper(type) && !field.empty() && field.back() == '\0')
        field.remove_suffix(1);
      fields->push_back({type, field});
      data = {};
      return true;
    }
    if (isUpper(type)) {
      // The size is checked against what remains after its own four bytes, which cannot underflow
      // once four are known to exist. With 10 bytes left, a size of 6 is taken whole and a size of
      // 7 is damaged.
      if (data.size() < 4)
        return damaged("a field's size is cut short");
      const std::uint32_t size = bigEndian32(data);
      if (size > data.size() - 4)
        return damaged("a field's size runs past the entry's end");
      fields->push_back({type, data.substr(4, size)});
      data.remove_prefix(4 + static_cast<std::size_t>(size));
      return true;
    }
    const std::size_t nul = data.find('\0');
    // The last field of an entry sometimes lacks its NUL.
    fields->push_back({type, data.substr(0, nul)});
    data.remove_prefix(nul == std::string_view::npos ? data.size() : nul + 1);
    return true;
  };
  // With a sametypesequence the entry holds no type bytes, and each listed type takes one field in
  // turn.
  if (!sameTypeSequence.empty()) {
    for (std::size_t i = 0; i < sameTypeSequence.size(); ++i)
      if (!take(sameTypeSequence[i], i + 1 == sameTypeSequence.size()))
        return false;
    return true;
  }
  // Otherwise each field begins with its own type byte, read here before the field itself.
  while (!data.empty()) {
    const char type = data.front();
    data.remove_prefix(1);
    if (type == '\0')
      continue; // padding some writers leave between fields
    if (!take(type, false))
      return false;
  }
  return true;
}

std::string StarDictMarkupText(std::string_view markup, char type) {
  // In HTML, runs of blanks count as one space; the other markups keep their blanks as written.
  const bool collapseBlanks = type == 'h';
  std::string out;
  out.reserve(markup.size());
  // For each open <a> or <kref>: whether it opened a cross-reference.
  std::vector<bool> links;
  std::string skipUntil; // the closing tag of a <script>, <style> or <rref> being skipped
  std::size_t i = 0;
  while (i < markup.size()) {
    const char c = markup[i];
    // A '<' with no '>' after it is kept as text. A tag runs to the first '>', and its lower-cased
    // name ends at a blank or '/'.
    if (c == '<') {
      const std::size_t close = markup.find('>', i + 1);
      if (close == std::string_view::npos) {
        if (skipUntil.empty())
          out += '<';
        ++i;
        continue;
      }
      std::string_view tag = markup.substr(i + 1, close - i - 1);
      i = close + 1;
      const bool closing = !tag.empty() && tag.front() == '/';
      if (closing)
        tag.remove_prefix(1);
      const std::size_t nameEnd = tag.find_first_of(" \t\n/");
      const std::string name =
          lowerAscii(tag.substr(0, nameEnd == std::string_view::npos ? tag.size() : nameEnd));
      // While a script, style or rref is skipped, only its own closing tag ends the skip; other
      // tags and all text inside are dropped.
      if (!skipUntil.empty()) {
        if (closing && name == skipUntil)
          skipUntil.clear();
        continue;
      }
      const bool selfClosing = !tag.empty() && tag.back() == '/';
      if (!closing && !selfClosing && (name == "script" || name == "style" || name == "rref")) {
        skipUntil = name;
        continue;
      }
      // A break ends the current line through endLine, and at the start of the output it adds
      // nothing.
      if (name == "br") {
        endLine(out);
        if (out.empty())
          continue;
        if (out.back() != '\n')
          out += '\n';
        continue;
      }
      if (isBlockTag(name, type)) {
        endLine(out);
        continue;
      }
      // XDXF closes a headword with </k>, so whatever follows it starts a new line.
      if (name == "k" && closing) {
        endLine(out);
        continue;
      }
      if (type == 'x' && name == "tr") {
        out += closing ? ']' : '[';
        continue;
      }
      // Each opening <a> or <kref> is pushed together with whether it is a cross-reference, so its
      // closing tag knows whether to write '}'. A closing tag with nothing open is dropped, and an
      // opening deeper than kNestingLimit writes no brace.
      if (name == "a" || name == "kref") {
        if (closing) {
          if (!links.empty()) {
            if (links.back())
              out += '}';
            links.pop_back();
          }
          continue;
        }
        if (selfClosing)
          continue;
        const bool reference =
            name == "kref" || lowerAscii(attribute(tag, "href")).starts_with("bword://");
        if (links.size() < kNestingLimit) {
          links.push_back(reference);
          if (reference)
            out += '{';
        }
        continue;
      }
      continue; // any other tag only styles its text
    }
    if (!skipUntil.empty()) {
      ++i;
      continue;
    }
    if (c == '&') {
      // A reference is decoded only when its ';' lies at most ten bytes after the '&', which
      // allows names of up to nine characters. Otherwise, or when the name is unknown, the '&' is
      // kept as text and the scan resumes right after it.
      const std::size_t semicolon = markup.find(';', i + 1);
      if (semicolon != std::string_view::npos && semicolon - i <= 10 &&
          appendReference(out, markup.substr(i + 1, semicolon - i - 1))) {
        i = semicolon + 1;
        continue;
      }
      out += '&';
      ++i;
      continue;
    }
    if (c == '\r') {
      ++i;
      continue;
    }
    // Runs of blanks become one space, and none is written at the start or right after a line end,
    // so "a \n\t b" gives "a b".
    if (collapseBlanks && (c == ' ' || c == '\t' || c == '\n')) {
      if (!out.empty() && out.back() != ' ' && out.back() != '\n')
        out += ' ';
      ++i;
      continue;
    }
    out += c;
    ++i;
  }
  // A reference left open at the end is closed, so that its brace is no stray one.
  for (const bool reference : links)
    if (reference)
      out += '}';
  return out;
}

std::string StarDictEntryText(std::string_view headword, const std::vector<StarDictField> &fields) {
  std::string body;
  for (const StarDictField &field : fields) {
    std::string text;
    // Each field becomes one block of text. Plain text is taken as it is, phonetics go in brackets
    // and markup becomes plain text. Types that cannot be shown become a short note naming the
    // type, or '?' when it is not printable.
    switch (field.type) {
    case 'm':
    case 'l':
    case 'y': text = field.data; break;
    case 't': text = "[" + std::string(field.data) + "]"; break;
    case 'g':
    case 'h':
    case 'x':
    case 'k': text = StarDictMarkupText(field.data, field.type); break;
    case 'W': text = "[a sound, not shown]"; break;
    case 'P': text = "[a picture, not shown]"; break;
    default:
      text = std::string("[a field of type '") +
             (field.type >= 0x20 && field.type < 0x7F ? field.type : '?') + "', not shown]";
      break;
    }
    // Carriage returns and trailing line ends and spaces are dropped, so fields that end up empty
    // add no blank line between the others.
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    while (!text.empty() && (text.back() == '\n' || text.back() == ' '))
      text.pop_back();
    if (text.empty())
      continue;
    if (!body.empty())
      body += '\n';
    body += text;
  }
  // Leading line ends are dropped so that the headword check below sees the first real line.
  while (!body.empty() && (body.front() == '\n'))
    body.erase(body.begin());
  // The panes show an entry's first line as its headword line.
  const std::string_view firstLine = std::string_view(body).substr(0, body.find('\n'));
  std::string text;
  // The headword line is added unless the first line already starts with the headword, ignoring
  // ASCII case. For "cat", a body "Cat (n.) ..." is kept as it is, "a small animal" becomes
  // "cat\na small animal\n", and an empty body gives "cat\n".
  if (firstLine.size() < headword.size() ||
      lowerAscii(firstLine.substr(0, headword.size())) != lowerAscii(headword))
    text = std::string(headword) + '\n';
  text += body;
  // The text always ends in a line end.
  if (text.empty() || text.back() != '\n')
    text += '\n';
  return text;
}
