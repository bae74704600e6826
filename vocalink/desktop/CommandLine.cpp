/*
 * Turns the program's arguments into a StartRequest by joining them, splitting them into at most
 * six tokens and reading the switches. It also turns that request into the key sequence for a
 * running instance. Two line-based text messages are written and checked here: one carries those
 * keys and one carries a hot-key request. Each decoder refuses a malformed message whole, and the
 * output is filled only after every line has passed.
 */
#include "desktop/CommandLine.h"

#include <cfenv>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "common/Cp1252.h"

namespace VocalinkCommandLine {

namespace {

// Strips only space characters, not tabs, from both ends; an all-blank view becomes empty.
std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && s.front() == ' ')
    s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ')
    s.remove_suffix(1);
  return s;
}

char upperAscii(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

// Values above 9 are sent as '9' (12 gives '9'); every caller first checks that the index is not
// negative.
char digitFor(int index) {
  return static_cast<char>('0' + (index > 9 ? 9 : index));
}

} // namespace

std::string JoinArguments(const std::vector<std::string> &arguments) {
  std::string line;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0)
      line += ' ';
    line += arguments[i];
  }
  return line;
}

std::vector<std::string> SplitTokens(std::string_view line) {
  std::vector<std::string> tokens;
  line = trimBlanks(line);
  if (line.empty())
    return tokens;
  std::size_t start = 0;
  // Each pass takes the text from one blank up to the next, so a token keeps its leading blank
  // until it is trimmed. For "a  b" the blanks at 1 and 2 give "a", "" (from " ") and "b". Once
  // six tokens exist the loop ends and the rest of the line is dropped.
  while (tokens.size() < MaxTokens) {
    // The blank that ends a token starts the next one, so a second blank right after it
    // ends an empty token.
    const std::size_t blank = line.find(' ', start + 1);
    if (blank == std::string_view::npos || start >= line.size()) {
      tokens.emplace_back(trimBlanks(line.substr(start < line.size() ? start : line.size())));
      break;
    }
    tokens.emplace_back(trimBlanks(line.substr(start, blank - start)));
    start = blank;
  }
  return tokens;
}

