#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/clsClassTag.h"
#include "processing/clsLink.h"

struct clsWebPageOptions;

// What the conversion makes of a page: the RTF body and the plain text that
// shows the same visible characters, the page's links (none when the
// dictionary extracts no links) and the colour table of the RTF.
struct ConvertedPage {
  std::string PageRtf;
  std::string PageText;
  std::optional<std::vector<clsLink>> Links;
  std::string ColourTable;
};

// Converts a page (Windows-1252 bytes, possibly declared UTF-8) into PageRtf
// and PageText by the fixed series of clean-up steps and the dictionary's
// style rules, and extracts its links when the dictionary has an HRef.
ConvertedPage ConvertPage(std::string_view html, const clsWebPageOptions &record);

// Applies a dictionary's style rules to the page text r, in list order: a
// class rule rewrites the elements carrying its class once per distinct
// element name; a plain rule is an ordinary replacement, repeated while its
// replacement keeps producing new matches.
void ApplyClassTags(std::string &r, const std::vector<clsClassTag> &tags);
