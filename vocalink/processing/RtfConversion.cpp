#include "processing/RtfConversion.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/AsciiHelpers.h"
#include "common/Cp1252.h"
#include "processing/clsRegExp.h"

namespace {

uint32_t hexValue(std::string_view h) {
  uint32_t v = 0;
  for (const char ch : h) {
    const int d = ascii::hexDigit(ch);
    if (d < 0)
      break;
    v = (v << 4) | static_cast<uint32_t>(d);
  }
  return v;
}

bool isEscapedPair(std::string_view r, std::size_t i) {
  return r[i] == '\\' && i + 1 < r.size() &&
         (r[i + 1] == '\\' || r[i + 1] == '{' || r[i + 1] == '}');
}

} // namespace

std::string EscapeRtf(std::string_view text) {
  std::string out;
  out.reserve(text.size() + text.size() / 64 + 16);
  for (const char ch : text) {
    if (ch == '\\' || ch == '{' || ch == '}')
      out.push_back('\\');
    out.push_back(ch);
  }
  return out;
}

std::string BuildColourTable(std::string &r) {
  // A colour group opened by a font tag runs to the next closing font tag (or
  // line end). The closing tags stay in r and go with the other tags, so that
  // r and the plain text keep the same tags. Tag patterns here never cross an
  // angle bracket, for the same reason.
  struct Tag {
    std::size_t Start, End;
    bool Closing;
    std::string Hex;
  };
  std::vector<Tag> tags;
  const clsRegExp closing("</font[^<>]*>", true, true);
  const clsRegExp opening("<font[^<>]*color=\"#([0-9A-F]*)\"[^<>]*>", true, true);
  bool failed = closing
                    .ForEachMatch(r,
                                  [&](const std::size_t *ov, int) {
                                    tags.push_back({ov[0], ov[1], true, {}});
                                    return true;
                                  })
                    .has_value();
  const std::size_t closingCount = tags.size();
  failed =
      failed ||
      opening
          .ForEachMatch(r,
                        [&](const std::size_t *ov, int) {
                          const std::size_t hs = ov[2];
                          tags.push_back({ov[0], ov[1], false,
                                          hs == clsRegExp::Unset ? "" : r.substr(hs, ov[3] - hs)});
                          return true;
                        })
          .has_value();
  if (failed)
    tags.clear();
  std::inplace_merge(
      tags.begin(), tags.begin() + static_cast<std::ptrdiff_t>(std::min(closingCount, tags.size())),
      tags.end(), [](const Tag &a, const Tag &b) { return a.Start < b.Start; });

  // The colour list starts with black; each new colour value is entered with
  // the way the page first wrote it, and only tags written that way (in any
  // letter case) become groups of that colour.
  std::vector<uint32_t> colours{0};
  std::unordered_set<uint32_t> known{0};
  std::unordered_map<std::string, std::size_t> writings; // -> index in colours
  for (const Tag &t : tags) {
    if (t.Closing)
      continue;
    const uint32_t v = hexValue(t.Hex);
    if (!known.insert(v).second)
      continue;
    writings.emplace(ascii::toUpper(t.Hex), colours.size());
    colours.push_back(v);
  }

  // On each line the first tag of each listed colour opens a group "{\cfN "
  // and every group opened on a line closes at its end.
  std::string out;
  out.reserve(r.size() + tags.size() * 4 + 16);
  std::size_t copied = 0;
  std::vector<std::size_t> openOnLine;
  auto closeGroups = [&] {
    out.append(openOnLine.size(), '}');
    openOnLine.clear();
  };
  std::size_t lineEnd = std::string::npos;
  bool lineEndKnown = false;
  auto copyUpTo = [&](std::size_t end) {
    while (copied < end) {
      if (!lineEndKnown || (lineEnd != std::string::npos && lineEnd < copied)) {
        lineEnd = r.find_first_of("\r\n", copied);
        lineEndKnown = true;
      }
      if (lineEnd == std::string::npos || lineEnd >= end) {
        out.append(r, copied, end - copied);
        copied = end;
        return;
      }
      out.append(r, copied, lineEnd - copied);
      closeGroups();
      out.push_back(r[lineEnd]);
      copied = lineEnd + 1;
    }
  };
  for (const Tag &t : tags) {
    if (t.Start < copied)
      continue; // cannot happen for tags without angle brackets inside
    copyUpTo(t.Start);
    if (t.Closing) {
      closeGroups();
      out.append(r, t.Start, t.End - t.Start);
      copied = t.End;
      continue;
    }
    const auto writing = writings.find(ascii::toUpper(t.Hex));
    const std::size_t k = writing == writings.end() ? 0 : writing->second;
    const bool skip =
        k == 0 || std::find(openOnLine.begin(), openOnLine.end(), k) != openOnLine.end();
    if (skip) {
      out.append(r, t.Start, t.End - t.Start);
    } else {
      out += "{\\cf" + std::to_string(k + 1) + " ";
      out.append(r, t.Start, t.End - t.Start);
      openOnLine.push_back(k);
    }
    copied = t.End;
  }
  copyUpTo(r.size());
  closeGroups();
  r = std::move(out);

  std::string table = "{\\colortbl ;\\red0\\green0\\blue0;";
  for (std::size_t i = 1; i < colours.size(); ++i) {
    const uint32_t v = colours[i];
    table += "\\red" + std::to_string((v >> 16) & 0xFF) + "\\green" +
             std::to_string((v >> 8) & 0xFF) + "\\blue" + std::to_string(v & 0xFF) + ";";
  }
  table += "}";
  return table;
}

