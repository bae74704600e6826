#pragma once

#include <string>
#include <string_view>

// Routines of the request side that the lookup and the link extraction share.
namespace HttpFunctions {

// Percent-encodes a word (Windows-1252 bytes) for a query string or a form
// body. Letters and digits of ASCII stay; every other byte becomes "%" and
// two upper-case hexadecimal digits (never "+"). With utf8 set the word is
// first turned into UTF-8, so "€" goes out as %E2%82%AC.
std::string EncodeWord(std::string_view word, bool utf8);

// The same for a word held as UTF-8 (the word box's text): with utf8 set its
// bytes are encoded as they are, so characters beyond the code page survive;
// without it the word goes through the code page first ("?" for what it
// lacks).
std::string EncodeWordFromUtf8(std::string_view utf8Word, bool utf8);

} // namespace HttpFunctions
