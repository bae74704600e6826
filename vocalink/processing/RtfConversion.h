#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The RTF side of the page conversion. PageRtf is an RTF body (no header, no
// font table) that shows exactly the visible text of PageText, so that a run
// of PageText positions found by a pattern can be cut out of the RTF with its
// formatting. Control words: \par \i \i0 \b \b0 \super \sub \nosupersub \ul
// \ulnone \cfN and the Unicode escape \uN? (plus groups and \\ \{ \}).

// Escapes backslashes, then closing and opening braces, so page text shows as
// written in the RTF.
std::string EscapeRtf(std::string_view text);

// Turns the font colours of r into colour groups and returns the colour table
// "{\colortbl ;\red0\green0\blue0;...}" (entry 1 black, entry k+1 the k-th
// distinct colour of the page). A font tag with a listed colour gets "{\cfN "
// in front of it, and the group closes at the next closing font tag or line
// end. The tags themselves stay in r; they go with the other tags, at the same
// places as in the plain text.
std::string BuildColourTable(std::string &r);

// One change made to the plain text t and, at the same visible positions, to
// the RTF r: the characters [Start, End) of t are replaced by Text, and what
// shows them in r by Rtf. Control words and braces inside the range stay in r.
// Start == End inserts.
struct MirroredEdit {
  std::size_t Start = 0;
  std::size_t End = 0;
  std::string Text;
  std::string Rtf;
};

// Applies edits (in ascending, non-overlapping order of Start) to t and r,
// which must show the same visible text; afterwards they still do.
void ApplyMirrored(std::string &r, std::string &t, const std::vector<MirroredEdit> &edits);

// The edits for the character formatting of the page: in front of every <i>,
// <em>, <b...>, <strong...>, <sup>, <sub>, <u> tag of t and of their closing
// tags (any letter case) the RTF gets the matching control word ("\b ",
// "\b0 " ...). The tags themselves are left for the tag removal.
std::vector<MirroredEdit> CharacterFormattingEdits(std::string_view t);

// The control sequence that starts at the backslash r[i] (0-based; the
// backslash is not followed by \, { or }): its length including the closing
// space or "?", and how many PageText positions it stands for ("par" two, "~"
// and "tab" one, a Unicode escape its own length, any other none).
struct RtfControl {
  std::size_t Length = 0;
  std::size_t Width = 0;
};
RtfControl RtfControlWidth(std::string_view r, std::size_t i);

// The unit of r that starts at r[i]: a character (width one), a group brace
// (none), an escaped pair (one) or a control sequence (RtfControlWidth).
RtfControl RtfUnitAt(std::string_view r, std::size_t i);

// The part of r that shows the `length` visible positions from position
// `start` (1-based, as in PageText). Control words and braces standing just
// before the first position belong to the fragment, and a group closing right
// after the last position is closed in it. The fragment is always balanced:
// a closing brace of a group that opened before the range is left out and a
// group left open is closed, so a pane can never lose text after it.
std::string RtfSlice(std::string_view r, std::size_t start, std::size_t length);

// The text a rich-text pane shows for an RTF body made by this conversion:
// paragraphs as CR LF, escapes as their characters (a Unicode escape as its
// Windows-1252 character, "?" when there is none), control words and group
// braces dropped.
std::string RtfToPlainText(std::string_view rtf);
