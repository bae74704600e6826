/*
 * Converts hot-key settings between the stored text "modifier,keycode", the portal's trigger
 * format and a short display label. Key codes follow the virtual-key numbering named in the VK_
 * comments. VirtualKeyToKeysym maps them to X keysyms, and PortalTrigger turns that keysym and the
 * Shift, Ctrl and Alt bits into a trigger. HotkeyText builds a label for a single Ctrl or Alt
 * modifier straight from the key code.
 */
#include "desktop/Hotkeys.h"

#include <charconv>

namespace Hotkeys {

namespace {

// Strips spaces and tabs at both ends only; any other whitespace stays and then fails the number
// check.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
    s.remove_suffix(1);
  return s;
}

std::optional<int> number(std::string_view s) {
  s = trimmed(s);
  int value = 0;
  // The whole trimmed text must be consumed, so "12" passes while "12a", "+3" or an empty field
  // give nullopt; a value beyond the int range fails as well.
  const auto [end, error] = std::from_chars(s.data(), s.data() + s.size(), value);
  if (s.empty() || error != std::errc() || end != s.data() + s.size())
    return std::nullopt;
  return value;
}

} // namespace

std::optional<HotkeySetting> ParseHotkeySetting(std::string_view text) {
  const std::size_t comma = text.find(',');
  // Exactly one comma is required: " 2, 65 " parses as modifier 2 and key 65, while "2,65,1" or
  // "265" is rejected.
  if (comma == std::string_view::npos || text.find(',', comma + 1) != std::string_view::npos)
    return std::nullopt;
  const std::optional<int> modifier = number(text.substr(0, comma));
  const std::optional<int> key = number(text.substr(comma + 1));
  if (!modifier || !key)
    return std::nullopt;
  return HotkeySetting{*modifier, *key};
}

std::string SettingText(const HotkeySetting &setting) {
  // Writes the form ParseHotkeySetting reads, without spaces, so the parsed values come back
  // unchanged.
  return std::to_string(setting.Modifier) + "," + std::to_string(setting.KeyCode);
}

std::uint32_t VirtualKeyToKeysym(int keyCode) {
  // Letters map to lower-case keysyms: 'A' (65) gives 97, XK_a.
  if (keyCode >= 'A' && keyCode <= 'Z')
    return static_cast<std::uint32_t>(keyCode - 'A' + 'a'); // XK_a..XK_z
  if (keyCode >= '0' && keyCode <= '9')
    return static_cast<std::uint32_t>(keyCode); // XK_0..XK_9
  // Keypad digits are codes 96 to 105; 100 gives 0xFFB0 + 4, XK_KP_4.
  if (keyCode >= 96 && keyCode <= 105)
    return 0xFFB0u + static_cast<std::uint32_t>(keyCode - 96); // XK_KP_0..XK_KP_9
  // F1 to F24 are codes 112 to 135, and their keysyms are contiguous: 121 gives 0xFFBE + 9, which
  // is F10.
  if (keyCode >= 112 && keyCode <= 135)
    return 0xFFBEu + static_cast<std::uint32_t>(keyCode - 112); // XK_F1..XK_F24
  switch (keyCode) {
  case 3: return 0xFF6B;   // VK_CANCEL: XK_Break
  case 8: return 0xFF08;   // XK_BackSpace
  case 9: return 0xFF09;   // XK_Tab
  case 12: return 0xFF0B;  // XK_Clear
  case 13: return 0xFF0D;  // XK_Return
  case 16: return 0xFFE1;  // XK_Shift_L
  case 17: return 0xFFE3;  // XK_Control_L
  case 18: return 0xFFE9;  // XK_Alt_L
  case 19: return 0xFF13;  // XK_Pause
  case 20: return 0xFFE5;  // XK_Caps_Lock
  case 27: return 0xFF1B;  // XK_Escape
  case 32: return 0x0020;  // XK_space
  case 33: return 0xFF55;  // XK_Prior
  case 34: return 0xFF56;  // XK_Next
  case 35: return 0xFF57;  // XK_End
  case 36: return 0xFF50;  // XK_Home
  case 37: return 0xFF51;  // XK_Left
  case 38: return 0xFF52;  // XK_Up
  case 39: return 0xFF53;  // XK_Right
  case 40: return 0xFF54;  // XK_Down
  case 42: return 0xFF61;  // VK_PRINT: XK_Print
  case 44: return 0xFF61;  // VK_SNAPSHOT: XK_Print
  case 45: return 0xFF63;  // XK_Insert
  case 46: return 0xFFFF;  // XK_Delete
  case 106: return 0xFFAA; // XK_KP_Multiply
  case 107: return 0xFFAB; // XK_KP_Add
  case 108: return 0xFFAC; // XK_KP_Separator
  case 109: return 0xFFAD; // XK_KP_Subtract
  case 110: return 0xFFAE; // XK_KP_Decimal
  case 111: return 0xFFAF; // XK_KP_Divide
  case 144: return 0xFF7F; // XK_Num_Lock
  case 145: return 0xFF14; // XK_Scroll_Lock
  case 186: return 0x003B; // VK_OEM_1: semicolon
  case 187: return 0x003D; // VK_OEM_PLUS: equal
  case 188: return 0x002C; // comma
  case 189: return 0x002D; // minus
  case 190: return 0x002E; // period
  case 191: return 0x002F; // slash
  case 192: return 0x0060; // grave
  case 219: return 0x005B; // bracketleft
  case 220: return 0x005C; // backslash
  case 221: return 0x005D; // bracketright
  case 222: return 0x0027; // apostrophe
  // Unmapped codes give 0, which PortalTrigger treats as no key.
  default: return 0;
  }
}

