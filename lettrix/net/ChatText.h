#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// What a chat line may hold. A text is cut to a bounded length and its long
// runs without a blank are broken, so that laying a line out costs time in
// proportion to its length (a line breaker looking for a place to wrap in
// one endless word does far more). Texts are Windows-1252 bytes.
namespace ChatText {

// The most characters of one chat text that are sent and shown.
inline constexpr std::size_t MaxLength = 2000;
// The longest run of characters without a blank that a line shows unbroken.
inline constexpr std::size_t MaxRun = 60;

// The text cut to MaxLength characters, a CR LF pair never split.
std::string Bounded(std::string_view text);

// The text as a chat line shows it: bounded, control characters other than
// line breaks and tabs made blanks, and a line break put after every MaxRun
// characters of a run without a blank.
std::string ForDisplay(std::string_view text);

} // namespace ChatText
