/*
 * Parses the shared line format in two passes. The first pass rejects text that is not well-formed
 * UTF-8 and reports the line of the first bad byte. The second pass splits the text on LF, trims
 * blanks and CR, and turns each line that is not a comment into a Section or Assignment entry
 * carrying its 1-based line number, converting names and values from UTF-8 to Windows-1252. The
 * first malformed line ends the parse with an Error; otherwise the entries come back in file
 * order, and describe formats such an error for display.
 */
#include "resources/QuotedIni.h"

#include <algorithm>

#include "common/Cp1252.h"

namespace QuotedIni {

namespace {

// CR counts as a blank, so a CRLF file trims to the same lines as an LF file.
bool isBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r';
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back()))
    s.remove_suffix(1);
  return s;
}

// Offset of the first malformed UTF-8 sequence, or npos when the text is
// well formed (overlong forms and surrogates count as malformed).
std::size_t firstInvalidUtf8(std::string_view s) {
  // Each lead byte sets the sequence length and the smallest code point that length may encode.
  // Example: C3 A9 gives length 2 and cp 0x03, then (0x03 << 6) | 0x29 = 0xE9, which is at least
  // 0x80 and is accepted. C0 80 decodes to 0, below 0x80, so it is rejected as overlong.
  std::size_t i = 0;
  while (i < s.size()) {
    const auto b = static_cast<unsigned char>(s[i]);
    std::size_t length = 0;
    char32_t min = 0;
    char32_t cp = 0;
    if (b < 0x80) {
      ++i;
      continue;
    } else if ((b & 0xE0) == 0xC0) {
      length = 2, min = 0x80, cp = b & 0x1F;
    } else if ((b & 0xF0) == 0xE0) {
      length = 3, min = 0x800, cp = b & 0x0F;
    } else if ((b & 0xF8) == 0xF0) {
      length = 4, min = 0x10000, cp = b & 0x07;
    } else {
      // Continuation bytes 0x80..0xBF and the bytes 0xF8..0xFF cannot start a sequence.
      return i;
    }
    // A sequence cut off by the end of the text is malformed.
    if (i + length > s.size())
      return i;
    for (std::size_t k = 1; k < length; ++k) {
      const auto c = static_cast<unsigned char>(s[i + k]);
      if ((c & 0xC0) != 0x80)
        return i;
      cp = (cp << 6) | (c & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
      return i;
    i += length;
  }
  return std::string_view::npos;
}

} // namespace

Result parse(std::string_view text) {
  // A UTF-8 byte order mark is dropped before the check, so it neither fails the check nor becomes
  // part of the first line.
  if (text.substr(0, 3) == "\xEF\xBB\xBF")
    text.remove_prefix(3);
  if (const std::size_t bad = firstInvalidUtf8(text); bad != std::string_view::npos) {
    int line = 1;
    for (std::size_t i = 0; i < bad; ++i)
      line += text[i] == '\n' ? 1 : 0;
    return Error{line, "the text is not UTF-8"};
  }

  std::vector<Entry> entries;
  entries.reserve(static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')) + 1);
  int lineNumber = 0;
  std::size_t start = 0;
  // The test uses "<=" so that a last line without a newline is still read. Text ending in "\n"
  // yields one extra empty line, which is skipped.
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    ++lineNumber;
    const std::string_view line = trim(text.substr(start, end - start));
    // Past the last line, start becomes size() + 1, which ends the loop.
    start = end + 1;

    if (line.empty() || line.front() == '#' || line.front() == ';')
      continue;
    if (line.front() == '[') {
      if (line.back() != ']')
        return Error{lineNumber, "a section header lacks its closing \"]\""};
      // The name between the brackets is trimmed, so "[]" and "[  ]" both count as nameless.
      const std::string_view name = trim(line.substr(1, line.size() - 2));
      if (name.empty())
        return Error{lineNumber, "a section header has no name"};
      entries.push_back({Entry::Kind::Section, lineNumber, cp1252::fromUtf8(name), {}, false});
      continue;
    }
    // Only the first "=" separates the name from the value, so a value may itself contain "=".
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      return Error{lineNumber, "a line is neither a section, an assignment nor a comment"};
    const std::string_view name = trim(line.substr(0, equals));
    const std::string_view rest = trim(line.substr(equals + 1));
    if (name.empty())
      return Error{lineNumber, "an assignment has no name"};
    Entry entry{Entry::Kind::Assignment, lineNumber, cp1252::fromUtf8(name), {}, false};
    // rest is already trimmed, so the quotes must be its first and last characters. A lone quote
    // fails the size test, and any quotes in between stay in the value.
    if (!rest.empty() && rest.front() == '"') {
      if (rest.size() < 2 || rest.back() != '"')
        return Error{lineNumber, "a quoted value lacks its closing quote"};
      entry.value = cp1252::fromUtf8(rest.substr(1, rest.size() - 2));
      entry.quoted = true;
    } else {
      // An unquoted value keeps quoted false; StringTable rejects such values.
      entry.value = cp1252::fromUtf8(rest);
    }
    entries.push_back(std::move(entry));
  }
  return entries;
}

std::string describe(const Error &error) {
  // A line of 0 or below marks an error about the file as a whole.
  if (error.line <= 0)
    return error.message;
  return "line " + std::to_string(error.line) + ": " + error.message;
}

} // namespace QuotedIni
