#pragma once

#include <string>
#include <string_view>
#include <vector>

// The entry of a StarDict dictionary as the panes show it. An entry's data
// is a series of fields, each of one type: plain text ('m' UTF-8, 't'
// phonetics, 'y' readings, 'l' text in another encoding), markup ('g' Pango,
// 'h' HTML, 'x' XDXF) and others (sounds, pictures, resource lists). With a
// "sametypesequence" the types are given once in the .ifo and the last
// field runs to the entry's end; otherwise each field starts with its type.
// Lower-case types are text ended by a NUL, upper-case ones a big-endian
// 32-bit size and that many bytes.

struct StarDictField {
  char type = 0;
  std::string_view data;
};

// The fields of one entry's data; false and `error` when the data does not
// hold what its types say (a size past the end, a missing NUL).
bool SplitStarDictEntry(std::string_view data, std::string_view sameTypeSequence,
                        std::vector<StarDictField> *fields, std::string *error);

// Markup (type 'g', 'h' or 'x') as the plain text the panes show: tags taken
// away, line breaks and block ends as line ends, character references
// decoded, links to other headwords ("bword://" in HTML, <kref> in XDXF) as
// {cross-references} that the panes underline and follow. The markup is
// never handed to a widget. Linear in the input; the text is never longer
// than the markup plus a few bytes per tag.
std::string StarDictMarkupText(std::string_view markup, char type);

// The whole entry as dictd-format text: the headword line first (the
// headword itself unless the entry's first line already starts with it),
// each field's text, fields of types that cannot be shown as a note, and a
// final line end.
std::string StarDictEntryText(std::string_view headword, const std::vector<StarDictField> &fields);
