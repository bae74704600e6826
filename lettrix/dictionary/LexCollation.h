#pragma once

#include <string_view>

// The one word order of the game's dictionaries. The ".lex" reader searches
// with it and the dictionary builder sorts with it, so files and lookups always
// agree. Text is Windows-1252 bytes. The order ignores case; "$" and other
// signs come before digits and digits before letters; Ñ is a letter of its own
// between N and O; an accented letter sorts with its base letter and differs
// from it only where two words are otherwise equal (CAFE < CAFÉ < CAFES).
namespace LexCollation {

// Negative, zero or positive as a sorts before, equal to or after b.
int Compare(std::string_view a, std::string_view b);

// Same word under the order (case-insensitive, accents significant).
bool Equal(std::string_view a, std::string_view b);

// The first a.size() characters of text equal a under the order.
bool IsPrefixOf(std::string_view a, std::string_view text);

// The first a.size() characters of text are a's letters, accents aside
// (case ignored): "CAFE" begins "CAFÉS". Every word that goes on from a,
// whatever its accents, sorts right after a and begins so.
bool IsBasePrefixOf(std::string_view a, std::string_view text);

// The letter a character sorts with: upper case, accents removed ("é" -> 'E');
// Ñ/ñ stay 'Ñ'. Zero for a character that is not a letter of the order.
unsigned char BaseLetter(unsigned char c);

} // namespace LexCollation
