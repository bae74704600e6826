/*
 * Parses RTF in one pass over the bytes. run() dispatches each brace, backslash or plain
 * character. A stack of GroupState copies carries the character format and destination into nested
 * groups and drops them again at the closing brace. character() sends every decoded code point to
 * one of three places: the font table being read, the colour table being read, or the runs of the
 * current paragraph. Later \f and \cf words look up m_fonts and m_colours by index at the moment
 * they are read, so a table must come before the text that uses it. Groups deeper than
 * MaxGroupDepth are only counted, never pushed, and their braces are matched by that count.
 */
#include "lookup/RtfDocument.h"

#include <map>

#include "common/AsciiHelpers.h"
#include "common/Cp1252.h"

namespace Rtf {

namespace {

// Beyond this many open groups, opening braces are counted in m_overflow instead of pushed, so the
// stack stays bounded whatever the input.
constexpr int MaxGroupDepth = 200;

using ascii::appendUtf8;

// Where decoded characters go: into text runs, into the font or colour table, or nowhere (Skip).
enum class Destination { Text, FontTable, ColourTable, Skip };

// The format and destination in force inside one group. openGroup copies the enclosing group's
// state, so a group starts with its parent's look and the closing brace brings the outer one back.
struct GroupState {
  CharFormat Format;
  // -1 means no \f has been seen in this group.
  int FontIndex = -1;
  int UnicodeSkip = 1;
  Destination Dest = Destination::Text;
};

class Reader {
public:
  explicit Reader(std::string_view rtf) : m_rtf(rtf) {}

  // The bottom entry stays on the stack for the whole read, because closeGroup never pops the last
  // one, so state() always has an element. CR, LF and NUL between tokens are layout of the file
  // and are dropped, not kept as text.
  Document run() {
    m_stack.push_back({});
    while (m_pos < m_rtf.size()) {
      const char c = m_rtf[m_pos];
      if (c == '{') {
        ++m_pos;
        openGroup();
      } else if (c == '}') {
        ++m_pos;
        closeGroup();
      } else if (c == '\\') {
        controlSequence();
      } else if (c == '\r' || c == '\n' || c == '\0') {
        ++m_pos;
      } else {
        ++m_pos;
        character(cp1252::toUnicode(static_cast<unsigned char>(c)));
      }
    }
    // Text after the last paragraph mark still forms a paragraph, but an empty tail adds none. For
    // example "a\par" gives one paragraph, not two.
    if (!m_current.Runs.empty())
      m_doc.Paragraphs.push_back(std::move(m_current));
    return std::move(m_doc);
  }

private:
  GroupState &state() { return m_stack.back(); }

  void openGroup() {
    // Once overflowing, every further opening brace is counted too. Their closing braces are then
    // absorbed by the count before any real group is popped.
    if (m_overflow > 0 || m_stack.size() >= MaxGroupDepth) {
      ++m_overflow;
      return;
    }
    GroupState next = state();
    m_stack.push_back(next);
    // Lets controlSequence tell that the next control word is the first one in this group.
    m_groupStart = true;
  }

  void closeGroup() {
    if (m_overflow > 0) {
      --m_overflow;
      return;
    }
    // Each group inside the font table inherits its destination, so closing one stores a name that
    // no ';' has ended yet.
    if (state().Dest == Destination::FontTable)
      finishFontName();
    // An unmatched closing brace (a page fragment cut at a group's end) is ignored.
    if (m_stack.size() > 1)
      m_stack.pop_back();
    m_groupStart = false;
  }

