/*
 * Runs the solver into W behind the results window and keeps its totals current, then marks the
 * words the players found and, when tracing is on, writes the start, the end and the full word
 * list to the trace.
 */
#include "tracing/RunSolver.h"

#include <QTreeWidget>

#include "dictionary/clsDictionary.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"
#include "tracing/frmSolverResult.h"

void RunSolver(frmSolverResult &window, clsWordlist &W, const clsBoard &board,
               clsDictionary &dictionary, const clsScoreRules &rules,
               const std::vector<const clsWordlist *> &playerLists, const SolverTrace &trace) {
  // A default SolverTrace holds empty functions; both are tested before enabled() is called on
  // them.
  const bool tracing = trace.enabled && trace.add && trace.enabled();
  if (tracing) {
    trace.add("---Solver Starts---");
    trace.add(dictionary.StatusText());
  }
  window.show();
  window.activateWindow();
  window.Initialize();
  window.repaint();

  W.setLstView(window.wordView());
  W.Clear();
  constexpr int kRepaintEvery = 40;
  Solver::RunSolverWalk(board, dictionary, W, rules, [&window](const clsWordlist &list) {
    window.SetTotals(list.GetWordCount(), list.score());
    // Totals update on every word, but the window repaints only when the count reaches a multiple
    // of 40 (40, 80, ...).
    if (list.GetWordCount() % kRepaintEvery == 0)
      window.repaint();
  });

  // A null entry is skipped but still uses up its number, so player g stays position + 1.
  for (std::size_t g = 0; g < playerLists.size(); ++g)
    if (playerLists[g])
      W.MarkDuplicates(*playerLists[g], static_cast<std::int32_t>(g + 1));
  window.SetUniqueTotals(W.UniqueWords(), W.ScoreUnique());

  if (tracing) {
    trace.add("---Solver Ends---");
    trace.add(dictionary.StatusText());
    std::string results = "Solver Results: \r\n";
    for (std::int32_t i = 1; i <= W.GetWordCount(); ++i)
      results += W.GetWord(i) + "\r\n";
    trace.add(results);
  }
}