std::vector<MirroredEdit> CharacterFormattingEdits(std::string_view t) {
  static const std::pair<const char *, const char *> rules[] = {
      {"<i>", "\\i "},           {"</i>", "\\i0 "},
      {"<em>", "\\i "},          {"</em>", "\\i0 "},
      {"<b[^>]*>", "\\b "},      {"</b[^>]*>", "\\b0 "},
      {"<strong[^>]*>", "\\b "}, {"</strong[^>]*>", "\\b0 "},
      {"<SUP>", "\\super "},     {"</SUP>", "\\nosupersub "},
      {"<SUB>", "\\sub "},       {"</SUB>", "\\nosupersub "},
      {"<U>", "\\ul "},          {"</U>", "\\ulnone "},
  };
  std::vector<MirroredEdit> edits;
  for (const auto &rule : rules) {
    const char *rtf = rule.second;
    const auto error =
        clsRegExp(rule.first, true, true).ForEachMatch(t, [&](const std::size_t *ov, int) {
          edits.push_back({ov[0], ov[0], {}, rtf});
          return true;
        });
    (void)error; // a pattern that fails on a hostile page formats nothing
  }
  std::stable_sort(edits.begin(), edits.end(),
                   [](const MirroredEdit &a, const MirroredEdit &b) { return a.Start < b.Start; });
  return edits;
}

void ApplyMirrored(std::string &r, std::string &t, const std::vector<MirroredEdit> &edits) {
  if (edits.empty())
    return;
  std::string rOut, tOut;
  rOut.reserve(r.size() + edits.size() * 4);
  tOut.reserve(t.size() + edits.size() * 2);
  std::size_t i = 0;       // in r
  std::size_t visible = 0; // characters of t shown by r[0, i)
  std::size_t copied = 0;  // in t
  std::size_t special = 0; // next backslash or brace of r at or after i
  bool specialKnown = false;
  auto advance = [&](std::size_t upTo, bool keep) {
    while (i < r.size() && visible < upTo) {
      const char ch = r[i];
      if (ch != '\\' && ch != '{' && ch != '}') {
        // A run of plain characters, one position each.
        if (!specialKnown || special < i) {
          specialKnown = true;
          special = std::min(r.find_first_of("\\{}", i), r.size());
        }
        const std::size_t run = special;
        const std::size_t n = std::min(run - i, upTo - visible);
        if (keep)
          rOut.append(r, i, n);
        i += n;
        visible += n;
        continue;
      }
      const RtfControl u = RtfUnitAt(r, i);
      if (keep || u.Width == 0)
        rOut.append(r, i, u.Length);
      visible += u.Width;
      i += u.Length;
    }
  };
  for (const MirroredEdit &e : edits) {
    if (e.Start < copied)
      continue; // overlaps the previous edit
    advance(e.Start, true);
    // Braces and control words standing at the start go first: the new text
    // opens inside a group that starts there and after one that ends there.
    while (i < r.size() && (r[i] == '\\' || r[i] == '{' || r[i] == '}')) {
      const RtfControl u = RtfUnitAt(r, i);
      if (u.Width != 0)
        break;
      rOut.append(r, i, u.Length);
      i += u.Length;
    }
    rOut += e.Rtf;
    advance(e.End, false);
    tOut.append(t, copied, e.Start - copied);
    tOut += e.Text;
    copied = std::min(e.End, t.size());
  }
  rOut.append(r, i);
  tOut.append(t, copied);
  r = std::move(rOut);
  t = std::move(tOut);
}