int SwitchNumber(std::string_view text) {
  std::size_t i = 0;
  // The number is rebuilt from only the characters accepted here, so strtod never sees forms such
  // as hex or "inf".
  std::string number;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    number += text[i++];
  std::size_t digits = 0;
  while (i < text.size() && isDigit(text[i])) {
    number += text[i++];
    ++digits;
  }
  if (i < text.size() && text[i] == '.') {
    number += text[i++];
    while (i < text.size() && isDigit(text[i])) {
      number += text[i++];
      ++digits;
    }
  }
  // A lone sign or "." gives 0, but ".5" counts as a number.
  if (digits == 0)
    return 0;
  // The exponent is appended only when it has a digit, and at most six digits are read. So "2e"
  // reads as 2, and "1e400" overflows to infinity, which is clamped below.
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    std::string exponent = "e";
    std::size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-'))
      exponent += text[j++];
    std::size_t expDigits = 0;
    while (j < text.size() && isDigit(text[j]) && expDigits < 6) {
      exponent += text[j++];
      ++expDigits;
    }
    if (expDigits > 0)
      number += exponent;
  }
  const double value = std::strtod(number.c_str(), nullptr);
  if (std::isnan(value))
    return 0;
  // Round-to-nearest (ties to even) is forced only for this call and the caller's mode is
  // restored: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2.
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const double rounded = std::nearbyint(value);
  std::fesetround(saved);
  // Both int limits are exact as doubles, so an infinity from strtod lands on a limit here.
  if (rounded >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (rounded <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(rounded);
}

StartRequest Parse(std::string_view commandLine) {
  StartRequest request;
  // The first two characters choose the switch, in either case. A later token overwrites an
  // earlier one for the same field, so "/f2 /F3" gives SourceIndex 3. Any other token, including
  // one shorter than two characters, becomes the word. "/I" keeps the token's last two characters,
  // so "/Ide" gives "de".
  for (const std::string &token : SplitTokens(commandLine)) {
    std::string head;
    if (token.size() >= 2)
      head = {upperAscii(token[0]), upperAscii(token[1])};
    const std::string_view rest = token.size() >= 2 ? std::string_view(token).substr(2) : "";
    if (head == "/F")
      request.SourceIndex = SwitchNumber(rest);
    else if (head == "/T")
      request.DestinationIndex = SwitchNumber(rest);
    else if (head == "/D")
      request.DictionaryIndex = SwitchNumber(rest);
    else if (head == "/W")
      request.Word = std::string(rest);
    else if (head == "/M")
      request.Minimised = true;
    else if (head == "/I")
      request.LanguageChoice = token.substr(token.size() - 2);
    else
      request.Word = token;
  }
  return request;
}

std::vector<HandOverKey> HandOverKeys(const StartRequest &request) {
  std::vector<HandOverKey> keys;
  if (request.Word.empty())
    return keys;
  // Trace for word "Haus", SourceIndex 2 and no other indexes: ClearWord, H, a, u, s, QuickSwitch,
  // '2', ' ', Enter.
  keys.push_back({HandOverKeyKind::ClearWord, 0});
  // Control characters cannot be typed into the word box (the receiving end
  // refuses them, since they would act as command keys), so they are left
  // out rather than lose the whole request.
  for (const char32_t c : cp1252::decodeUtf8(request.Word))
    if (c >= 0x20 && (c < 0x7F || c >= 0xA0))
      keys.push_back({HandOverKeyKind::Character, c});
  // Besides the word, the sequence always has five keys, or six when a dictionary index was given.
  keys.push_back({HandOverKeyKind::QuickSwitch, 0});
  // A position that cannot be typed as a digit (not given, or negative) leaves the code's
  // digit as it is, which is what a blank does in the quick switch.
  keys.push_back({HandOverKeyKind::Character,
                  request.SourceIndex >= 0 ? char32_t(digitFor(request.SourceIndex)) : U' '});
  keys.push_back({HandOverKeyKind::Character, request.DestinationIndex >= 0
                                                  ? char32_t(digitFor(request.DestinationIndex))
                                                  : U' '});
  if (request.DictionaryIndex >= 0)
    keys.push_back({HandOverKeyKind::Character, char32_t(digitFor(request.DictionaryIndex))});
  keys.push_back({HandOverKeyKind::Enter, 0});
  return keys;
}

namespace {
constexpr std::string_view HandOverHeader = "vocalink-handover 1";
}

// Each key takes one line, and a character is its code point in lowercase hex without leading
// zeros. 'H' gives "char 48" and U+20AC gives "char 20ac". The do/while writes at least one digit,
// so 0 gives "char 0".
std::string EncodeHandOver(const std::vector<HandOverKey> &keys) {
  std::string out(HandOverHeader);
  out += '\n';
  static const char hex[] = "0123456789abcdef";
  for (const HandOverKey &key : keys) {
    switch (key.Kind) {
    case HandOverKeyKind::ClearWord: out += "ctrl+z\n"; break;
    case HandOverKeyKind::QuickSwitch: out += "ctrl+s\n"; break;
    case HandOverKeyKind::Enter: out += "enter\n"; break;
    case HandOverKeyKind::Character: {
      std::string digits;
      char32_t c = key.Character;
      do {
        digits.insert(digits.begin(), hex[c & 0xF]);
        c >>= 4;
      } while (c != 0);
      out += "char " + digits + "\n";
      break;
    }
    }
  }
  out += "end\n";
  return out;
}

bool DecodeHandOver(std::string_view message, std::vector<HandOverKey> &keys) {
  // The keys are cleared first, so a refused message leaves the caller an empty vector.
  keys.clear();
  if (message.size() > MaxHandOverBytes)
    return false;
  std::vector<HandOverKey> result;
  std::size_t pos = 0;
  bool headerSeen = false;
  while (pos < message.size()) {
    const std::size_t end = message.find('\n', pos);
    // Every line, the last one included, must end in '\n'.
    if (end == std::string_view::npos)
      return false;
    const std::string_view line = message.substr(pos, end - pos);
    pos = end + 1;
    if (!headerSeen) {
      if (line != HandOverHeader)
        return false;
      headerSeen = true;
      continue;
    }
    if (line == "end") {
      // "end" must be the final line; any byte after it refuses the message.
      if (pos != message.size())
        return false;
      keys = std::move(result);
      return true;
    }
    // The count is checked before each key is added, so at most MaxHandOverKeys keys are accepted.
    if (result.size() >= MaxHandOverKeys)
      return false;
    if (line == "ctrl+z") {
      result.push_back({HandOverKeyKind::ClearWord, 0});
    } else if (line == "ctrl+s") {
      result.push_back({HandOverKeyKind::QuickSwitch, 0});
    } else if (line == "enter") {
      result.push_back({HandOverKeyKind::Enter, 0});
    } else if (line.substr(0, 5) == "char ") {
      const std::string_view digits = line.substr(5);
      // At most six digits keeps c at or below 0xFFFFFF before the range check. Uppercase hex is
      // refused.
      if (digits.empty() || digits.size() > 6)
        return false;
      char32_t c = 0;
      for (const char d : digits) {
        int v = -1;
        if (d >= '0' && d <= '9')
          v = d - '0';
        else if (d >= 'a' && d <= 'f')
          v = d - 'a' + 10;
        if (v < 0)
          return false;
        c = c * 16 + static_cast<char32_t>(v);
      }
      // Only printable characters: a control character would act as a command key.
      if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c > 0x10FFFF || (c >= 0xD800 && c < 0xE000))
        return false;
      result.push_back({HandOverKeyKind::Character, c});
    } else {
      return false;
    }
  }
  // Reached when the lines run out without "end", and also for an empty message.
  return false;
}

