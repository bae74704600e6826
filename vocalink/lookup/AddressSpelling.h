#pragma once

#include <string>
#include <string_view>

struct clsWebPageOptions;

// The word as the dictionary's lookup address writes it (UTF-8 in and out): each pair of the
// record's AddressSpelling ("ä=ae") replaces its letters, left to right, the first pair that
// fits at a place winning. Without pairs the word is unchanged.
std::string AddressSpelling(const clsWebPageOptions &dictionary, std::string_view utf8Word);
