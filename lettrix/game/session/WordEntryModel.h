#pragma once

#include <string>
#include <vector>

class clsBoard;
class clsColLevelLetterLinks;
class clsDictionary;
class clsWordlist;

// The decisions of word entry without the window: following a typed letter
// through the path tree and marking the board from it, and judging a word
// when it is committed. The main window draws what these leave on the board.
namespace WordEntryModel {

// Letter positions of a word: tiles, with a QU tile counted once.
int LetterPositions(const std::string &word);

// The outcome of one typed letter. When accepted, the older levels are pruned
// to the paths that go on with it and the board shows them (certain tiles
// taken, ambiguous ones underlined, everything else greyed); the window then
// selects each tile of the new level, underlined when ambiguous.
struct LetterStep {
  bool accepted = false;
  bool ambiguous = false;
  std::vector<int> tiles;
};

// letter is a tile value ("QU" for Q). A letter no path can take changes
// nothing. wordInProgress false starts a new tree.
LetterStep AddTypedLetter(clsColLevelLetterLinks &levels, clsBoard &board, bool wordInProgress,
                          const std::string &letter);

enum class Verdict { TooShort, AlreadyInList, NotAWord, Valid };

// Words of three characters or fewer are too short (QU counts two); a word
// already in the own list is refused before the dictionary is asked.
Verdict CheckWord(const std::string &word, const clsWordlist &own, clsDictionary &dictionary);

} // namespace WordEntryModel
