#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dictd/DictEntry.h"
#include "processing/PageProcessing.h"

// What the panes show for a word looked up in a dictionary of the dictd
// format, on this machine or on a DICT server. The definition pane holds each
// entry under the title of its database, its headword line in bold, and its
// {cross-references} underlined in blue; the alternatives pane lists the
// "prefix" and "lev" suggestions as links that look their word up. Entry text
// is UTF-8 (text that is not is read as Windows-1252); the RTF uses the
// panes' code page with Unicode escapes beyond it.

// The phrases between braces of an entry, blanks and line ends inside one
// read as one blank; what is not closed within a line or two is no reference.
std::vector<std::string> CrossReferences(std::string_view text);

// The outcome of the answer for the word, with the page state updated as a
// finished web lookup leaves it: PageText and PageRtf the definition's text,
// Links the suggestions (each a link with an empty address, its Word the
// headword in Windows-1252), so the panes' commands work alike. A found
// answer of another form of the word than the one given starts with the line
// `shownFrom` -> `wordUtf8` ("went → go"), saying which form is shown.
PageOutcome DictAnswerOutcome(clsPageState &state, const DictAnswer &answer,
                              std::string_view wordUtf8, const ProcessTexts &texts,
                              std::string_view shownFromUtf8 = {});

// The line that says which form of a word is shown ("went → go", in bold, and
// a blank line after it), as RTF in the panes' code page; both UTF-8.
std::string FormNoteRtf(std::string_view givenUtf8, std::string_view shownUtf8);

// The alternatives pane's links for a failed web lookup: "Look it up in
// <title>" (text 574 as given, "%1" filled in) for each offline dictionary
// of the pair, as the RTF body of the pane. The state's Links get one link
// for each, whose address names the dictionary's key and the word
// (OfflineLookupAddress).
std::string
OfflineFallbackAlternatives(clsPageState &state,
                            const std::vector<std::pair<std::string, std::string>> &keysAndTitles,
                            std::string_view lookItUpText, std::string_view word);

// The address of a link that looks word (Windows-1252) up in the dictionary
// of key, and its parts again.
std::string OfflineLookupAddress(std::string_view key, std::string_view word);
struct OfflineLookupTarget {
  std::string Key;
  std::string Word;
};
bool ParseOfflineLookupAddress(std::string_view address, OfflineLookupTarget &target);
