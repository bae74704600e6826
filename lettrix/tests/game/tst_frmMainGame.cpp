/*
 * Drives the main game window through its public actions and checks board state, widget
 * visibility, menu enablement, status text and timers. Each test builds its own GameWindowFixture,
 * so the window keeps its settings in a temporary folder and takes its time from fixture.now,
 * which tests move by hand before calling TimerRedrawTick. Controls are found by object name
 * through MainControl, and tile repaints are counted through the board view's paint counters. Two
 * helpers in the anonymous namespace answer a modal question from inside its own event loop and
 * check that a rolled board could come from one face of each cube.
 */
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <set>

#include "board/clsBoard.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "options/clsGameOptions.h"
#include "tstsupport_GameWindow.h"
#include "ui/PictureBox.h"

namespace {

// Answers the next modal message box with the given button and reports its text.
void answerNextQuestion(QMessageBox::StandardButton button, QString *seen) {
  // The zero-delay timer fires only once control reaches an event loop, which here is the message
  // box's own modal loop started by the action the caller triggers next; so the call must come
  // before the trigger, not after it.
  QTimer::singleShot(0, [button, seen] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    // The timer can fire before the box is shown; rescheduling polls again on each pass of the
    // event loop until a modal message box exists.
    if (box == nullptr) {
      answerNextQuestion(button, seen);
      return;
    }
    *seen = box->text();
    // Clicking the chosen standard button closes the box and lets the blocked trigger return with
    // that answer.
    box->button(button)->click();
  });
}

// Whether each tile's letter can be put on its own cube of the layout.
bool everyCubeOnce(clsBoard &board) {
  // Maps each of the 25 cubes to the tile now using it, -1 while free; the search is a bipartite
  // matching by augmenting paths, so a tile may take a cube from an earlier tile when that tile
  // can move to another cube that carries its letter.
  std::vector<int> tileOfCube(25, -1);
  // Only the first character of a tile's value is compared, so a "QU" tile matches a cube face of
  // 'Q'.
  std::function<bool(int, std::vector<bool> &)> assign = [&](int t, std::vector<bool> &seen) {
    const char letter = board.TileValue(t)[0];
    for (int c = 0; c < 25; ++c) {
      bool has = false;
      for (int f = 0; f < 6; ++f)
        has = has || board.CubeFace(c, f) == letter;
      // seen marks cubes already tried during the current tile's search, so the recursion cannot
      // loop back through the same cube.
      if (!has || seen[static_cast<std::size_t>(c)])
        continue;
      seen[static_cast<std::size_t>(c)] = true;
      // A free cube is taken at once; a taken one only if its tile finds another cube. Example:
      // tile 0 holds cube 4, tile 1 also needs cube 4, so assign(0) looks for another cube with
      // tile 0's letter, and if found, cube 4 goes to tile 1.
      if (tileOfCube[static_cast<std::size_t>(c)] < 0 ||
          assign(tileOfCube[static_cast<std::size_t>(c)], seen)) {
        tileOfCube[static_cast<std::size_t>(c)] = t;
        return true;
      }
    }
    return false;
  };
  for (int t = 0; t < 25; ++t) {
    std::vector<bool> seen(25, false);
    // A fresh seen list per tile starts a new search; any empty tile or any tile left without a
    // cube fails the whole board.
    if (board.TileValue(t).empty() || !assign(t, seen))
      return false;
  }
  return true;
}

} // namespace

