#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Hot keys as the settings keep them: "modifier,keycode" with the key-event shift mask as
// modifier (1 Shift, 2 Ctrl, 4 Alt) and a Windows virtual-key code as key, so settings
// written anywhere keep their meaning. This module reads such a text, names it for display
// and gives the X11 key symbol the key code stands for.
namespace Hotkeys {

inline constexpr int kShift = 1;
inline constexpr int kCtrl = 2;
inline constexpr int kAlt = 4;

struct HotkeySetting {
  int Modifier = 0;
  int KeyCode = 0;
  bool operator==(const HotkeySetting &) const = default;
};

// The setting in a stored text; nothing unless it splits at its comma into exactly two
// decimal numbers (blanks around them allowed).
std::optional<HotkeySetting> ParseHotkeySetting(std::string_view text);

// "modifier,keycode" for the settings.
std::string SettingText(const HotkeySetting &setting);

// The X11 keysym of a virtual-key code, 0 for codes without one (mouse buttons, unknown).
std::uint32_t VirtualKeyToKeysym(int keyCode);

// The hot key as a desktop's shortcut trigger in the freedesktop shortcut format: modifiers
// "SHIFT", "CTRL", "ALT" joined by "+" before the key's xkb keysym name ("ALT+F10",
// "CTRL+q"). Empty for a key without a keysym name or without any modifier.
std::string PortalTrigger(const HotkeySetting &setting);

} // namespace Hotkeys

// Display text of a hot key: "CTL+" or "ALT+" and the key's short name ("ALT+F10",
// "CTL+Q"); empty for any modifier other than exactly Ctrl or exactly Alt; only the prefix
// for a key without a short name.
std::string HotkeyText(int KeyCode, int Modifier);