std::string PortalTrigger(const HotkeySetting &setting) {
  const std::uint32_t keysym = VirtualKeyToKeysym(setting.KeyCode);
  std::string name;
  // Names are rebuilt from the keysym: letters and digits are their own character, and F keys and
  // keypad digits come from their offsets, so 0xFFC7 gives F10.
  if ((keysym >= 'a' && keysym <= 'z') || (keysym >= '0' && keysym <= '9'))
    name = std::string(1, static_cast<char>(keysym));
  else if (keysym >= 0xFFBE && keysym <= 0xFFD5)
    name = "F" + std::to_string(keysym - 0xFFBE + 1);
  else if (keysym >= 0xFFB0 && keysym <= 0xFFB9)
    name = "KP_" + std::to_string(keysym - 0xFFB0);
  else {
    // Other keysyms are looked up in this table; keysyms not in it, among them the modifier and
    // Caps Lock keysyms, leave the name empty.
    static const struct {
      std::uint32_t Keysym;
      const char *Name;
    } names[] = {
        {0xFF6B, "Break"},       {0xFF08, "BackSpace"},    {0xFF09, "Tab"},
        {0xFF0B, "Clear"},       {0xFF0D, "Return"},       {0xFF13, "Pause"},
        {0xFF1B, "Escape"},      {0x0020, "space"},        {0xFF55, "Prior"},
        {0xFF56, "Next"},        {0xFF57, "End"},          {0xFF50, "Home"},
        {0xFF51, "Left"},        {0xFF52, "Up"},           {0xFF53, "Right"},
        {0xFF54, "Down"},        {0xFF61, "Print"},        {0xFF63, "Insert"},
        {0xFFFF, "Delete"},      {0xFFAA, "KP_Multiply"},  {0xFFAB, "KP_Add"},
        {0xFFAC, "KP_Separator"}, {0xFFAD, "KP_Subtract"}, {0xFFAE, "KP_Decimal"},
        {0xFFAF, "KP_Divide"},   {0xFF7F, "Num_Lock"},     {0xFF14, "Scroll_Lock"},
        {0x003B, "semicolon"},   {0x003D, "equal"},        {0x002C, "comma"},
        {0x002D, "minus"},       {0x002E, "period"},       {0x002F, "slash"},
        {0x0060, "grave"},       {0x005B, "bracketleft"},  {0x005C, "backslash"},
        {0x005D, "bracketright"}, {0x0027, "apostrophe"},
    };
    for (const auto &entry : names)
      if (entry.Keysym == keysym)
        name = entry.Name;
  }
  // Only the Shift, Ctrl and Alt bits count; any other bits in Modifier are dropped.
  const int modifiers = setting.Modifier & (kShift | kCtrl | kAlt);
  // A key with no name, or no modifier, gives an empty trigger, so a bare key is never offered to
  // the desktop.
  if (name.empty() || modifiers == 0)
    return {};
  // Modifiers are written in the fixed order Shift, Ctrl, Alt: Ctrl and Alt with code 121 give
  // CTRL+ALT+F10.
  std::string trigger;
  if (modifiers & kShift)
    trigger += "SHIFT+";
  if (modifiers & kCtrl)
    trigger += "CTRL+";
  if (modifiers & kAlt)
    trigger += "ALT+";
  return trigger + name;
}

} // namespace Hotkeys

std::string HotkeyText(int KeyCode, int Modifier) {
  std::string text;
  // The test is equality, not a bit test, so only a lone Ctrl or a lone Alt gets a label, and any
  // combination gives an empty string.
  if (Modifier == Hotkeys::kCtrl)
    text = "CTL+";
  else if (Modifier == Hotkeys::kAlt)
    text = "ALT+";
  else
    return {};
  if ((KeyCode >= 'A' && KeyCode <= 'Z') || (KeyCode >= '0' && KeyCode <= '9'))
    return text + static_cast<char>(KeyCode);
  // Keypad digits show as NP followed by the digit: 100 gives NP4.
  if (KeyCode >= 96 && KeyCode <= 105)
    return text + "NP" + static_cast<char>('0' + KeyCode - 96);
  // F keys are labeled only up to code 124 (F13): 121 gives F10, and higher codes fall through to
  // the default.
  if (KeyCode >= 112 && KeyCode <= 124)
    return text + "F" + std::to_string(KeyCode - 111);
  switch (KeyCode) {
  case 1: return text + "LBUTT";
  case 2: return text + "RBUTT";
  case 3: return text + "CLS";
  case 4: return text + "MBUTT";
  case 8: return text + "BCK";
  case 19: return text + "PAUS";
  case 32: return text + "SPC";
  case 33: return text + "PUP";
  case 34: return text + "PDWN";
  case 35: return text + "END";
  case 36: return text + "HOME";
  case 37: return text + "LFT";
  case 38: return text + "UP";
  case 39: return text + "RGHT";
  case 40: return text + "DWN";
  case 42: return text + "PRT";
  case 45: return text + "INS";
  case 46: return text + "DEL";
  case 106: return text + "*";
  case 107: return text + "+";
  case 109: return text + "-";
  case 110: return text + ".";
  case 111: return text + "/";
  case 145: return text + "SLCK";
  // A code without a label returns the modifier prefix alone, such as "ALT+".
  default: return text;
  }
}
