#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The rich text the result panes hold, as plain data: paragraphs of runs of equally formatted
// text. The reader takes the RTF the tool generates (page fragments and the pane's envelope)
// and anything close to it; the writer gives a pane's content back as RTF. Both are plain C++
// so the page processing and the tests can use them without a window. Run text is UTF-8,
// since RTF reaches beyond the code page through its Unicode escapes.
namespace Rtf {

enum class VerticalAlignment { Normal, Superscript, Subscript };

struct CharFormat {
  bool Bold = false;
  bool Italic = false;
  bool Underline = false;
  VerticalAlignment Vertical = VerticalAlignment::Normal;
  std::optional<std::uint32_t> Colour; // 0xRRGGBB; none: the pane's text colour
  std::string FontName;                // UTF-8; empty: the pane's font
  int HalfPoints = 0;                  // font size in half points; 0: the pane's size

  bool operator==(const CharFormat &) const = default;
};

struct Run {
  std::string Text; // UTF-8; U+2028 is a line break inside the paragraph
  CharFormat Format;

  bool operator==(const Run &) const = default;
};

struct Paragraph {
  std::vector<Run> Runs;

  bool operator==(const Paragraph &) const = default;
};

struct Document {
  std::vector<Paragraph> Paragraphs;

  bool operator==(const Document &) const = default;
  // The text of all paragraphs joined by "\n".
  std::string PlainText() const;
};

// Reads RTF bytes: text outside escapes is in the Windows-1252 code page. Never fails; what
// cannot be understood is skipped, unbalanced braces included. Every paragraph ends with
// "\par"; text after the last one forms a final paragraph of its own.
Document Read(std::string_view rtf);

// Writes a document as RTF. The default font and size go into the header, so an empty
// document written with them yields the envelope that generated text is wrapped in: its
// output ends with "\r\n\par\r\n}\r\n", the eleven characters that, removed, leave the
// prologue (ending with the font size), the last three of them being the epilogue.
std::string Write(const Document &document, std::string_view defaultFontName,
                  int defaultHalfPoints);

// What generated RTF bodies are wrapped in, cut from the RTF of an empty pane (see Write).
struct Envelope {
  std::string Prologue;
  std::string Epilogue = "}";

  std::string Wrap(std::string_view body) const;
};
Envelope SplitEnvelope(std::string_view emptyPaneRtf);

// The body of a definition pane emptied for a new lookup: bold, italic and raised or lowered
// text are switched off, so that nothing of the last lookup's look carries over to the text
// that comes next.
inline constexpr std::string_view kClearedPaneBody = "\\b0 \\i0 \\nosupersub  ";

} // namespace Rtf