  void controlSequence() {
    ++m_pos; // backslash
    if (m_pos >= m_rtf.size())
      return;
    const char c = m_rtf[m_pos];
    // The group-start flag is read before it is cleared, so only the first control after '{' can
    // open a skipped destination.
    const bool wasGroupStart = m_groupStart;
    m_groupStart = false;
    if (!isLetter(c)) {
      ++m_pos;
      switch (c) {
      case '\\':
      case '{':
      // Escaped backslash and braces become literal text.
      case '}': character(static_cast<unsigned char>(c)); break;
      // \~ is a no-break space and \_ a non-breaking hyphen.
      case '~': character(0xA0); break;
      case '_': character(0x2011); break;
      case '-': break; // optional hyphen
      // \* marks an optional destination. Setting Skip on this group's state drops everything up
      // to its closing brace, nested groups included, because they inherit it.
      case '*': state().Dest = Destination::Skip; break;
      case '\'': hexCharacter(); break;
      case '\r':
      // A backslash directly before a line end is a paragraph mark, as \par is.
      case '\n': paragraph(); break;
      default: break;
      }
      return;
    }
    std::string word;
    // Control words are matched on at most 32 letters. Longer ones are still consumed in full but
    // never match a known word.
    while (m_pos < m_rtf.size() && isLetter(m_rtf[m_pos]) && word.size() < 32)
      word += m_rtf[m_pos++];
    while (m_pos < m_rtf.size() && isLetter(m_rtf[m_pos]))
      ++m_pos;
    bool hasParam = false;
    long long param = 0;
    bool negative = false;
    // A minus counts only when a digit follows. "\b-x" is \b without a parameter, and "-x" stays
    // in the input as text.
    if (m_pos < m_rtf.size() && m_rtf[m_pos] == '-' && m_pos + 1 < m_rtf.size() &&
        isDigit(m_rtf[m_pos + 1])) {
      negative = true;
      ++m_pos;
    }
    while (m_pos < m_rtf.size() && isDigit(m_rtf[m_pos])) {
      hasParam = true;
      // Digits after eight are still consumed but no longer added. The value stays below 1e9 and
      // so fits in an int after the cast.
      if (param < 100000000)
        param = param * 10 + (m_rtf[m_pos] - '0');
      ++m_pos;
    }
    if (negative)
      param = -param;
    // One space after a control word is its delimiter, not text.
    if (m_pos < m_rtf.size() && m_rtf[m_pos] == ' ')
      ++m_pos;
    controlWord(word, hasParam, static_cast<int>(param), wasGroupStart);
  }

