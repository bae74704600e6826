/*
 * Each slot builds its own SoloGame, which opens the main window with the test dictionary, then
 * plays through key clicks, menu actions and the window's public methods and reads the results
 * back from named controls. Expected words come from kSoloBoard, whose only words are GNAT, MOAT,
 * QUID and TANG. The helpers close a message box that appears later, read one column of a tree,
 * and write and read back a shell script that records its arguments in args.txt, so a definition
 * lookup is checked through the file it leaves behind.
 */
#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "game/MainCommands.h"
#include "locale/LangStrings.h"
#include "tracing/frmSolverResult.h"
#include "tst_SoloGameSupport.h"

namespace {

// Closes the next modal message box and reports its text.
void closeNextMessage(QString *seen) {
  // The zero-delay timer runs once control reaches an event loop, such as the one a modal box
  // spins while it waits; if no modal widget is up yet, it arms itself again for the next pass.
  QTimer::singleShot(0, [seen] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr) {
      closeNextMessage(seen);
      return;
    }
    *seen = box->text();
    // Clicking Ok closes the box, so the call that opened it can return and the test goes on.
    box->button(QMessageBox::Ok)->click();
  });
}

// Collects column c of each top-level row in display order, so a sorted list compares directly
// with an expected order.
QStringList column(QTreeWidget *list, int c) {
  QStringList texts;
  for (int i = 0; i < list->topLevelItemCount(); ++i)
    texts << list->topLevelItem(i)->text(c);
  return texts;
}