class tst_frmMainGame final : public QObject {
  Q_OBJECT

private slots:
  // Checks the idle window before any game: which tiles stay lit, that each face was painted
  // exactly once, the starting board, menu state and hidden pictures.
  void startUpShowsTheGreetingWithTheNameStandingOut() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Tile indices run row by row, t = row * 5 + column; only these seven tiles stay ungreyed.
    const std::set<int> lit = {0, 1, 2, 3, 9, 14, 19};
    auto &board = window->Session().Board();
    for (int t = 0; t < 25; ++t) {
      const auto c = static_cast<std::int16_t>(t % 5), r = static_cast<std::int16_t>(t / 5);
      QCOMPARE(board.TileGreyed(c, r), lit.count(t) == 0);
      QVERIFY(board.TileVisible(c, r));
      QCOMPARE(TilePaintCount(*window, t).faces, 1);
      QVERIFY(
          !MainControl<PictureBox>(*window, "LetterTile", static_cast<std::size_t>(t))->isHidden());
    }
    QCOMPARE(board.SerializeBoard(), std::string("LETTQAFRDRYIACIRSDNXORUSM"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Lettrix"));
    QVERIFY(MainControl<QAction>(*window, "mnuNew")->isEnabled());
    QVERIFY(!MainControl<QAction>(*window, "mnuCancel")->isEnabled());
    QVERIFY(!MainControl<QAction>(*window, "mnuSolver")->isEnabled());
    QVERIFY(MainControl<PictureBox>(*window, "PicWinner", 0)->isHidden());
    QVERIFY(MainControl<PictureBox>(*window, "picReadyGo", 0)->isHidden());
    QVERIFY(MainControl<QLabel>(*window, "lblStatus")->text().isEmpty());
    QVERIFY(!MainControl<QLabel>(*window, "lblPlayerName", 0)
                 ->text()
                 .isEmpty()); // host name when no nickname
    QVERIFY(window->centralWidget()->width() >= 640 && window->centralWidget()->height() >= 440);
  }

  // Each New Game must give a board that one roll of each cube could produce, with every tile lit,
  // and must start the redraw timer.
  void newGameRollsEveryCubeOnceAndStartsTheClock() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->show();
    std::set<std::string> boards;
    for (int round = 0; round < 3; ++round) {
      MainControl<QAction>(*window, "mnuNew")->trigger();
      QVERIFY(window->Session().Status().gameinprogress);
      QVERIFY(everyCubeOnce(window->Session().Board()));
      for (int t = 0; t < 25; ++t)
        QVERIFY(!window->Session().Board().TileGreyed(static_cast<std::int16_t>(t % 5),
                                                      static_cast<std::int16_t>(t / 5)));
      boards.insert(window->Session().Board().SerializeBoard());
      // Cancelling between rounds lets mnuNew trigger again, since it is disabled while a game
      // runs, as checked below.
      window->CancelCurrentGame();
    }
    QCOMPARE(boards.size(), std::size_t(3)); // a fresh seed for every board
    // DoNewGame is called directly to check the window state once a game has begun.
    window->DoNewGame();
    QCOMPARE(MainControl<QLabel>(*window, "lblStatus")->text(), QStringLiteral("NEW GAME"));
    QVERIFY(MainControl<QTimer>(*window, "TmrTimerRedraw")->isActive());
    QCOMPARE(MainControl<QTimer>(*window, "TmrTimerRedraw")->interval(), 500);
    QVERIFY(!MainControl<QAction>(*window, "mnuNew")->isEnabled());
    QVERIFY(MainControl<QAction>(*window, "mnuCancel")->isEnabled());
    // The window's clock is the fixture's lambda, so the start tick equals fixture.now exactly.
    QCOMPARE(window->Session().Status().TicksAtStart, fixture.now);
  }