  void controlWord(const std::string &w, bool hasParam, int param, bool groupStart) {
    GroupState &s = state();
    // \b and \b1 turn on and \b0 turns off. No parameter means on; a zero parameter means off.
    const bool on = !hasParam || param != 0;
    // Destinations: only at the start of a group.
    if (w == "fonttbl") {
      s.Dest = Destination::FontTable;
      return;
    }
    if (w == "colortbl") {
      s.Dest = Destination::ColourTable;
      // A new colour table replaces any earlier one, so its entries are indexed from 0 again.
      m_colours.clear();
      m_pendingColour = {};
      m_colourHasValue = false;
      return;
    }
    // These words open a skipped destination only at the start of their group. Anywhere else they
    // are just unknown words and are ignored.
    if (groupStart &&
        (w == "stylesheet" || w == "info" || w == "pict" || w == "object" || w == "header" ||
         w == "footer" || w == "headerl" || w == "headerr" || w == "footerl" || w == "footerr" ||
         w == "footnote" || w == "field" || w == "fldinst" || w == "listtable" ||
         w == "listoverridetable" || w == "themedata" || w == "colorschememapping" ||
         w == "latentstyles" || w == "datastore" || w == "xmlnstbl" || w == "generator" ||
         w == "rsidtbl" || w == "mmathPr" || w == "filetbl" || w == "revtbl")) {
      s.Dest = Destination::Skip;
      return;
    }
    if (s.Dest == Destination::Skip)
      return;
    if (s.Dest == Destination::FontTable) {
      // Within the font table, \fN starts an entry. The previous name is stored, and the text up
      // to the next ';' becomes the name of font N.
      if (w == "f") {
        finishFontName();
        m_fontInTable = param;
        m_fontName.clear();
      }
      return;
    }
    if (s.Dest == Destination::ColourTable) {
      // Each component replaces its own byte of the pending colour. For example
      // \red255\green0\blue128 builds 0xFF0080. Any other word inside the table is ignored.
      if (w == "red")
        m_pendingColour = (m_pendingColour & 0x00FFFF) | (std::uint32_t(param & 0xFF) << 16);
      else if (w == "green")
        m_pendingColour = (m_pendingColour & 0xFF00FF) | (std::uint32_t(param & 0xFF) << 8);
      else if (w == "blue")
        m_pendingColour = (m_pendingColour & 0xFFFF00) | std::uint32_t(param & 0xFF);
      else
        return;
      // Marks the entry as having a value. A bare ';', such as the leading "auto" entry, stores no
      // colour.
      m_colourHasValue = true;
      return;
    }
    if (w == "par") {
      paragraph();
    } else if (w == "line") {
      // \line becomes U+2028, which a Run uses for a line break inside the paragraph.
      character(0x2028);
    } else if (w == "tab") {
      character('\t');
    } else if (w == "emdash") {
      character(0x2014);
    } else if (w == "endash") {
      character(0x2013);
    } else if (w == "lquote") {
      character(0x2018);
    } else if (w == "rquote") {
      character(0x2019);
    } else if (w == "ldblquote") {
      character(0x201C);
    } else if (w == "rdblquote") {
      character(0x201D);
    } else if (w == "bullet") {
      character(0x2022);
    } else if (w == "b") {
      s.Format.Bold = on;
    } else if (w == "i") {
      s.Format.Italic = on;
    } else if (w == "ul" || w == "uld" || w == "uldb" || w == "ulw") {
      s.Format.Underline = on;
    } else if (w == "ulnone") {
      s.Format.Underline = false;
    } else if (w == "super") {
      s.Format.Vertical = VerticalAlignment::Superscript;
    } else if (w == "sub") {
      s.Format.Vertical = VerticalAlignment::Subscript;
    } else if (w == "nosupersub") {
      s.Format.Vertical = VerticalAlignment::Normal;
    } else if (w == "plain") {
      // \plain resets every attribute but names the \deff font, so text after it carries the same
      // font name as text before any \f. That name is empty if the table has not defined the font.
      s.Format = CharFormat{};
      s.FontIndex = -1;
      s.Format.FontName = fontName(m_defaultFont);
    } else if (w == "cf") {
      // Index 0 (the auto entry), entries without a value and indices out of range all fall back
      // to the pane's colour.
      if (param > 0 && static_cast<std::size_t>(param) < m_colours.size() && m_colours[param])
        s.Format.Colour = m_colours[param];
      else
        s.Format.Colour.reset();
    } else if (w == "fs") {
      // Sizes outside 1 to 3276 half points become 0, which means the pane's size.
      s.Format.HalfPoints = (hasParam && param > 0 && param <= 3276) ? param : 0;
    } else if (w == "f") {
      s.FontIndex = param;
      s.Format.FontName = fontName(param);
    } else if (w == "deff") {
      m_defaultFont = param;
    } else if (w == "uc") {
      // Values outside 0 to 8 reset the fallback count to 1.
      s.UnicodeSkip = (param >= 0 && param <= 8) ? param : 1;
    } else if (w == "u") {
      int code = param;
      if (code < 0)
        code += 65536;
      unicodeCharacter(static_cast<char32_t>(code));
      skipFallback(s.UnicodeSkip);
    }
  }

  void unicodeCharacter(char32_t code) {
    if (code >= 0xD800 && code < 0xDC00) {
      m_highSurrogate = code;
      return;
    }
    if (code >= 0xDC00 && code < 0xE000) {
      if (m_highSurrogate != 0)
        character(0x10000 + ((m_highSurrogate - 0xD800) << 10) + (code - 0xDC00));
      m_highSurrogate = 0;
      return;
    }
    m_highSurrogate = 0;
    character(code);
  }

  // The characters after a Unicode escape that stand in for it in older readers.
  void skipFallback(int count) {
    // Skipping stops early at a brace or a control word, so fallback never swallows structure. A
    // \'hh escape counts as one fallback character, four bytes long.
    while (count > 0 && m_pos < m_rtf.size()) {
      const char c = m_rtf[m_pos];
      if (c == '{' || c == '}')
        return;
      if (c == '\\') {
        if (m_pos + 1 < m_rtf.size() && m_rtf[m_pos + 1] == '\'')
          m_pos = std::min(m_rtf.size(), m_pos + 4);
        else
          return; // a control word is never a fallback character
      } else {
        ++m_pos;
      }
      --count;
    }
  }

