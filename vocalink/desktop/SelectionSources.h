#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// Where the text selected in another application can be read, and in which order, for the
// kind of desktop session the program runs in. Plain rules over the session's environment
// variables, so every desktop can be checked without one.
namespace SelectionSources {

// The session as its environment variables describe it.
struct SessionEnvironment {
  std::string SessionType;    // XDG_SESSION_TYPE
  std::string WaylandDisplay; // WAYLAND_DISPLAY
  std::string Display;        // DISPLAY
  std::string CurrentDesktop; // XDG_CURRENT_DESKTOP, colon-separated names

  // The values of this process.
  static SessionEnvironment FromProcess();
};

enum class Source {
  X11Primary,     // the X11 PRIMARY selection (through Xwayland on a Wayland session)
  WaylandPrimary, // the Wayland primary selection through the data-control protocol
  Clipboard,      // the clipboard: the user has to copy the word first
};

bool IsWayland(const SessionEnvironment &session);
// GNOME's compositor offers no data-control protocol; its Xwayland bridges the selection.
bool IsGnome(const SessionEnvironment &session);

// The readers to try, in order. A reader that can ask its selection settles the answer, even
// when nothing is selected; a reader that cannot work here passes on to the next. The
// clipboard is always the last resort.
std::vector<Source> ReadingOrder(const SessionEnvironment &session);

// A hot key looks up a word or a phrase: a selection of more bytes than this is not looked up
// (a longer X11 selection comes incrementally and is refused the same way).
inline constexpr std::size_t MaxSelectionBytes = 64 * 1024;

// How a reading ended, for the status line.
enum class Note {
  None,              // read from a selection (possibly empty: nothing selected)
  ClipboardUsed,     // no selection could be read here: the clipboard's text was taken
  NothingReadable,   // neither a selection nor the clipboard could be read
};

// The text a reader produced as the lookup's word: nothing for a selection longer than the
// limit; otherwise the bytes as UTF-8, unchanged (trimming is the lookup's business).
std::string AcceptedText(std::string_view bytes);

} // namespace SelectionSources
