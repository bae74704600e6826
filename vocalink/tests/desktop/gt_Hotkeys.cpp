/*
 * Checks the hot-key helpers as tables of inputs and expected outputs. HotkeyText turns a key code
 * and a modifier into the short label shown to the user, and VirtualKeyToKeysym turns a key code
 * into the keysym an X grab needs. ParseHotkeySetting and SettingText read and write the stored
 * "modifier,key" text, and PortalTrigger builds the trigger string offered to a desktop portal.
 * Each table ends with the inputs that must give an empty or zero answer, so a change that starts
 * accepting them fails here.
 */
#include <gtest/gtest.h>

#include "desktop/Hotkeys.h"

namespace {

// One row of the label table: a key code, a modifier (2 gives "CTL+", 4 gives "ALT+", as the rows
// show) and the exact label expected.
struct TextCase {
  int key;
  int modifier;
  const char *text;
};

// Letters and digits are named by their own character (81 with 2 gives "CTL+Q"), and other listed
// codes by a short name. A code with no short name still yields the prefix, while any modifier
// other than 2 or 4 alone (0, 1, 3, 6, 8) gives an empty label even for a known key.
TEST(HotkeyText, NamesEveryKeyOfTheTable) {
  const TextCase cases[] = {
      {121, 4, "ALT+F10"},
      {81, 2, "CTL+Q"},
      {65, 4, "ALT+A"},
      {90, 2, "CTL+Z"},
      {48, 2, "CTL+0"},
      {57, 4, "ALT+9"},
      {1, 2, "CTL+LBUTT"},
      {2, 2, "CTL+RBUTT"},
      {3, 4, "ALT+CLS"},
      {4, 2, "CTL+MBUTT"},
      {8, 2, "CTL+BCK"},
      {19, 2, "CTL+PAUS"},
      {32, 4, "ALT+SPC"},
      {33, 2, "CTL+PUP"},
      {34, 2, "CTL+PDWN"},
      {35, 2, "CTL+END"},
      {36, 2, "CTL+HOME"},
      {37, 2, "CTL+LFT"},
      {38, 2, "CTL+UP"},
      {39, 2, "CTL+RGHT"},
      {40, 2, "CTL+DWN"},
      {42, 2, "CTL+PRT"},
      {45, 2, "CTL+INS"},
      {46, 2, "CTL+DEL"},
      {96, 2, "CTL+NP0"},
      {105, 4, "ALT+NP9"},
      {106, 2, "CTL+*"},
      {107, 2, "CTL++"},
      {109, 2, "CTL+-"},
      {110, 2, "CTL+."},
      {111, 2, "CTL+/"},
      {112, 4, "ALT+F1"},
      {124, 4, "ALT+F13"},
      {145, 2, "CTL+SLCK"},
      // Keys without a short name leave only the prefix.
      {125, 4, "ALT+"},
      {17, 2, "CTL+"},
      {108, 2, "CTL+"},
      {0, 4, "ALT+"},
      // Only Ctrl alone or Alt alone names a hot key.
      {81, 0, ""},
      {81, 1, ""},
      {81, 3, ""},
      {81, 6, ""},
      {121, 8, ""},
  };
  // The key and modifier are streamed on failure because many rows share the same expected text.
  for (const TextCase &c : cases)
    EXPECT_EQ(HotkeyText(c.key, c.modifier), c.text) << c.key << "," << c.modifier;
}

// Letters map to their lower-case character value ('A' is 65 and gives 0x61), and digits and space
// map to themselves. Negative and out-of-range codes, mouse buttons and 0 must give 0, the value
// that means there is nothing to grab.
TEST(VirtualKeyToKeysym, TranslatesTheCodesTheSettingsUse) {
  const std::pair<int, std::uint32_t> cases[] = {
      {'A', 0x61},
      {'Q', 0x71},
      {'Z', 0x7A},
      {'0', 0x30},
      {'9', 0x39},
      {112, 0xFFBE},
      {121, 0xFFC7},
      {123, 0xFFC9},
      {135, 0xFFD5},
      {96, 0xFFB0},
      {105, 0xFFB9},
      {106, 0xFFAA},
      {107, 0xFFAB},
      {109, 0xFFAD},
      {110, 0xFFAE},
      {111, 0xFFAF},
      {8, 0xFF08},
      {19, 0xFF13},
      {32, 0x20},
      {33, 0xFF55},
      {34, 0xFF56},
      {35, 0xFF57},
      {36, 0xFF50},
      {37, 0xFF51},
      {38, 0xFF52},
      {39, 0xFF53},
      {40, 0xFF54},
      {45, 0xFF63},
      {46, 0xFFFF},
      {145, 0xFF14},
      {13, 0xFF0D},
      {27, 0xFF1B},
      {188, 0x2C},
      {190, 0x2E},
      {222, 0x27},
      // Mouse buttons and unknown codes have no key to grab.
      {1, 0},
      {2, 0},
      {4, 0},
      {0, 0},
      {255, 0},
      {-5, 0},
  };
  for (const auto &[code, keysym] : cases)
    EXPECT_EQ(Hotkeys::VirtualKeyToKeysym(code), keysym) << code;
}

// A setting is "modifier,key": "4,121" gives modifier 4 and key 121, and blanks around either
// number are dropped. A missing or extra field, a non-digit, a doubled comma or another separator
// gives no value at all rather than a partial one. SettingText writes the same form back without
// blanks.
TEST(ParseHotkeySetting, NeedsExactlyTwoNumbers) {
  using Hotkeys::HotkeySetting;
  EXPECT_EQ(Hotkeys::ParseHotkeySetting("4,121"), (HotkeySetting{4, 121}));
  EXPECT_EQ(Hotkeys::ParseHotkeySetting("2,81"), (HotkeySetting{2, 81}));
  EXPECT_EQ(Hotkeys::ParseHotkeySetting(" 2 , 81 "), (HotkeySetting{2, 81}));
  for (const char *bad : {"", "4", "4,", ",121", "4,121,1", "a,b", "4;121", "4,12x", "4,,121"})
    EXPECT_FALSE(Hotkeys::ParseHotkeySetting(bad).has_value()) << bad;
  EXPECT_EQ(Hotkeys::SettingText({2, 81}), "2,81");
}

} // namespace

namespace {

// Unlike HotkeyText, the trigger spells out CTRL and accepts Shift and combined modifiers (6 gives
// "CTRL+ALT+"). It names letters by their lower-case keysym name. A zero modifier, a mouse button
// or an unknown code gives an empty string.
TEST(PortalTrigger, NamesTheKeyAsAnXkbKeysymAfterItsModifiers) {
  const struct {
    int key;
    int modifier;
    const char *trigger;
  } cases[] = {
      {121, 4, "ALT+F10"},   {81, 2, "CTRL+q"},         {48, 2, "CTRL+0"},
      {96, 4, "ALT+KP_0"},   {32, 2, "CTRL+space"},     {46, 4, "ALT+Delete"},
      {13, 6, "CTRL+ALT+Return"}, {65, 1, "SHIFT+a"},   {186, 2, "CTRL+semicolon"},
      {135, 2, "CTRL+F24"},
      // Nothing a desktop could offer: no modifier, a mouse button, an unknown code.
      {121, 0, ""},          {1, 2, ""},                {255, 4, ""},
  };
  for (const auto &c : cases)
    EXPECT_EQ(Hotkeys::PortalTrigger({c.modifier, c.key}), c.trigger)
        << c.key << "," << c.modifier;
}

} // namespace
