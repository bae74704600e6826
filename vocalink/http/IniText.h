#pragma once

#include <optional>
#include <string>
#include <string_view>

// Reads a value from the text of a classic INI file ("[Section]" lines and
// "key=value" lines) the way such files have always been read: section and
// key names in any letter case, blanks around names and values ignored,
// surrounding double quotes removed, ";" lines are comments, the first
// matching key counts.
namespace IniText {

std::optional<std::string> readValue(std::string_view text, std::string_view section,
                                     std::string_view key);

} // namespace IniText
