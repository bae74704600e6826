#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Editing rules of the quick switch's three-digit code box: a digit overwrites the character
// at the caret and moves on, a blank only moves on, backspace moves back, all wrapping round
// the three positions; the code then snaps down to the nearest dictionary code.
namespace QuickSwitchCode {

struct Edit {
  std::string Text; // always three characters
  int Caret = 0;    // 0..2: the position the next character goes to

  bool operator==(const Edit &) const = default;
};

// A typed character; anything but a digit or a blank leaves the edit unchanged.
Edit Type(Edit edit, char c);
Edit Backspace(Edit edit);

struct Snapped {
  std::string Text;      // the three-digit code the box shows afterwards
  std::size_t Index = 0; // the code's entry in the code list, also its picker line
};

// The code for the box's text: the text's value when it is a code, otherwise the largest
// code below it (the last code for a value at or above the end marker, the first code for a
// value below all of them). codes ends with the end marker and holds at least one code.
Snapped Snap(const std::vector<std::int32_t> &codes, std::string_view text);

// The value of a code box text: the leading decimal digits, 0 without any.
int CodeValue(std::string_view text);

} // namespace QuickSwitchCode
