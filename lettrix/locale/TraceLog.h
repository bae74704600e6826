#pragma once

#include <QString>

#include <string_view>

// The game's diagnostic trace log: word validation, the solver and the
// dictionary search write to it while it is on. The main window switches it
// off when it loads and nothing in the game switches it on, so in normal use
// nothing is written. Each entry opens the file, appends a dated header line
// and the text, and closes it again.
class clsTraceLog final {
public:
  // Callers test it before building an entry.
  bool Enabled = false;

  // Appends one entry (text in the code page, written as UTF-8); false when
  // the file could not be opened or written.
  bool Add(std::string_view strLog);

  // lrx.log in the user's state folder: $XDG_STATE_HOME/lettrix, by default
  // ~/.local/state/lettrix.
  static QString FilePath();
};

// The program-wide trace log.
clsTraceLog &TraceLog();
