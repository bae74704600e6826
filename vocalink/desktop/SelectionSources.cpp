/*
 * Decides, from the session's environment variables, which selection readers to try and in what
 * order, and caps the size of the text a reader may give. FromProcess takes a snapshot of the
 * variables; IsWayland and IsGnome classify that snapshot with ASCII comparisons that ignore case;
 * ReadingOrder combines the two into the list of readers, and every list it returns ends with the
 * clipboard.
 */
#include "desktop/SelectionSources.h"

#include <cstdlib>

namespace SelectionSources {

namespace {

std::string variable(const char *name) {
  // An unset variable and an empty one both give an empty string, so later checks treat them
  // alike.
  const char *value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// Only A to Z are folded, so bytes outside ASCII must match exactly.
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
    if (lower(a[i]) != lower(b[i]))
      return false;
  }
  return true;
}

} // namespace

SessionEnvironment SessionEnvironment::FromProcess() {
  return {variable("XDG_SESSION_TYPE"), variable("WAYLAND_DISPLAY"), variable("DISPLAY"),
          variable("XDG_CURRENT_DESKTOP")};
}

bool IsWayland(const SessionEnvironment &session) {
  if (equalsIgnoringCase(session.SessionType, "wayland"))
    return true;
  // An explicit session type wins over whatever displays can be reached.
  if (equalsIgnoringCase(session.SessionType, "x11"))
    return false;
  // Started outside a login session (a terminal of a nested compositor, a test): what can
  // be reached decides.
  return !session.WaylandDisplay.empty();
}

bool IsGnome(const SessionEnvironment &session) {
  std::string_view names = session.CurrentDesktop;
  // Each colon-separated name is checked in turn: for "ubuntu:GNOME" the first name, "ubuntu",
  // already matches. A trailing colon leaves an empty view and ends the loop.
  while (!names.empty()) {
    const std::size_t colon = names.find(':');
    const std::string_view name = names.substr(0, colon);
    if (equalsIgnoringCase(name, "GNOME") || equalsIgnoringCase(name, "GNOME-Classic") ||
        equalsIgnoringCase(name, "Unity") || equalsIgnoringCase(name, "ubuntu"))
      return true;
    if (colon == std::string_view::npos)
      break;
    names.remove_prefix(colon + 1);
  }
  return false;
}

std::vector<Source> ReadingOrder(const SessionEnvironment &session) {
  if (!IsWayland(session))
    return {Source::X11Primary, Source::Clipboard};
  if (IsGnome(session))
    return {Source::X11Primary, Source::WaylandPrimary, Source::Clipboard};
  // Compositors with data-control (wlroots ones, KWin) answer directly; Xwayland stays a
  // second way where a compositor lacks it.
  return {Source::WaylandPrimary, Source::X11Primary, Source::Clipboard};
}

std::string AcceptedText(std::string_view bytes) {
  // The limit is inclusive: 65536 bytes pass unchanged, while 65537 give an empty string.
  if (bytes.size() > MaxSelectionBytes)
    return {};
  return std::string(bytes);
}

} // namespace SelectionSources
