#pragma once

#include <string>
#include <vector>

#include "processing/PageProcessing.h"

// How a lookup ended, for a view that waits for the end (the command line):
// a definition was shown, the not-found message was (or a faulty pattern's
// error), the connection or the dictionary failed, or nothing could be asked
// (the dictionary has no address or is unavailable).
enum class LookupEnd { DefinitionShown, NotFoundShown, ConnectionFailed, NotAsked };

struct LookupEnding {
  LookupEnd End = LookupEnd::ConnectionFailed;
  // The last page's RegExpFind matched nothing and the whole page is shown.
  bool WholePageShown = false;
  // Why the lookup failed: the connection's error, or why the dictionary
  // cannot be read (Windows-1252).
  std::string Failure;
};

// What a lookup session tells its view. Pane updates carry RTF bodies, which
// the view wraps in its panes' envelope, or plain text; text is
// Windows-1252 bytes unless named UTF-8.
class LookupView {
public:
  virtual ~LookupView() = default;

  virtual void ShowDefinition(const PaneUpdate &update) = 0;
  virtual void ShowAlternatives(const PaneUpdate &update) = 0;
  // The definition pane is emptied for a new lookup (emphasis left off).
  virtual void ClearDefinition() = 0;
  // The alternatives no longer are links: their look as links goes.
  virtual void ResetAlternatives() = 0;
  // The definition pane's RTF as it holds it now; the page state keeps it at
  // the end of a lookup, so that the diagnostic views show what the pane does.
  virtual std::string DefinitionRtf() const = 0;
  // The word box's text (UTF-8) and the recent words.
  virtual void ShowWord(const std::string &wordUtf8) = 0;
  virtual void ShowHistory(const std::vector<std::string> &wordsUtf8) = 0;
  // A lookup of the word is starting (a window puts the focus on its word box).
  virtual void SearchStarted() = 0;
  // There is no word to look up (a hot key found nothing selected): a window puts the focus
  // on its word box, now empty.
  virtual void WordWanted() = 0;
  virtual void SetBusy(bool busy) = 0;
  // The boxes of the selection changed.
  virtual void SelectionChanged() = 0;
  // A message for a message box (the chosen pair has no dictionaries).
  virtual void Message(const std::string &text) = 0;
  // The session wants FollowUpDue called once the current event is handled.
  virtual void ArmFollowUp() = 0;
  // A lookup came to its end.
  virtual void LookupEnded(const LookupEnding &ending) = 0;
};
