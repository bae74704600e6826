/*
 * Pure functions behind the quick switch's code box: Type and Backspace return a new Edit, and
 * Snap turns the text into an existing dictionary code and its list index.
 */
#include "lookup/QuickSwitchCode.h"

#include <algorithm>

#include "catalogue/LanguageIndexes.h"

namespace QuickSwitchCode {

namespace {
// Each edit is first padded with '0' or cut to three characters, and its caret is brought into
// 0..2, so a caret of -1 becomes 2.
Edit normalised(Edit edit) {
  edit.Text.resize(3, '0');
  edit.Caret = ((edit.Caret % 3) + 3) % 3;
  return edit;
}
} // namespace

Edit Type(Edit edit, char c) {
  edit = normalised(std::move(edit));
  if (c >= '0' && c <= '9') {
    edit.Text[static_cast<std::size_t>(edit.Caret)] = c;
    edit.Caret = (edit.Caret + 1) % 3;
  } else if (c == ' ') {
    edit.Caret = (edit.Caret + 1) % 3;
  }
  return edit;
}

Edit Backspace(Edit edit) {
  edit = normalised(std::move(edit));
  // Backspace only moves the caret back one place, wrapping 0 to 2; it erases no character.
  edit.Caret = (edit.Caret + 2) % 3;
  return edit;
}

int CodeValue(std::string_view text) {
  int value = 0;
  for (const char c : text) {
    // Reading stops once the value passes 99999, which keeps the int from overflowing; "12a" gives
    // 12.
    if (c < '0' || c > '9' || value > 99999)
      break;
    value = value * 10 + (c - '0');
  }
  return value;
}

Snapped Snap(const std::vector<std::int32_t> &codes, std::string_view text) {
  // The end marker closes the list; it is never a code.
  const std::size_t count =
      (!codes.empty() && codes.back() == kDictionaryCodeEnd) ? codes.size() - 1 : codes.size();
  if (count == 0)
    return {FormatDictionaryCode(0), 0};
  const std::int32_t value = CodeValue(text);
  const auto first = codes.begin();
  // lower_bound needs codes sorted ascending. With codes 5, 10, 20, text "015" lands on 20, steps
  // back to 10 at index 1, and "003" stays on the first code.
  const auto it = std::lower_bound(first, first + static_cast<std::ptrdiff_t>(count), value);
  std::size_t index = static_cast<std::size_t>(it - first);
  if (index == count || codes[index] != value)
    index = index == 0 ? 0 : index - 1;
  return {FormatDictionaryCode(codes[index]), index};
}

} // namespace QuickSwitchCode
