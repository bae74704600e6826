/*
 * Cuts chat text to MaxLength and breaks long runs without a blank, after turning control bytes
 * into blanks.
 */
#include "net/ChatText.h"

namespace ChatText {

namespace {

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

std::string Bounded(std::string_view text) {
  if (text.size() <= MaxLength)
    return std::string(text);
  std::size_t take = MaxLength;
  // A cut between CR and LF drops the CR too: a CR at index 1999 and an LF at 2000 leave 1999
  // bytes.
  if (text[take - 1] == '\r' && text[take] == '\n')
    --take;
  return std::string(text.substr(0, take));
}

std::string ForDisplay(std::string_view text) {
  const std::string bounded = Bounded(text);
  std::string shown;
  shown.reserve(bounded.size() + bounded.size() / MaxRun + 1);
  std::size_t run = 0;
  for (char c : bounded) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 && c != '\t' && c != '\r' && c != '\n')
      c = ' ';
    else if (byte == 0x7F)
      c = ' ';
    if (IsBlank(c)) {
      run = 0;
    } else if (run == MaxRun) {
      shown.append("\r\n");
      run = 0;
    }
    if (!IsBlank(c))
      ++run;
    shown.push_back(c);
  }
  return shown;
}

} // namespace ChatText
