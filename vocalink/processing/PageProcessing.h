#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "processing/clsLink.h"

struct clsWebPageOptions;

// The interface texts the panes show (ids 562 and 564 of the string table);
// the lookup session passes them in the interface language.
struct ProcessTexts {
  std::string NotFound = "The word has not been found in the selected dictionary";
  std::string AlternativesFound = "Alternatives were found. See right panel";
  // The last line of a dictd-format answer that held more than one lookup shows, and of one
  // whose server closed before the suggestions.
  std::string AnswerCut =
      "[The answer is longer than one lookup shows: the rest of it was cut off here.]";
  std::string SuggestionsMissing =
      "[The server closed the connection before it sent the suggestions.]";
};

// The page strings and follow-up state of one lookup. The lookup session owns
// it for its lifetime; DocumentReceived and ProcessPage read and update it, and
// the session sets FrameFetched, SavedLinks and clears the guards on a
// connection error.
struct clsPageState {
  std::string PageHtml;
  std::string PageText;
  std::string PageRtf;
  std::string ColourTable;
  std::optional<std::vector<clsLink>> Links;
  std::string PendingFrameUrl;
  bool FrameFetched = false;
  bool FollowingAlternative = false;
  bool RepeatSearchDone = false;
  clsLink ChosenLink;
  std::optional<std::vector<clsLink>> SavedLinks;
  // The links look their Word up (suggestions of a dictd-format dictionary,
  // offline dictionaries offered after a failed lookup) rather than being
  // pages to request.
  bool LinksLookWordsUp = false;
};

// What a pane is to show after a pass. Rtf text is an RTF body that the pane
// wraps in its own envelope (prologue and epilogue); PlainText is shown as
// plain text (an error description); Unchanged leaves the pane alone.
enum class PaneKind { Unchanged, Rtf, PlainText };
struct PaneUpdate {
  PaneKind Kind = PaneKind::Unchanged;
  std::string Text;
  // Entries of the dictd format, whose continuation lines are aligned by blanks: the pane
  // shows them in a font of fixed pitch.
  bool FixedPitch = false;
};

// The follow-up the session has its view arm the one-shot timer for: fetch
// PendingFrameUrl, repeat the whole lookup, follow ChosenLink (the word box
// already holds its word), or look up the new word box text.
enum class FollowUp { None, FetchFrame, RepeatSearch, FollowLink, LookUpWord };

// The outcome of a pass, applied by the lookup session in this order: panes,
// word box, pointer, follow-up. At a normal end (Finished) the session sets
// PageRtf to the definition pane's RTF as its view loaded it (the model has
// already set it to the body it sent).
struct PageOutcome {
  PaneUpdate Definition;
  PaneUpdate Alternatives;
  std::optional<std::string> WordBoxText;
  FollowUp Next = FollowUp::None;
  bool NotFound = false;
  bool Finished = false;
  // RegExpFind matched nothing, so the whole page is shown: the site has
  // likely changed its layout.
  bool WholePageShown = false;
};

// The response handler: a dictionary with a frame page first has the frame
// fetched (the first page is not shown); otherwise the page is converted into
// the state's page strings and processed.
PageOutcome DocumentReceived(clsPageState &state, const clsWebPageOptions &record,
                             std::string_view wordBoxText, std::string_view result,
                             const ProcessTexts &texts = {});

// The decision pass over a converted page: the not-found tests, the definition
// cut out of PageRtf, the alternatives (links, RegExpFindAlt, RegExpFindAlt2),
// the automatic link, the automatic single alternative and the repeat search.
PageOutcome ProcessPage(clsPageState &state, const clsWebPageOptions &record,
                        std::string_view wordBoxText, const ProcessTexts &texts = {});

// The RTF body shown for a word that was not found (bold red message).
std::string NotFoundMessage(std::string_view notFoundText);