  void hexCharacter() {
    int value = 0;
    int digits = 0;
    // Reads at most two hex digits and stops at the first non-hex one. If there is no digit at
    // all, nothing is emitted.
    while (digits < 2 && m_pos < m_rtf.size()) {
      const int v = ascii::hexDigit(m_rtf[m_pos]);
      if (v < 0)
        break;
      value = value * 16 + v;
      ++m_pos;
      ++digits;
    }
    if (digits > 0)
      character(cp1252::toUnicode(static_cast<unsigned char>(value)));
  }

  void character(char32_t c) {
    // Any character ends the group-start window, so a destination word that comes after text in
    // its group is not taken as a destination.
    m_groupStart = false;
    GroupState &s = state();
    switch (s.Dest) {
    case Destination::Skip: return;
    case Destination::FontTable:
      // In the font table ';' ends a name. Every other character is collected as UTF-8.
      if (c == ';')
        finishFontName();
      else
        appendUtf8(m_fontName, c);
      return;
    case Destination::ColourTable:
      // Each ';' closes one colour entry, so indices follow the order of the entries. The leading
      // ';' of "{\colortbl ;" is entry 0, with no value.
      if (c == ';') {
        m_colours.push_back(m_colourHasValue ? std::optional<std::uint32_t>(m_pendingColour)
                                             : std::nullopt);
        m_pendingColour = 0;
        m_colourHasValue = false;
      }
      return;
    case Destination::Text: break;
    }
    std::vector<Run> &runs = m_current.Runs;
    // Characters with the same format extend the last run, and a change of format starts a new
    // one. Neighbouring runs in a paragraph therefore always differ in format.
    if (runs.empty() || !(runs.back().Format == s.Format))
      runs.push_back({{}, s.Format});
    appendUtf8(runs.back().Text, c);
  }

  void paragraph() {
    // Paragraph marks inside tables or skipped groups are ignored. An empty paragraph is kept, so
    // "\par\par" gives two paragraphs.
    if (state().Dest != Destination::Text)
      return;
    m_doc.Paragraphs.push_back(std::move(m_current));
    m_current = {};
  }

  void finishFontName() {
    // Stores the collected name, trimmed of spaces, under the open table index. An empty name adds
    // nothing, and neither does any name once 1000 fonts are held. The index is reset afterwards,
    // so a later ';' or closing brace does not store the name again.
    if (m_fontInTable >= 0) {
      std::string name = m_fontName;
      while (!name.empty() && name.back() == ' ')
        name.pop_back();
      while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
      if (!name.empty() && m_fonts.size() < 1000)
        m_fonts[m_fontInTable] = name;
    }
    m_fontInTable = -1;
    m_fontName.clear();
  }

  std::string fontName(int index) const {
    // An index that was never defined gives an empty name, which the Document treats as the pane's
    // font.
    const auto it = m_fonts.find(index);
    return it == m_fonts.end() ? std::string() : it->second;
  }

  static bool isLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
  static bool isDigit(char c) { return c >= '0' && c <= '9'; }

  std::string_view m_rtf;
  std::size_t m_pos = 0;
  std::vector<GroupState> m_stack;
  int m_overflow = 0;
  // True from an opening brace until the next control or character.
  bool m_groupStart = false;
  Document m_doc;
  Paragraph m_current;
  std::map<int, std::string> m_fonts;
  // -1 while no font table entry is open.
  int m_fontInTable = -1;
  std::string m_fontName;
  int m_defaultFont = 0;
  std::vector<std::optional<std::uint32_t>> m_colours;
  std::uint32_t m_pendingColour = 0;
  bool m_colourHasValue = false;
  // A high surrogate waiting for its low half; 0 when none is waiting.
  char32_t m_highSurrogate = 0;
};

} // namespace

Document Read(std::string_view rtf) {
  return Reader(rtf).run();
}

std::string Document::PlainText() const {
  std::string text;
  // Paragraphs are joined with "\n" and no newline follows the last one. Line breaks inside a
  // paragraph stay as U+2028.
  for (std::size_t i = 0; i < Paragraphs.size(); ++i) {
    if (i > 0)
      text += '\n';
    for (const Run &r : Paragraphs[i].Runs)
      text += r.Text;
  }
  return text;
}

} // namespace Rtf