  // Duration 1 gives the 60000 ms budget the step table below counts down from.
  void aOneMinuteGameEndsAtTheFirstTickBelowZero() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->Options().Duration = 1;
    window->Options().ShowSolver = false;
    window->show();
    window->DoNewGame();
    const std::int64_t start = fixture.now;
    struct Step {
      std::int64_t elapsed;
      bool over;
    };
    // (60000 - elapsed) / 1000, halves to the even neighbour: -0.5 is still 0.
    const Step steps[] = {
        {500, false}, {59600, false}, {60400, false}, {60500, false}, {60600, true}};
    // Each step moves the fake clock and runs one timer tick by hand; at 60600 the remaining time
    // is -0.6 s, which rounds to -1, the first value below zero, so only that step ends the game.
    for (const auto &step : steps) {
      fixture.now = start + step.elapsed;
      window->TimerRedrawTick();
      QCOMPARE(!window->Session().Status().gameinprogress, step.over);
    }
    // Ending by time sets the status text, stops the redraw timer and re-enables New and the
    // solver.
    QCOMPARE(MainControl<QLabel>(*window, "lblStatus")->text(), QStringLiteral("Game Over"));
    QVERIFY(!MainControl<QTimer>(*window, "TmrTimerRedraw")->isActive());
    QVERIFY(MainControl<QAction>(*window, "mnuNew")->isEnabled());
    QVERIFY(!MainControl<QAction>(*window, "mnuCancel")->isEnabled());
    QVERIFY(MainControl<QAction>(*window, "mnuSolver")->isEnabled());
  }

  // The cancel action asks first; No and Cancel both keep the game running, only Yes ends it.
  void cancelGameAsksFirst() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->show();
    window->DoNewGame();
    QString question;
    // Armed before each trigger, because the trigger blocks until the box is answered.
    answerNextQuestion(QMessageBox::No, &question);
    MainControl<QAction>(*window, "mnuCancel")->trigger();
    QCOMPARE(question, QStringLiteral("Do you want to end the current game?"));
    QVERIFY(window->Session().Status().gameinprogress);
    answerNextQuestion(QMessageBox::Cancel, &question);
    MainControl<QAction>(*window, "mnuCancel")->trigger();
    QVERIFY(window->Session().Status().gameinprogress);
    answerNextQuestion(QMessageBox::Yes, &question);
    MainControl<QAction>(*window, "mnuCancel")->trigger();
    QVERIFY(!window->Session().Status().gameinprogress);
    QCOMPARE(MainControl<QLabel>(*window, "lblStatus")->text(), QStringLiteral("GAME CANCELLED"));
    QVERIFY(!MainControl<QTimer>(*window, "TmrTimerRedraw")->isActive());
    // No game running: no question.
    QVERIFY(window->ConfirmCancelCurrentGame());
  }

  // Exit writes the options file; the password stays out of it and is read back from the fixture's
  // keyring.
  void exitSavesTheOptions() {
    GameWindowFixture fixture;
    {
      // The inner scope destroys the window before the settings file is read.
      auto window = fixture.Open();
      window->Options().ShowSolver = false;
      window->Options().Duration = 4;
      window->Options().BeaconIPUser = QStringLiteral("me");
      window->Options().BeaconIPPwd = QStringLiteral("pw");
      window->show();
      MainControl<QAction>(*window, "mnuExit")->trigger();
      QVERIFY(frmMain::Exiting);
    }
    QFile file(fixture.SettingsPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    QVERIFY(text.contains("ShowSolver=False"));
    QVERIFY(text.contains("Duration=4"));
    // The password goes to the in-memory keyring instead, which outlives the window because the
    // fixture owns it.
    QVERIFY(!text.contains("=pw"));
    // Open builds a second window on the same settings path and the same keyring.
    auto again = fixture.Open();
    QVERIFY(!again->Options().ShowSolver);
    QCOMPARE(again->Options().BeaconIPPwd, QStringLiteral("pw"));
    // Exiting is a static flag, so it is cleared to keep it from reaching later tests.
    frmMain::Exiting = false;
  }

  // Checks that DrawBoard repaints only tiles whose state changed, and which of face and letter it
  // repaints for each kind of change.
  void drawBoardRepaintsOnlyChangedTiles() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->show();
    auto &board = window->Session().Board();
    // A known board, drawn once, gives the baseline from which every later change is measured.
    board.CreateBoard("ABCDEFGHIJKLMNOPQRSTUVWXY");
    window->DrawBoard();
    ResetTilePaintCounts(*window);

    struct Case {
      const char *name;
      std::function<void()> change;
      int tile;
      int faces;
      int letters;
    };
    // Board setters take column then row, and the tile index is row * 5 + column: (2, 1) is tile
    // 7, (3, 3) is 18, (0, 0) is 0, and the changed last letter is tile 24. Cases run in order on
    // one board, so each undo case relies on the case before it.
    const Case cases[] = {
        {"nothing changed", [] {}, -1, 0, 0},
        {"greyed: letter only", [&] { board.SetTileGreyed(2, 1, true); }, 7, 0, 1},
        {"ungreyed: letter only", [&] { board.SetTileGreyed(2, 1, false); }, 7, 0, 1},
        {"underlined: letter only", [&] { board.SetTileUnderlined(3, 3, true); }, 18, 0, 1},
        {"underline removed: face", [&] { board.SetTileUnderlined(3, 3, false); }, 18, 1, 1},
        {"new letter: face", [&] { board.CreateBoard("ABCDEFGHIJKLMNOPQRSTUVWXZ"); }, 24, 1, 1},
        {"hidden: nothing drawn", [&] { board.SetTileVisible(0, 0, false); }, 0, 0, 0},
        {"shown again: letter", [&] { board.SetTileVisible(0, 0, true); }, 0, 0, 1},
    };
    for (const auto &c : cases) {
      // Counts are reset per case so each case is judged alone; every other tile must report zero
      // paints.
      ResetTilePaintCounts(*window);
      c.change();
      window->DrawBoard();
      for (int t = 0; t < 25; ++t) {
        const auto paints = TilePaintCount(*window, t);
        const int faces = t == c.tile ? c.faces : 0;
        const int letters = t == c.tile ? c.letters : 0;
        QVERIFY2(paints.faces == faces && paints.letters == letters,
                 qPrintable(QStringLiteral("%1, tile %2: %3 faces, %4 letters")
                                .arg(QLatin1String(c.name))
                                .arg(t)
                                .arg(paints.faces)
                                .arg(paints.letters)));
      }
    }
    // A hidden tile's widget is hidden as well, not only left unpainted.
    board.SetTileVisible(4, 4, false);
    window->DrawBoard();
    QVERIFY(MainControl<PictureBox>(*window, "LetterTile", 24)->isHidden());
    board.SetTileVisible(4, 4, true);
    window->DrawBoard();
    QVERIFY(!MainControl<PictureBox>(*window, "LetterTile", 24)->isHidden());
  }

  // A tile whose value is "QU" must be drawn wider than a single letter; the check measures ink
  // instead of comparing images.
  void quTileShowsQWithASmallU() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->show();
    window->Session().Board().CreateBoard("QIIIIIIIIIIIIIIIIIIIIIIII");
    window->DrawBoard();
    // Dark letter pixels reach further right on the QU tile than a lone Q would:
    // compare against a plain O, about as wide as Q.
    auto inkRight = [&](int tile) {
      const QImage image =
          MainControl<PictureBox>(*window, "LetterTile", static_cast<std::size_t>(tile))
              ->Canvas()
              .toImage();
      // Rightmost column holding a dark, nearly opaque pixel, or -1 when the tile has none; light
      // or translucent pixels are ignored.
      int right = -1;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          if (qGray(image.pixel(x, y)) < 60 && qAlpha(image.pixel(x, y)) > 200)
            right = std::max(right, x);
      return right;
    };
    // Measured before the board changes, since inkRight reads tile 0's current canvas.
    const int quRight = inkRight(0);
    window->Session().Board().CreateBoard("OIIIIIIIIIIIIIIIIIIIIIIII");
    window->DrawBoard();
    // More than 5 pixels of extra width is required, not just any extra ink.
    QVERIFY2(quRight > inkRight(0) + 5, qPrintable(QString::number(quRight)));
    // A 'Q' in the board string becomes the tile value "QU".
    window->Session().Board().CreateBoard("QIIIIIIIIIIIIIIIIIIIIIIII");
    QCOMPARE(window->Session().Board().TileValue(0), std::string("QU"));
  }

  // With three players all four word lists show in a two-by-two grid above the player table; with
  // two, the lower pair and the fourth name label hide and the table gets shorter.
  void layoutFollowsThePlayerCount() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Pixels per inch divided into 1440 gives twips per pixel; dividing a design height by it
    // gives pixels, so at 96 dpi 1200 becomes 80 and 800 becomes 53.
    const double tpy = 1440.0 / window->logicalDpiY();
    window->Session().SetPlayerCount(3);
    const auto words = [&](int index) {
      return MainControl<QTreeWidget>(*window, "lvWords", index);
    };
    QTreeWidget *players = MainControl<QTreeWidget>(*window, "lvPlayers");
    QVERIFY(!words(2)->isHidden());
    QVERIFY(!words(3)->isHidden());
    // The player table's design height, or more where the font's rows need it.
    QVERIFY(players->height() >= qRound(1200 / tpy));
    // Kept to show that the two-player table ends up shorter than this one.
    const int fourUpHeight = players->height();
    QVERIFY(words(2)->y() > words(0)->geometry().bottom());
    QVERIFY(words(1)->x() > words(0)->geometry().right());
    window->Session().SetPlayerCount(2);
    QVERIFY(words(2)->isHidden());
    QVERIFY(MainControl<QLabel>(*window, "lblPlayerName", 3)->isHidden());
    QVERIFY(players->height() >= qRound(800 / tpy));
    QVERIFY(players->height() < fourUpHeight);
    QVERIFY(players->y() > words(0)->geometry().bottom());
    // Everything stays inside the client area.
    QVERIFY(MainControl<QTreeWidget>(*window, "lvPlayers")->geometry().bottom() <=
            window->centralWidget()->height() + 4);

    // Resizing below the minimum leaves the central area at the same minimum checked at start-up;
    // the short wait lets the resize be processed.
    window->resize(300, 200);
    QTest::qWait(50);
    QVERIFY(window->centralWidget()->width() >= 640);
    QVERIFY(window->centralWidget()->height() >= 440);
  }

  // LocalizeMainForm relabels menus, actions and list headers from the current offset, while the
  // title stays the same in every language.
  void switchingLanguageRelabelsTheWindow() {
    GameWindowFixture fixture;
    auto window = fixture.Open();
    LettrixLang::SetLangOffset(LettrixLang::kItalian);
    window->LocalizeMainForm();
    QCOMPARE(MainControl<QMenu>(*window, "mnuGame")->title(), QStringLiteral("&Gioco"));
    QCOMPARE(MainControl<QAction>(*window, "mnuExit")->text(), QStringLiteral("&Esci"));
    QCOMPARE(MainControl<QTreeWidget>(*window, "lvWords", 0)->headerItem()->text(0),
             QStringLiteral("Parola"));
    QCOMPARE(MainControl<QTreeWidget>(*window, "lvPlayers")->headerItem()->text(1),
             QStringLiteral("Giocatore"));
    LettrixLang::SetLangOffset(LettrixLang::kSpanish);
    window->LocalizeMainForm();
    QCOMPARE(MainControl<QAction>(*window, "mnuNew")->text(), QStringLiteral("&Nueva"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Lettrix"));
    // The offset is global, so English is restored for the tests that follow.
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }
};

QTEST_MAIN(tst_frmMainGame)
#include "tst_frmMainGame.moc"
