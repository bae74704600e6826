/*
 * Checks how the selection-lookup helpers decide where to read selected text and what text they
 * pass on. ReadingOrder picks the order of sources from a SessionEnvironment, which FromProcess
 * fills from environment variables, and AcceptedText drops text over MaxSelectionBytes. The
 * hot-key request that is encoded and decoded as text must survive a round trip unchanged, and a
 * malformed message must be refused without touching the output. LookupSelectionSlot reads the
 * optional hot-key number from the command-line arguments.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "desktop/CommandLine.h"
#include "desktop/SelectionSources.h"

namespace {

using SelectionSources::Source;
using SelectionSources::SessionEnvironment;

// Each session is given as session type, Wayland display, X display and current desktop. A Wayland
// session type (either capitalisation shown) or a Wayland display alone puts WaylandPrimary before
// X11Primary. The GNOME rows, including a prefixed entry and GNOME-Classic, put X11Primary first
// instead, but "GNOMEish" does not count. Every other session reads X11Primary only, and Clipboard
// is last in every row.
TEST(SelectionSources, ReadingOrderFollowsTheSession) {
  const struct {
    SessionEnvironment session;
    std::vector<Source> order;
  } cases[] = {
      // An X11 session: the X selection, whatever else is around.
      {{"x11", "", ":0", "KDE"}, {Source::X11Primary, Source::Clipboard}},
      {{"x11", "wayland-0", ":0", "GNOME"}, {Source::X11Primary, Source::Clipboard}},
      {{"", "", ":1", ""}, {Source::X11Primary, Source::Clipboard}},
      {{"tty", "", "", ""}, {Source::X11Primary, Source::Clipboard}},
      // Wayland with data-control: wl-paste first, Xwayland second.
      {{"wayland", "wayland-0", ":0", "KDE"},
       {Source::WaylandPrimary, Source::X11Primary, Source::Clipboard}},
      {{"wayland", "wayland-1", "", "sway"},
       {Source::WaylandPrimary, Source::X11Primary, Source::Clipboard}},
      {{"Wayland", "", "", "Hyprland"},
       {Source::WaylandPrimary, Source::X11Primary, Source::Clipboard}},
      // No login session but a compositor to talk to (a nested or headless one).
      {{"", "wayland-1", "", ""},
       {Source::WaylandPrimary, Source::X11Primary, Source::Clipboard}},
      // GNOME: mutter has no data-control, its Xwayland bridges the selection.
      {{"wayland", "wayland-0", ":0", "GNOME"},
       {Source::X11Primary, Source::WaylandPrimary, Source::Clipboard}},
      {{"wayland", "wayland-0", ":0", "ubuntu:GNOME"},
       {Source::X11Primary, Source::WaylandPrimary, Source::Clipboard}},
      {{"wayland", "wayland-0", ":0", "gnome-classic:GNOME-Classic"},
       {Source::X11Primary, Source::WaylandPrimary, Source::Clipboard}},
      // A name that merely contains GNOME is some other desktop.
      {{"wayland", "wayland-0", ":0", "GNOMEish"},
       {Source::WaylandPrimary, Source::X11Primary, Source::Clipboard}},
  };
  for (const auto &c : cases)
    EXPECT_EQ(SelectionSources::ReadingOrder(c.session), c.order)
        << c.session.SessionType << " / " << c.session.CurrentDesktop;
}

// All four variables are set with overwrite on, so values from the shell running the test cannot
// change the result; they stay set for the rest of the process.
TEST(SelectionSources, SessionIsReadFromTheEnvironment) {
  ::setenv("XDG_SESSION_TYPE", "wayland", 1);
  ::setenv("WAYLAND_DISPLAY", "wayland-7", 1);
  ::setenv("DISPLAY", ":3", 1);
  ::setenv("XDG_CURRENT_DESKTOP", "GNOME", 1);
  const SessionEnvironment session = SessionEnvironment::FromProcess();
  EXPECT_EQ(session.SessionType, "wayland");
  EXPECT_EQ(session.WaylandDisplay, "wayland-7");
  EXPECT_EQ(session.Display, ":3");
  EXPECT_EQ(session.CurrentDesktop, "GNOME");
  EXPECT_EQ(SelectionSources::ReadingOrder(session).front(), Source::X11Primary);
}

// Exactly MaxSelectionBytes passes unchanged, but one byte more gives an empty string rather than
// a truncated one. Accepted text is not trimmed, as the blanks and line end kept around the UTF-8
// word show.
TEST(SelectionSources, TextOverTheLimitIsNotLookedUp) {
  const std::string limit(SelectionSources::MaxSelectionBytes, 'a');
  EXPECT_EQ(SelectionSources::AcceptedText(limit), limit);
  EXPECT_EQ(SelectionSources::AcceptedText(limit + "a"), "");
  EXPECT_EQ(SelectionSources::AcceptedText(" caf\xc3\xa9\n"), " caf\xc3\xa9\n");
}

using VocalinkCommandLine::DecodeHotkeyRequest;
using VocalinkCommandLine::EncodeHotkeyRequest;
using VocalinkCommandLine::HotkeyRequest;

// The cases cover an empty request, text at MaxHotkeyTextBytes, and text holding a line end, a tab
// and a control byte, which the encoding must carry without breaking its line format.
TEST(HotkeyRequest, RoundTripsEveryField) {
  const HotkeyRequest cases[] = {
      {0, "", "", 0},
      {1, "house", "", 0},
      {3, "caf\xc3\xa9 au lait\nline two\t\x01", "kwin-123_456:abc", 1},
      {2, std::string(VocalinkCommandLine::MaxHotkeyTextBytes, 'x'), "t", 2},
  };
  for (const HotkeyRequest &request : cases) {
    HotkeyRequest decoded;
    ASSERT_TRUE(DecodeHotkeyRequest(EncodeHotkeyRequest(request), decoded)) << request.Slot;
    EXPECT_EQ(decoded, request);
  }
}

// The message has a "vocalink-hotkey 1" header and slot, note, text and token fields, with text
// and token in lower-case hex. Each broken case changes one piece of a good message, or exceeds a
// length limit by one byte.
TEST(HotkeyRequest, RefusesMalformedMessagesWhole) {
  const std::string good = EncodeHotkeyRequest({2, "word", "tok", 1});
  // The piece must occur in good: if find returned npos, replace would throw std::out_of_range
  // instead of producing a case.
  const auto replaced = [&](const std::string &from, const std::string &to) {
    std::string message = good;
    message.replace(message.find(from), from.size(), to);
    return message;
  };
  const std::string cases[] = {
      "",
      good.substr(0, good.size() - 1),         // no final line end
      good + "extra\n",                        // something after the end
      replaced("vocalink-hotkey 1", "vocalink-hotkey 2"),
      replaced("slot 2", "slot 4"),            // no such hot key
      replaced("slot 2", "slot -1"),
      replaced("slot 2", "slot"),
      replaced("note 1", "note x"),
      replaced("text 776f7264", "text 776f726"),  // odd number of digits
      replaced("text 776f7264", "text 776F7264"), // upper-case digits are not written
      replaced("token 746f6b", "token 746f0a"),   // a line end inside the token
      replaced("token 746f6b", "token 742020"),   // blanks in the token
      EncodeHotkeyRequest({1, std::string(VocalinkCommandLine::MaxHotkeyTextBytes + 1, 'x'), "", 0}),
      EncodeHotkeyRequest({1, "w", std::string(VocalinkCommandLine::MaxActivationTokenBytes + 1, 't'), 0}),
      // A key hand-over is not a hot-key request.
      VocalinkCommandLine::EncodeHandOver({{VocalinkCommandLine::HandOverKeyKind::Enter, 0}}),
  };
  for (const std::string &message : cases) {
    // decoded starts with other values, so the checks prove that a refused message leaves it
    // untouched rather than half written.
    HotkeyRequest decoded{3, "kept", "", 0};
    EXPECT_FALSE(DecodeHotkeyRequest(message, decoded)) << message.substr(0, 80);
    EXPECT_EQ(decoded.Text, "kept");
  }
}

// No argument gives 0, and a single argument from "1" to "3" gives that number. "0", "4", "12",
// "-1", a non-digit, an empty string or two arguments give -1, so an explicit 0 is refused even
// though 0 is the result for no argument.
TEST(HotkeyRequest, LookupSelectionTakesAnOptionalHotkeyNumber) {
  const struct {
    std::vector<std::string> arguments;
    int slot;
  } cases[] = {
      {{}, 0},       {{"1"}, 1},    {{"2"}, 2},      {{"3"}, 3},     {{"0"}, -1},
      {{"4"}, -1},   {{"12"}, -1},  {{"x"}, -1},     {{""}, -1},     {{"1", "2"}, -1},
      {{"-1"}, -1},
  };
  for (const auto &c : cases)
    EXPECT_EQ(VocalinkCommandLine::LookupSelectionSlot(c.arguments), c.slot)
        << (c.arguments.empty() ? "(none)" : c.arguments.front());
}

} // namespace
