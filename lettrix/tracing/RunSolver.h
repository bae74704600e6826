#pragma once

#include <functional>
#include <string>
#include <vector>

class clsBoard;
class clsDictionary;
class clsWordlist;
class frmSolverResult;
struct clsScoreRules;

// The solver run of the main window: shows the results window, walks the
// board into W (whose view becomes the window's list), marks the words the
// players found and fills in the totals. playerLists are the players' lists
// in player order (player g = position + 1): every player's in a network
// game, the own list alone otherwise.
struct SolverTrace {
  std::function<bool()> enabled;
  std::function<void(const std::string &entry)> add;
};

void RunSolver(frmSolverResult &window, clsWordlist &W, const clsBoard &board,
               clsDictionary &dictionary, const clsScoreRules &rules,
               const std::vector<const clsWordlist *> &playerLists, const SolverTrace &trace = {});
