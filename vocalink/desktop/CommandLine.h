#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lookup tool's own command line: "/F", "/T", "/D", "/W", "/M", "/I" switches and a word,
// and the key sequence that hands such a request over to an instance that is already running.
// Plain text rules, kept apart from any window so they can be checked as a table. Text is the
// command line's own (UTF-8 on Linux); only ASCII is ever interpreted.
namespace VocalinkCommandLine {

// What a start asks for. Indexes are -1 when the switch was not given.
struct StartRequest {
  std::string Word;
  int SourceIndex = -1;
  int DestinationIndex = -1;
  int DictionaryIndex = -1;
  bool Minimised = false;
  std::string LanguageChoice; // empty: not given

  // True when any of /F, /T or /D was given, so the stored start-up code is not used.
  bool NamesPair() const {
    return SourceIndex != -1 || DestinationIndex != -1 || DictionaryIndex != -1;
  }
};

inline constexpr std::size_t MaxTokens = 6;

// The program's arguments as one command line, separated by single blanks, the way the
// tool has always received it.
std::string JoinArguments(const std::vector<std::string> &arguments);

// Splits the line (trimmed of blanks) at single blanks into at most six trimmed tokens; two
// blanks in a row give an empty token, and everything after the sixth token is ignored.
std::vector<std::string> SplitTokens(std::string_view line);

// The number that follows a switch: the longest decimal number at the start of the text
// (sign, fraction and exponent allowed), rounded to the nearest integer with ties to even;
// no number gives 0. Huge values are clamped to the int range.
int SwitchNumber(std::string_view text);

StartRequest Parse(std::string_view commandLine);

// One step of the hand-over typed into the running instance.
enum class HandOverKeyKind { ClearWord, Character, QuickSwitch, Enter };

struct HandOverKey {
  HandOverKeyKind Kind = HandOverKeyKind::Character;
  char32_t Character = 0; // for Character only

  bool operator==(const HandOverKey &) const = default;
};

// Ctrl+Z, the word's characters (control characters left out), Ctrl+S, the source and destination
// digits (a blank when not given), the dictionary digit only when given, Enter. Indexes above 9 are
// sent as 9. An empty word gives no keys at all.
std::vector<HandOverKey> HandOverKeys(const StartRequest &request);

// The message that carries keys to the running instance, and its checked reading. A message
// that does not follow the format, is too long or holds control characters is refused whole.
std::string EncodeHandOver(const std::vector<HandOverKey> &keys);
bool DecodeHandOver(std::string_view message, std::vector<HandOverKey> &keys);

inline constexpr std::size_t MaxHandOverBytes = 64 * 1024;
inline constexpr std::size_t MaxHandOverKeys = 4096;

// A hot key pressed on the program's behalf ("--lookup-selection [N]", bound as a custom
// shortcut of the desktop): the running instance treats it exactly like its own hot key N,
// with the text the starting process read as the selection.
struct HotkeyRequest {
  int Slot = 0;                // 0 the default hot key, 1..3 the dictionary-bound ones
  std::string Text;            // the selection as read (UTF-8), at most MaxHotkeyTextBytes
  std::string ActivationToken; // the desktop's token for bringing a window to the front
  int Note = 0;                // how the selection was read (SelectionSources::Note)

  bool operator==(const HotkeyRequest &) const = default;
};

inline constexpr std::size_t MaxHotkeyTextBytes = 64 * 1024;
inline constexpr std::size_t MaxActivationTokenBytes = 512;
inline constexpr std::size_t MaxHotkeyRequestBytes = 2 * MaxHotkeyTextBytes + 2048;

// The message that carries a hot-key request, and its checked reading: a slot outside 0..3,
// a token with anything but printable ASCII, a text that is too long or a message out of
// format is refused whole.
std::string EncodeHotkeyRequest(const HotkeyRequest &request);
bool DecodeHotkeyRequest(std::string_view message, HotkeyRequest &request);

// The arguments of "--lookup-selection [N]" (after the option itself): the slot, 0 without N;
// -1 for anything but nothing or one number from 1 to 3.
int LookupSelectionSlot(const std::vector<std::string> &arguments);

} // namespace VocalinkCommandLine