namespace {

constexpr std::string_view HotkeyHeader = "vocalink-hotkey 1";

// Writes two lowercase digits per byte, high nibble first, so "A" gives "41". The cast keeps bytes
// above 0x7F from indexing with a negative value.
std::string hexOf(std::string_view bytes) {
  static const char hex[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  for (const char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    out += hex[b >> 4];
    out += hex[b & 0xF];
  }
  return out;
}

int hexDigit(char d) {
  if (d >= '0' && d <= '9')
    return d - '0';
  if (d >= 'a' && d <= 'f')
    return d - 'a' + 10;
  return -1;
}

// Reverses hexOf. An odd length or a digit outside 0-9a-f is refused, which can leave bytes partly
// filled.
bool bytesOf(std::string_view hex, std::string &bytes) {
  if (hex.size() % 2 != 0)
    return false;
  bytes.clear();
  bytes.reserve(hex.size() / 2);
  for (std::size_t i = 0; i < hex.size(); i += 2) {
    const int high = hexDigit(hex[i]);
    const int low = hexDigit(hex[i + 1]);
    if (high < 0 || low < 0)
      return false;
    bytes += static_cast<char>(high * 16 + low);
  }
  return true;
}

// Accepts 0x21 to 0x7E, so the blank is excluded. Bytes 0x80 and above fail whichever way char is
// signed.
bool printableAscii(std::string_view text) {
  for (const char c : text)
    if (c < 0x21 || c > 0x7E)
      return false;
  return true;
}

// The value of a "name value" line; false when the line names something else.
bool fieldOf(std::string_view line, std::string_view name, std::string_view &value) {
  // The name must be followed by exactly one blank, and the value may be empty ("text " gives an
  // empty Text).
  if (line.size() < name.size() + 1 || line.substr(0, name.size()) != name ||
      line[name.size()] != ' ')
    return false;
  value = line.substr(name.size() + 1);
  return true;
}

} // namespace

// Writes six lines in a fixed order, which the decoder checks by position.
std::string EncodeHotkeyRequest(const HotkeyRequest &request) {
  std::string out(HotkeyHeader);
  out += "\nslot " + std::to_string(request.Slot);
  out += "\nnote " + std::to_string(request.Note);
  out += "\ntoken " + hexOf(request.ActivationToken);
  out += "\ntext " + hexOf(request.Text);
  out += "\nend\n";
  return out;
}

bool DecodeHotkeyRequest(std::string_view message, HotkeyRequest &request) {
  if (message.size() > MaxHotkeyRequestBytes)
    return false;
  std::vector<std::string_view> lines;
  while (!message.empty()) {
    const std::size_t end = message.find('\n');
    if (end == std::string_view::npos)
      return false;
    lines.push_back(message.substr(0, end));
    message.remove_prefix(end + 1);
  }
  // The message must have exactly six lines, the header first and "end" last.
  if (lines.size() != 6 || lines[0] != HotkeyHeader || lines[5] != "end")
    return false;
  HotkeyRequest result;
  std::string_view value;
  // The slot and the note must each be one digit, 0-3 and 0-9. A negative or two-digit value that
  // the encoder writes is refused here.
  if (!fieldOf(lines[1], "slot", value) || value.size() != 1 || value[0] < '0' || value[0] > '3')
    return false;
  result.Slot = value[0] - '0';
  if (!fieldOf(lines[2], "note", value) || value.size() != 1 || value[0] < '0' || value[0] > '9')
    return false;
  result.Note = value[0] - '0';
  // The hex length is capped before decoding, so the token stays within MaxActivationTokenBytes
  // and the text within MaxHotkeyTextBytes. Only the token's bytes are checked as printable.
  if (!fieldOf(lines[3], "token", value) || value.size() > 2 * MaxActivationTokenBytes ||
      !bytesOf(value, result.ActivationToken) || !printableAscii(result.ActivationToken))
    return false;
  if (!fieldOf(lines[4], "text", value) || value.size() > 2 * MaxHotkeyTextBytes ||
      !bytesOf(value, result.Text))
    return false;
  // The fields are decoded into a local result, so a refusal leaves the caller's request
  // untouched.
  request = std::move(result);
  return true;
}

int LookupSelectionSlot(const std::vector<std::string> &arguments) {
  if (arguments.empty())
    return 0;
  // No arguments gives 0, and ["2"] gives 2. ["0"], ["4"], ["12"] and ["1","2"] all give -1.
  if (arguments.size() == 1 && arguments[0].size() == 1 && arguments[0][0] >= '1' &&
      arguments[0][0] <= '3')
    return arguments[0][0] - '0';
  return -1;
}

} // namespace VocalinkCommandLine
