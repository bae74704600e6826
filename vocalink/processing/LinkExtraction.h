#pragma once

#include <string_view>
#include <vector>

#include "processing/clsLink.h"

struct clsWebPageOptions;

// The links of a page's plain text (tags still in it): in option-list mode one
// link per word of the page's option list, otherwise every <a href> whose
// target starts with the dictionary's HRef, completed against its WebPage.
std::vector<clsLink> ExtractLinks(std::string_view text, const clsWebPageOptions &record);
