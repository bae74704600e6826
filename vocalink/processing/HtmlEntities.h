#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A character entity found in a text ("&name;" or "&name " with one to ten
// name characters) and what it becomes in the plain text.
struct Entity {
  std::size_t Start, End;
  std::string Text; // as it goes into the plain text
};

// The character entities of s with what each becomes: the HTML 4 Latin-1
// names of the table, decimal (and hexadecimal) references; characters above
// 255 become the Unicode escape "\uN?"; unknown names become nothing. None
// when the pattern engine gives up on s.
std::optional<std::vector<Entity>> FindEntities(std::string_view s);

// Replaces the character entities of s by what each becomes (see above).
std::string DecodeEntities(std::string_view s);
