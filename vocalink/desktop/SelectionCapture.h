#pragma once

#include <QString>

#include <functional>
#include <optional>

#include "desktop/SelectionSources.h"

// The text selected in any application: the X11 PRIMARY selection, asked of its owner while
// the program's events keep running (the owner may be this very program). Empty when
// nothing is selected, when there is no X11 session or when the owner does not answer in
// time. The clipboard is neither read nor changed.
QString CaptureSelection();

// The same with an explicit wait for the owner's answer, in milliseconds.
QString CaptureSelection(int timeoutMs);

// The X11 PRIMARY selection through whatever X server $DISPLAY names, Xwayland included;
// nothing when no X server can be reached.
std::optional<QString> CaptureX11Selection(int timeoutMs);

// The Wayland primary selection (or the clipboard) through wl-paste, which reads it without
// focus where the compositor offers data-control. Empty when nothing or nothing textual is
// selected; nothing when wl-paste is missing, cannot reach a compositor with a primary
// selection, or does not finish in time. The program's events keep running meanwhile.
std::optional<QString> CaptureWaylandSelection(int timeoutMs, bool primary = true);

struct SelectionReading {
  QString Text;
  SelectionSources::Note Note = SelectionSources::Note::None;
};

// What the readers of the session give, tried in the session's order (SelectionSources);
// clipboard reads the clipboard for the last resort (nothing: cannot be read).
SelectionReading ReadSelection(const SelectionSources::SessionEnvironment &session,
                               const std::function<std::optional<QString>()> &clipboard);

// The status line for a reading that did not come from a selection; empty otherwise.
QString SelectionNoteText(SelectionSources::Note note);
