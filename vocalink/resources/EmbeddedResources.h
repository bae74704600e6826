#pragma once

#include <string_view>

// The data files compiled into the program, as the UTF-8 text of the files in
// the source tree: the interface string table and the dictionary catalogue.
std::string_view ShippedStringTableText();
std::string_view ShippedCatalogueText();
