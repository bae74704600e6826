#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class clsBoard;
class clsDictionary;
class clsWordlist;
struct clsScoreRules;

// The solver's walk over every path of the board. It grows a path tree with
// the tiles' letters in the nodes, depth first and in ascending order of the
// letters (with "QU" as one unit), and asks the dictionary once per distinct
// string whether it is a word and whether any word continues it; a branch
// that no word continues is dropped. Words of four or more characters go into
// the list in the order found. The results window (frmSolverResult) and
// RunSolver of the window layer wrap it.
namespace Solver {

struct Statistics {
  std::size_t lookups = 0; // CheckPath calls
  std::size_t nodes = 0;   // path-tree nodes examined
};

// Called after each word added, with the list (the window repaints now and then).
using WordAdded = std::function<void(const clsWordlist &W)>;

// Called once for each word added, with the tiles of the first path that
// spells it (tile indexes, first letter first).
using PathFound = std::function<void(const std::string &word, const std::vector<int> &tiles)>;

// Runs the walk in a CheckPath batch of the dictionary and adds every word it
// finds to W, visible. W is not cleared here.
Statistics RunSolverWalk(const clsBoard &board, clsDictionary &dictionary, clsWordlist &W,
                         const clsScoreRules &rules, const WordAdded &wordAdded = {},
                         const PathFound &pathFound = {});

// The tiles of the first path the solver meets that spells word (in the
// board's values, "QU" for a Q tile), first letter first; empty when no path
// of the board spells it. A word with several paths always gets the same one,
// the one RunSolverWalk reports.
std::vector<int> FirstPath(const clsBoard &board, const std::string &word);

} // namespace Solver
