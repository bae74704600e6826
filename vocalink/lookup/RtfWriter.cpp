#include "lookup/RtfDocument.h"

#include <algorithm>

#include "common/Cp1252.h"

namespace Rtf {

namespace {

void appendUnicodeEscape(std::string &out, char32_t c) {
  auto escape = [&out](unsigned unit) {
    const int value = unit > 32767 ? static_cast<int>(unit) - 65536 : static_cast<int>(unit);
    out += "\\u" + std::to_string(value) + "?";
  };
  // Code points beyond U+FFFF are split into a surrogate pair: U+1F600 gives the units D83D and
  // DE00.
  if (c > 0xFFFF) {
    const char32_t v = c - 0x10000;
    escape(0xD800 + (v >> 10));
    escape(0xDC00 + (v & 0x3FF));
  } else {
    escape(static_cast<unsigned>(c));
  }
}

std::string fontTableName(const std::string &utf8) {
  std::string out;
  for (const char32_t c : cp1252::decodeUtf8(utf8)) {
    // Characters that would end the entry or the group are dropped. So are characters outside
    // Windows-1252, because the table is read as code page text.
    if (c == ';' || c == '{' || c == '}' || c == '\\')
      continue;
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (cp1252::representable(c)) {
      static const char hex[] = "0123456789abcdef";
      const unsigned char b = cp1252::fromUnicode(c);
      out += "\\'";
      out += hex[b >> 4];
      out += hex[b & 0xF];
    }
  }
  return out;
}

} // namespace

std::string Write(const Document &document, std::string_view defaultFontName,
                  int defaultHalfPoints) {
  // A document always has a paragraph, the one an empty pane shows its caret in.
  static const std::vector<Paragraph> emptyDocument(1);
  const std::vector<Paragraph> &paragraphs =
      document.Paragraphs.empty() ? emptyDocument : document.Paragraphs;
  // Index 0 is always the default font, which matches the \deff0 and \f0 of the header.
  std::vector<std::string> fonts{std::string(defaultFontName)};
  std::vector<std::uint32_t> colours;
  for (const Paragraph &p : paragraphs)
    for (const Run &r : p.Runs) {
      if (!r.Format.FontName.empty() &&
          std::find(fonts.begin(), fonts.end(), r.Format.FontName) == fonts.end())
        fonts.push_back(r.Format.FontName);
      if (r.Format.Colour &&
          std::find(colours.begin(), colours.end(), *r.Format.Colour) == colours.end())
        colours.push_back(*r.Format.Colour);
    }
  // A size of 0 or less falls back to 24 half points.
  const int baseSize = defaultHalfPoints > 0 ? defaultHalfPoints : 24;

  std::string out = "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl";
  for (std::size_t i = 0; i < fonts.size(); ++i)
    out += "{\\f" + std::to_string(i) + "\\fnil\\fcharset0 " + fontTableName(fonts[i]) + ";}";
  out += "}\r\n";
  if (!colours.empty()) {
    // The leading ';' makes entry 0 the auto colour, so the first collected colour is \cf1.
    out += "{\\colortbl ;";
    for (const std::uint32_t c : colours)
      out += "\\red" + std::to_string((c >> 16) & 0xFF) + "\\green" +
             std::to_string((c >> 8) & 0xFF) + "\\blue" + std::to_string(c & 0xFF) + ";";
    out += "}\r\n";
  }
  // The prologue ends with this font size. SplitEnvelope relies on that when it cuts the envelope.
  out += "\\viewkind4\\uc1\\pard\\f0\\fs" + std::to_string(baseSize) + "\r\n";

  // current starts as the state the prologue sets: no styles, no colour, font 0 and the base size.
  // The first run therefore writes only what differs from that.
  CharFormat current;
  current.FontName = fonts[0];
  current.HalfPoints = baseSize;
  for (const Paragraph &p : paragraphs) {
    for (const Run &r : p.Runs) {
      CharFormat wanted = r.Format;
      // An empty font name or a zero size are resolved to the defaults before the comparison, so
      // they cause no control word.
      if (wanted.FontName.empty())
        wanted.FontName = fonts[0];
      if (wanted.HalfPoints <= 0)
        wanted.HalfPoints = baseSize;
      std::string controls;
      if (wanted.Bold != current.Bold)
        controls += wanted.Bold ? "\\b" : "\\b0";
      if (wanted.Italic != current.Italic)
        controls += wanted.Italic ? "\\i" : "\\i0";
      if (wanted.Underline != current.Underline)
        controls += wanted.Underline ? "\\ul" : "\\ulnone";
      if (wanted.Vertical != current.Vertical) {
        switch (wanted.Vertical) {
        case VerticalAlignment::Normal: controls += "\\nosupersub"; break;
        case VerticalAlignment::Superscript: controls += "\\super"; break;
        case VerticalAlignment::Subscript: controls += "\\sub"; break;
        }
      }
      if (wanted.Colour != current.Colour) {
        // \cf0 goes back to the pane's colour. Any other colour is its position in colours plus
        // one, because of the auto entry.
        std::size_t index = 0;
        if (wanted.Colour)
          index =
              1 + static_cast<std::size_t>(
                      std::find(colours.begin(), colours.end(), *wanted.Colour) - colours.begin());
        controls += "\\cf" + std::to_string(index);
      }
      if (wanted.FontName != current.FontName)
        controls += "\\f" + std::to_string(std::find(fonts.begin(), fonts.end(), wanted.FontName) -
                                           fonts.begin());
      if (wanted.HalfPoints != current.HalfPoints)
        controls += "\\fs" + std::to_string(wanted.HalfPoints);
      // One space ends the control words, so run text that begins with a letter or digit is not
      // read as part of them.
      if (!controls.empty())
        out += controls + " ";
      current = wanted;

      for (const char32_t c : cp1252::decodeUtf8(r.Text)) {
        switch (c) {
        case U'\\': out += "\\\\"; break;
        case U'{': out += "\\{"; break;
        case U'}': out += "\\}"; break;
        case U'\t': out += "\\tab "; break;
        case U'\u2028':
        // Both "\n" and U+2028 become \line, so a run never splits its paragraph. The reader turns
        // \line back into U+2028.
        case U'\n': out += "\\line "; break;
        case U'\u00A0': out += "\\~"; break;
        case U'\r': break;
        default:
          // Control characters below 0x20, other than tab and line breaks, are dropped.
          if (c >= 0x20 && c < 0x80) {
            out += static_cast<char>(c);
          } else if (c >= 0x80 && cp1252::representable(c) && !(c >= 0x80 && c < 0xA0)) {
            static const char hex[] = "0123456789abcdef";
            const unsigned char b = cp1252::fromUnicode(c);
            out += "\\'";
            out += hex[b >> 4];
            out += hex[b & 0xF];
          } else if (c >= 0x80) {
            appendUnicodeEscape(out, c);
          }
          break;
        }
      }
    }
    out += "\\par\r\n";
  }
  out += "}\r\n";
  return out;
}

std::string Envelope::Wrap(std::string_view body) const {
  std::string rtf;
  // Reserves the full length so the three appends need no reallocation.
  rtf.reserve(Prologue.size() + body.size() + Epilogue.size());
  rtf += Prologue;
  rtf += body;
  rtf += Epilogue;
  return rtf;
}

Envelope SplitEnvelope(std::string_view emptyPaneRtf) {
  // The empty pane's RTF ends with its last paragraph mark and the closing brace; generated
  // text goes between the two parts.
  constexpr std::size_t kTail = 11;    // "\r\n\\par\r\n}\r\n"
  constexpr std::size_t kEpilogue = 3; // "}\r\n"
  Envelope envelope;
  if (emptyPaneRtf.size() > kTail)
    envelope.Prologue = std::string(emptyPaneRtf.substr(0, emptyPaneRtf.size() - kTail));
  if (emptyPaneRtf.size() >= kEpilogue)
    envelope.Epilogue = std::string(emptyPaneRtf.substr(emptyPaneRtf.size() - kEpilogue));
  return envelope;
}

} // namespace Rtf