RtfControl RtfUnitAt(std::string_view r, std::size_t i) {
  const char ch = r[i];
  if (ch == '{' || ch == '}')
    return {1, 0};
  if (ch != '\\')
    return {1, 1};
  if (isEscapedPair(r, i))
    return {2, 1};
  return RtfControlWidth(r, i);
}

RtfControl RtfControlWidth(std::string_view r, std::size_t i) {
  // The sequence ends at whichever of space and "?" comes first. Looking no
  // further than that keeps a page of Unicode escapes without spaces linear.
  const std::size_t terminator = r.find_first_of(" ?", i);
  std::size_t end = r.size() - 1;
  bool unicode = false;
  if (terminator != std::string_view::npos) {
    end = terminator;
    unicode = r[terminator] == '?';
  }
  RtfControl c;
  c.Length = end - i + 1;
  const std::string_view word = r.substr(i + 1, end > i ? end - i - 1 : 0);
  if (unicode)
    c.Width = c.Length;
  else if (word == "par")
    c.Width = 2;
  else if (word == "~" || word == "tab")
    c.Width = 1;
  return c;
}

std::string RtfSlice(std::string_view r, std::size_t start, std::size_t length) {
  std::size_t i = 0;
  std::size_t count = 0;
  const std::size_t before = start > 0 ? start - 1 : 0;
  while (i < r.size() && count < before) {
    const RtfControl u = RtfUnitAt(r, i);
    count += u.Width;
    i += u.Length;
  }
  if (i >= r.size())
    return {};
  std::size_t taken = count - before;
  const std::size_t first = i;
  while (i < r.size() && taken < length) {
    const RtfControl u = RtfUnitAt(r, i);
    taken += u.Width;
    i += u.Length;
  }
  if (i < r.size() && r[i] == '}')
    ++i;
  const std::string_view fragment = r.substr(first, i - first);

  // Keep the fragment balanced inside the pane's envelope.
  std::string out;
  out.reserve(fragment.size() + 4);
  int depth = 0;
  for (std::size_t j = 0; j < fragment.size(); ++j) {
    const char ch = fragment[j];
    if (isEscapedPair(fragment, j)) {
      out.append(fragment.substr(j, 2));
      ++j;
      continue;
    }
    if (ch == '\\' && j + 1 == fragment.size())
      break; // an unfinished control shows nothing and would escape a closing brace
    if (ch == '{') {
      ++depth;
    } else if (ch == '}') {
      if (depth == 0)
        continue;
      --depth;
    }
    out.push_back(ch);
  }
  out.append(static_cast<std::size_t>(depth), '}');
  return out;
}

std::string RtfToPlainText(std::string_view rtf) {
  std::string out;
  out.reserve(rtf.size());
  for (std::size_t i = 0; i < rtf.size();) {
    const char ch = rtf[i];
    if (ch == '{' || ch == '}') {
      ++i;
      continue;
    }
    if (ch != '\\') {
      out.push_back(ch);
      ++i;
      continue;
    }
    if (isEscapedPair(rtf, i)) {
      out.push_back(rtf[i + 1]);
      i += 2;
      continue;
    }
    const RtfControl c = RtfControlWidth(rtf, i);
    const std::string_view seq = rtf.substr(i + 1, c.Length - 1);
    if (seq.starts_with("par") && (seq.size() == 3 || seq[3] == ' ')) {
      out += "\r\n";
    } else if (seq.starts_with("tab") && (seq.size() == 3 || seq[3] == ' ')) {
      out.push_back('\t');
    } else if (seq.starts_with("~")) {
      out.push_back(' ');
    } else if (seq.size() > 1 && seq[0] == 'u' && seq.back() == '?') {
      uint32_t n = 0;
      for (std::size_t k = 1; k + 1 < seq.size() && seq[k] >= '0' && seq[k] <= '9'; ++k)
        n = n > 0x10FFFF ? n : n * 10 + static_cast<uint32_t>(seq[k] - '0');
      out.push_back(static_cast<char>(cp1252::fromUnicode(n)));
    }
    i += c.Length;
  }
  return out;
}