// A stand-in for the lookup tool: writes each argument it gets on a line of
// its own next to itself.
QString writeArgumentRecorder(const QString &folder) {
  // mkpath also creates the parent folder, including one whose name holds a space.
  QDir().mkpath(folder);
  const QString path = folder + QStringLiteral("/define");
  QFile script(path);
  if (!script.open(QIODevice::WriteOnly))
    return {};
  // The script writes to args.txt.part and then renames it, so args.txt only appears once it is
  // complete and the polling checks never read half a file.
  script.write("#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/args.txt\"\n"
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out.part\"\n"
               "mv \"$out.part\" \"$out\"\n");
  script.close();
  // Owner execute permission lets the script be started as a program; without it the lookup could
  // not start it.
  script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

QStringList readLines(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // A file that ends in a newline leaves a trailing empty string after split, and that string is
  // dropped: "a\nb\n" gives {"a","b"}.
  QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

} // namespace

// A whole solo game: the dictionary at start-up, the solver at game over,
// the commands of the menus and the word lists.
class tst_SoloGame final : public QObject {
  Q_OBJECT

private slots:
  void gameOverCommitsTheWordInProgressAndShowsTheSolver() {
    SoloGame game;
    // exposed and loaded must both hold, or the window and its dictionary are not ready for play.
    QVERIFY(game.exposed && game.loaded);
    QVERIFY(!MainControl<QAction>(*game.window, "mnuSolver")->isEnabled());
    game.Start();
    game.Type(QStringLiteral("moat"));
    game.Enter();
    game.Type(QStringLiteral("tang"));
    game.Enter();
    game.Type(QStringLiteral("gnat")); // still being entered when the clock runs out

    // EndClock moves the fixture's clock past the game's duration and runs one redraw tick.
    game.EndClock();
    // GNAT was typed but never entered, yet it is listed: the end of the clock commits the word in
    // progress.
    QCOMPARE(game.OwnWords(),
             (QStringList{QStringLiteral("MOAT"), QStringLiteral("TANG"), QStringLiteral("GNAT")}));
    QCOMPARE(game.StatusLine(), QStringLiteral("Game Over"));
    QVERIFY(MainControl<QAction>(*game.window, "mnuSolver")->isEnabled());

    frmSolverResult *solver = game.window->SolverResult();
    QVERIFY(solver != nullptr);
    QVERIFY(solver->isVisible());
    QCOMPARE(solver->windowTitle(), QStringLiteral("Solver Results"));
    // In the solver's order: letters ascending at every step.
    QCOMPARE(column(solver->lvWords(), 0),
             (QStringList{QStringLiteral("GNAT"), QStringLiteral("MOAT"), QStringLiteral("QUID"),
                          QStringLiteral("TANG")}));
    // The four four-letter words count one point each here, so the totals are 4 words and 4
    // points.
    QCOMPARE(solver->lblTotalWords()->text(), QStringLiteral("4"));
    QCOMPARE(solver->lblTotalScore()->text(), QStringLiteral("4"));
    // Only QUID was missed.
    QCOMPARE(solver->lblUniqueWords()->text(), QStringLiteral("1"));
    QCOMPARE(solver->lblUniqueScore()->text(), QStringLiteral("1"));
    // Row 0 (GNAT) was found by the player and has an icon; row 2 (QUID) was missed and has none.
    QVERIFY(!solver->lvWords()->topLevelItem(0)->icon(0).isNull());
    QVERIFY(solver->lvWords()->topLevelItem(2)->icon(0).isNull());

    // The Solver command shows the same results again.
    solver->cmdOK()->click();
    QVERIFY(!solver->isVisible());
    MainControl<QAction>(*game.window, "mnuSolver")->trigger();
    // The command shows the same solver window again rather than a new one.
    QCOMPARE(game.window->SolverResult(), solver);
    QVERIFY(solver->isVisible());
    QCOMPARE(solver->lvWords()->topLevelItemCount(), 4);

    // A new game hides the window and the command until the game ends.
    game.Start();
    QVERIFY(!solver->isVisible());
    QVERIFY(!MainControl<QAction>(*game.window, "mnuSolver")->isEnabled());
    QVERIFY(game.OwnWords().isEmpty());
    QCOMPARE(game.window->ShownScore(), 0);
  }

  void withoutShowSolverGameOverShowsNoResults() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    // The option is changed after the window is open, so only the coming game over sees it.
    game.window->Options().ShowSolver = false;
    game.Start();
    game.EndClock();
    QCOMPARE(game.StatusLine(), QStringLiteral("Game Over"));
    QVERIFY(game.window->SolverResult() == nullptr || !game.window->SolverResult()->isVisible());
    // The command solves the board on demand.
    MainControl<QAction>(*game.window, "mnuSolver")->trigger();
    QVERIFY(game.window->SolverResult()->isVisible());
    QCOMPARE(game.window->SolverResult()->lblTotalWords()->text(), QStringLiteral("4"));
    // No word was entered, so all four solver words count as unique.
    QCOMPARE(game.window->SolverResult()->lblUniqueWords()->text(), QStringLiteral("4"));
  }

  void headingClicksSortDescendingThenToggle() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    for (const char *word : {"moat", "tang", "gnat"}) {
      game.Type(QString::fromLatin1(word));
      game.Enter();
    }
    QTreeWidget *list = MainControl<QTreeWidget>(*game.window, "lvWords", 0);
    const QStringList descending{QStringLiteral("TANG"), QStringLiteral("MOAT"),
                                 QStringLiteral("GNAT")};
    const QStringList ascending{QStringLiteral("GNAT"), QStringLiteral("MOAT"),
                                QStringLiteral("TANG")};
    // Emitting sectionClicked directly runs the window's handler without a mouse; on an unsorted
    // list the first click sorts descending.
    emit list->header()->sectionClicked(0);
    QCOMPARE(column(list, 0), descending);
    emit list->header()->sectionClicked(0);
    QCOMPARE(column(list, 0), ascending);
    // A click on column 1 toggles to descending and the click on 0 toggles back, so a single order
    // state is shared by every column.
    emit list->header()->sectionClicked(1); // whichever column, the order toggles
    emit list->header()->sectionClicked(0);
    QCOMPARE(column(list, 0), ascending);

    // A new game leaves the list unsorted: the next click sorts descending.
    game.window->CancelCurrentGame();
    game.Start();
    game.Type(QStringLiteral("gnat"));
    game.Enter();
    game.Type(QStringLiteral("tang"));
    game.Enter();
    // GNAT and TANG were entered in that order; TANG, GNAT after one click shows that the new game
    // reset the toggle.
    emit list->header()->sectionClicked(0);
    QCOMPARE(column(list, 0), (QStringList{QStringLiteral("TANG"), QStringLiteral("GNAT")}));
  }

  void definitionLookUpPassesTheWordAsOneArgument() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    QTemporaryDir tools;
    const QString folder = tools.path() + QStringLiteral("/my tools");
    const QString program = writeArgumentRecorder(folder);
    QVERIFY(!program.isEmpty());
    // The quotes keep the path with its space as one program name; the three switches after it
    // become the first three arguments, ahead of the word.
    game.window->Options().DefinitionsApp =
        QLatin1Char('"') + program + QStringLiteral("\" /f1 /t1 /d0");

    const QString pwned = tools.path() + QStringLiteral("/pwned");
    // The word holds a semicolon and a $(...) that would each create the pwned file if a shell
    // parsed the command line; the test expects the whole text as the fourth argument and no such
    // file.
    const QString hostile = QStringLiteral("CASA; touch ") + pwned + QStringLiteral(" $(touch ") +
                            pwned + QStringLiteral(")");
    game.window->LookUpDefinition(hostile);
    // The program runs on its own, so QTRY_VERIFY polls until the renamed args.txt exists.
    QTRY_VERIFY(QFile::exists(folder + QStringLiteral("/args.txt")));
    QCOMPARE(readLines(folder + QStringLiteral("/args.txt")),
             (QStringList{QStringLiteral("/f1"), QStringLiteral("/t1"), QStringLiteral("/d0"),
                          hostile}));
    QVERIFY(!QFile::exists(pwned));

    // A double click on a found word looks it up; an empty word starts nothing.
    QFile::remove(folder + QStringLiteral("/args.txt"));
    // The empty word starts nothing, so args.txt is still missing and the poll below waits only
    // for the double click's run.
    game.window->LookUpDefinition(QString());
    game.Start();
    game.Type(QStringLiteral("moat"));
    game.Enter();
    QTreeWidget *list = MainControl<QTreeWidget>(*game.window, "lvWords", 0);
    emit list->itemDoubleClicked(list->topLevelItem(0), 0);
    QTRY_VERIFY(QFile::exists(folder + QStringLiteral("/args.txt")));
    // value(3) is the fourth line, after the three switches; with fewer lines it returns an empty
    // string and the compare fails instead of crashing.
    QCOMPARE(readLines(folder + QStringLiteral("/args.txt")).value(3), QStringLiteral("MOAT"));
  }

  void unstartableDefinitionsProgramShowsTheSystemsError() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    QTemporaryDir nowhere;
    game.window->Options().DefinitionsApp =
        nowhere.path() + QStringLiteral("/missing/vocalink /f1 /t1 /d0");
    // Calling StartDefinitions directly gives the exact error text the window is expected to show.
    const MainCommands::StartResult direct = MainCommands::StartDefinitions(
        game.window->Options().DefinitionsApp, QStringLiteral("CASA"));
    QVERIFY(!direct.started);
    QVERIFY(!direct.error.isEmpty());

    QString seen;
    // The closer has to be armed first, because the message appears before LookUpDefinition
    // returns.
    closeNextMessage(&seen);
    game.window->LookUpDefinition(QStringLiteral("CASA"));
    QCOMPARE(seen, direct.error);

    // An empty command line has no program to start either.
    const MainCommands::StartResult empty =
        MainCommands::StartDefinitions(QString(), QStringLiteral("CASA"));
    QVERIFY(!empty.started);
    QVERIFY(!empty.error.isEmpty());
  }

  void missingDictionaryIsReportedAndTheGameStillRuns() {
    SoloGame game(SoloGame::Dictionary::None);
    QVERIFY(game.exposed);
    QMessageBox *box = nullptr;
    // The box appears after start-up, so QTRY_VERIFY waits for a child with that object name.
    QTRY_VERIFY((box = game.window->findChild<QMessageBox *>(
                     QStringLiteral("DictionaryProblem"))) != nullptr);
    QCOMPARE(box->text(), QStringLiteral("You have to select a valid dictionary"));
    QVERIFY(game.window->Options().Dictionary.isEmpty());
    box->button(QMessageBox::Ok)->click();

    game.Start();
    game.Type(QStringLiteral("moat"));
    game.Enter();
    // Without a dictionary every entered word is refused, but the game still runs to its end.
    QCOMPARE(game.StatusLine(), QStringLiteral("'MOAT': Word does not exist"));
    game.EndClock();
    QCOMPARE(game.window->SolverResult()->lblTotalWords()->text(), QStringLiteral("0"));
    QCOMPARE(game.window->SolverResult()->lvWords()->topLevelItemCount(), 0);
  }

  void dictionaryInTheUsersDataFolderIsFound() {
    SoloGame game(SoloGame::Dictionary::UserData);
    QVERIFY(game.exposed && game.loaded);
    // UserData copies the test dictionary to data/lettrix under the fixture home instead of the
    // program folder, and it is still picked up as English.
    QCOMPARE(game.window->Options().Dictionary, QStringLiteral("English"));
    QVERIFY(game.window->findChild<QMessageBox *>(QStringLiteral("DictionaryProblem")) == nullptr);
    game.Start();
    game.Type(QStringLiteral("quid"));
    game.Enter();
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("QUID")});
  }

  void cancelGameStopsWordEntry() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    game.Type(QStringLiteral("moa"));
    game.window->CancelCurrentGame();
    QCOMPARE(game.StatusLine(), QStringLiteral("GAME CANCELLED"));
    // After the cancel, Enter and further typing are ignored, so no word is added.
    game.Enter();
    game.Type(QStringLiteral("t"));
    QVERIFY(game.OwnWords().isEmpty());
    QVERIFY(MainControl<QAction>(*game.window, "mnuNew")->isEnabled());
  }
};

QTEST_MAIN(tst_SoloGame)
#include "tst_SoloGame.moc"
