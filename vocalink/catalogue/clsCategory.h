#pragma once

#include <string>

// One language of the language list: its own name, its two-letter key (pair
// keys are two of these side by side) and its display position from 0, which
// is also its digit in a dictionary code. Text is Windows-1252 bytes.
struct clsCategory {
  std::string Name;
  std::string Key;
  int Position = 0;

  bool operator==(const clsCategory &) const = default;
};
