#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

struct clsWebPageOptions;

// A dictionary whose publisher no longer offers the lookup keeps its place and code, but no
// request is made: the definition pane says so, and the alternatives pane offers the pair's
// dictionaries that still answer, as links that look the word up there.
namespace UnavailableDictionary {

// Text 587 with the dictionary's title (Windows-1252 bytes).
std::string Message(const clsWebPageOptions &dictionary);

// Key and title of the dictionaries of the pair to offer instead, in pair order: the offline
// ones that are installed, then the web ones that have an address and are not unavailable
// themselves.
std::vector<std::pair<std::string, std::string>>
Replacements(const std::vector<clsWebPageOptions> &pairRecords,
             const std::function<bool(const clsWebPageOptions &)> &isInstalled);

} // namespace UnavailableDictionary
