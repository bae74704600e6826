/*
 * Each slot builds a Game, which opens a real main window over a fixture home holding copies of
 * the English word files, with fixed seeds for the board and the computer, a clock that only the
 * test moves and no sound. Slots then pick a strength, start with New, type words with Enter and
 * move time with AdvanceTo or EndClock, and read the outcome from the session's word lists, the
 * player list, the history file and the window's named controls. New must come before AdvanceTo,
 * because the time it sets is counted from the start New records.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QSettings>
#include <QTcpServer>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "dictionary/clsDictionary.h"
#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "options/clsGameOptions.h"
#include "scoring/Scoring.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"
#include "tracing/frmSolverResult.h"
#include "tstsupport_GameWindow.h"
#include "ui/PictureBox.h"

// Whole games against the computer in a real window on the offscreen
// platform, with the shipped English dictionary and its word tiers: the
// computer's words arrive masked (or hidden) as the game goes on, shared
// words are marked in both lists and left unscored, the player list ranks
// both players, and a tournament ends with a winner or goes into extra time.
// With LETTRIX_SCREENSHOT_DIR set, the end of a game is saved as a picture.
class tst_ComputerOpponentGame final : public QObject {
  Q_OBJECT

private:
  // Members are built in the order declared and destroyed in reverse, so the window, which holds
  // the fixture's keyring and a clock that reads fixture.now, goes before the fixture does.
  struct Game {
    GameWindowFixture fixture;
    std::unique_ptr<frmMain> window;
    // True only once the window is exposed and the dictionary has loaded words; every slot checks
    // it before doing anything else.
    bool ready = false;
    // The size the window opened at, before the resize to 800 × 540; the screenshot is taken at
    // this size.
    QSize defaultSize;

    // The seed reaches the window through opponentSeed, so the computer's plan is the same on
    // every run; every slot takes the default of 11.
    explicit Game(std::uint64_t seed = 11) {
      // The word files go into a bin folder under the fixture's home, and that folder is given to
      // the window as its program folder.
      const QString bin = fixture.home.path() + QStringLiteral("/bin");
      QDir().mkpath(bin);
      for (const char *file : {"English.lex", "English.tiers"})
        QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + QLatin1String(file),
                    bin + QLatin1Char('/') + QLatin1String(file));
      frmMain::Setup setup;
      setup.settingsPath = fixture.SettingsPath();
      setup.secrets = &fixture.keyring;
      // The window asks the clock each time it needs the time, so setting fixture.now is how the
      // tests move time.
      setup.clock = [this] { return fixture.now; };
      setup.programFolder = bin;
      setup.soundPlayer = [](const QString &) {};
      setup.opponentSeed = [seed] { return seed; };
      window = std::make_unique<frmMain>(setup);
      defaultSize = window->size();
      window->resize(800, 540);
      window->show();
      // qWaitFor polls until the dictionary reports words or it times out, so the options below
      // are only set once loading is done.
      ready = QTest::qWaitForWindowExposed(window.get()) &&
              QTest::qWaitFor([this] { return window->Session().Dictionary().HasWords(); });
      // Duration is in minutes, as EndClock shows: 3 ends the game after 180 seconds.
      auto &o = window->Options();
      o.Duration = 3;
      o.ShowSolver = true;
      o.TournamentMode = 1;
      o.ScoreLimit = 0;
      o.NickName = QStringLiteral("Ana");
      // The nickname is also written into the first player label, since changing the options alone
      // does not update it here.
      MainControl<QLabel>(*window, "lblPlayerName", 0)->setText(o.NickName);
      // The same board every run.
      window->Session().Board().SetSeedSource([] { return std::uint64_t{20261213}; });
    }

    // Every word of the board, as the solver lists them.
    std::vector<std::string> BoardWords() {
      // The solver fills a fresh list with every word on the board; its words are read from index
      // 1 up to the count.
      clsWordlist all;
      Solver::RunSolverWalk(window->Session().Board(), window->Session().Dictionary(), all,
                            clsScoreRules{0, false});
      std::vector<std::string> words;
      for (std::int32_t i = 1; i <= all.GetWordCount(); ++i)
        words.push_back(all.GetWord(i));
      return words;
    }
    // A set of the computer's planned words, without their times, for quick lookups.
    std::set<std::string> Planned() const {
      std::set<std::string> words;
      for (const auto &f : window->Session().ComputerPlan())
        words.insert(f.word);
      return words;
    }
    // The player types Q for the QU tile.
    void Enter(const std::string &word) {
      // The word is turned from cp1252 into keys; "QUIT", for example, is typed as "QIT", and
      // Return submits it.
      QString keys = cp1252::toQString(word);
      keys.replace(QStringLiteral("QU"), QStringLiteral("Q"));
      QTest::keyClicks(window.get(), keys);
      QTest::keyClick(window.get(), Qt::Key_Return);
    }
    // The second is counted from the game's start: AdvanceTo(30) sets the clock to start + 30000
    // ms, then one redraw tick lets the window act on the new time.
    void AdvanceTo(int second) {
      fixture.now = start + static_cast<std::int64_t>(second) * 1000;
      window->TimerRedrawTick();
    }
    // With Duration 3 this is second 181, one past the end of the game.
    void EndClock() { AdvanceTo(window->Options().Duration * 60 + 1); }
    std::int64_t start = 0;
    // The start is recorded after DoNewGame, so AdvanceTo counts from the moment the game began.
    void New() {
      window->DoNewGame();
      start = fixture.now;
    }
    // List 0 is the player's own; list 1 is the computer's and can be absent when the computer is
    // off, so Computer() only suits games it plays.
    const clsWordlist &Own() const { return *window->Session().List(0); }
    const clsWordlist &Computer() const { return *window->Session().List(1); }
  };

  // A linear search by Tag; returns nullptr when no row matches.
  static const clsWordlist::Row *RowOf(const clsWordlist &list, const std::string &word) {
    for (const clsWordlist::Row &row : list.Rows())
      if (row.Tag == word)
        return &row;
    return nullptr;
  }

  // The score a single word earns.
  static std::int32_t Score(const std::string &word) { return Scoring::getScore(word, 0); }

private slots:
  // Runs before every slot; the language slot leaves Italian set, so English is restored here.
  void init() { LettrixLang::SetLangOffset(LettrixLang::kEnglish); }

  // Masked words and unique scoring on, against strength 3.
  void maskedUniqueGameEndsTheTournament() {
    Game g;
    QVERIFY(g.ready);
    g.window->Options().MaskedWords = true;
    g.window->Options().ScoreUniqueWords = true;
    g.window->SetComputerOpponent(3);
    QVERIFY(MainControl<QAction>(*g.window, "mnuComputerLevel", 3)->isChecked());

    g.New();
    QVERIFY(g.window->Session().Status().gameinprogress);
    QVERIFY(g.window->Session().PlaysComputer());
    QCOMPARE(g.window->Session().PlayerList().NumberOfPlayers(), 2);
    QCOMPARE(g.window->Session().PlayerList().GetPlayer(2), std::string("Computer"));
    QCOMPARE(MainControl<QLabel>(*g.window, "lblPlayerName", 1)->text(),
             QStringLiteral("Computer"));
    QVERIFY(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->isVisible());

    // Each plan entry pairs a word with the second it is due; at least four are needed so that the
    // midpoint leaves some still to come.
    const auto plan = g.window->Session().ComputerPlan();
    QVERIFY2(plan.size() >= 4, qPrintable(QString::number(plan.size())));
    const std::set<std::string> planned = g.Planned();
    const std::vector<std::string> board = g.BoardWords();
    // The shared word is the computer's first; mine is the longest board word the computer never
    // plans, and among equal lengths the first one found is kept, since only a strictly longer
    // word replaces it.
    const std::string shared = plan.front().word;
    std::string mine;
    for (const std::string &w : board)
      if (!planned.count(w) && (mine.empty() || w.size() > mine.size()))
        mine = w;
    QVERIFY(!mine.empty());

    // The computer's words arrive as the game goes on, masked.
    g.AdvanceTo(plan[plan.size() / 2].second);
    const auto due = static_cast<int>(std::count_if(plan.begin(), plan.end(), [&](const auto &f) {
      return f.second <= plan[plan.size() / 2].second;
    }));
    // At least one entry must still be pending, so the count shows that words arrive over time and
    // not all at once.
    QVERIFY(due < static_cast<int>(plan.size()));
    QCOMPARE(g.Computer().GetWordCount(), due);
    QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItemCount(), due);
    // While masked, each of the computer's words shows as eight stars.
    for (int i = 0; i < due; ++i)
      QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItem(i)->text(0),
               QStringLiteral("********"));

    // A word the computer has already found is shared at once, in both lists.
    g.Enter(shared);
    g.Enter(mine);
    QCOMPARE(g.Own().GetWordCount(), 2);
    // The shared word carries led2 in the player's list and led1 in the computer's, and mine has
    // no icon; the shown score counts mine alone, since unique scoring drops the shared word.
    QCOMPARE(RowOf(g.Own(), shared)->Icon, std::string("led2"));
    QCOMPARE(RowOf(g.Computer(), shared)->Icon, std::string("led1"));
    QCOMPARE(RowOf(g.Own(), mine)->Icon, std::string());
    QCOMPARE(g.window->ShownScore(), Score(mine));

    // Counts newline bytes in the history file, or 0 when it cannot be opened, for example before
    // any game has been recorded.
    const auto historyLines = [] {
      QFile history(frmMain::HistoryPath());
      return history.open(QIODevice::ReadOnly) ? history.readAll().count('\n') : 0;
    };
    const auto linesBefore = historyLines();
    g.EndClock();
    QVERIFY(!g.window->Session().Status().gameinprogress);
    // The game is added to the record of one's games, with the player's own score.
    QCOMPARE(historyLines(), linesBefore + 1);
    {
      QFile history(frmMain::HistoryPath());
      QVERIFY(history.open(QIODevice::ReadOnly));
      // The last record is split on tabs: field 4 holds the score, field 5 the word count and
      // field 7 the opponent.
      const QList<QByteArray> last = history.readAll().trimmed().split('\n').last().split('\t');
      QVERIFY2(last.size() >= 7, last.join(' ').constData());
      QCOMPARE(last.at(4).toInt(), Score(mine));
      // Words counted by the rule that gave the score (the shared one left
      // out), and the line says the computer played.
      QCOMPARE(last.at(5).toInt(), 1);
      QVERIFY2(last.size() == 8 && last.at(7) == "computer", last.join(' ').constData());
    }
    // Revealed at game over, every word in its row.
    QCOMPARE(g.Computer().GetWordCount(), static_cast<std::int32_t>(plan.size()));
    for (const clsWordlist::Row &row : g.Computer().Rows())
      QCOMPARE(row.Text, row.Tag);
    // In the order found, the shared word's row carrying the player's LED.
    QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItemCount(),
             static_cast<int>(plan.size()));
    for (std::size_t i = 0; i < plan.size(); ++i) {
      const QTreeWidgetItem *item =
          MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItem(static_cast<int>(i));
      QCOMPARE(item->text(0), cp1252::toQString(plan[i].word));
      QCOMPARE(item->icon(0).isNull(), plan[i].word != shared);
    }
    // The computer's unique total: every planned score except the shared word's.
    std::int32_t computerUnique = 0;
    for (const auto &f : plan)
      computerUnique += f.word == shared ? 0 : Score(f.word);
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(1), Score(mine));
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(2), computerUnique);
    QCOMPARE(g.window->ShownScore(), Score(mine));

    // Ranked, and the tournament (limit 0) ends with the leader's banner.
    QVERIFY(computerUnique != Score(mine));
    const bool computerLeads = computerUnique > Score(mine);
    // Reads the rank from column 0 of the given player's row; player 1 is row 0.
    const auto rankOf = [&](int player) {
      return MainControl<QTreeWidget>(*g.window, "lvPlayers")->topLevelItem(player - 1)->text(0);
    };
    QCOMPARE(rankOf(computerLeads ? 2 : 1), QStringLiteral("1"));
    QCOMPARE(rankOf(computerLeads ? 1 : 2), QStringLiteral("2"));
    QCOMPARE(g.window->Session().PlayerList().GetTopPlayer(),
             std::vector<std::string>{computerLeads ? "Computer" : "Ana"});
    QVERIFY(MainControl<PictureBox>(*g.window, "PicWinner", 0)->isVisible());
    QVERIFY(MainControl<PictureBox>(*g.window, "PicWinner", 1)->isVisible());

    // The solver marks the computer's words with its LED too.
    frmSolverResult *solver = g.window->SolverResult();
    QVERIFY(solver != nullptr);
    int marked = 0;
    // In the solver's list, a word has an icon only if either side found it: every planned word,
    // plus mine.
    for (int i = 0; i < solver->lvWords()->topLevelItemCount(); ++i) {
      const QTreeWidgetItem *item = solver->lvWords()->topLevelItem(i);
      const bool found = planned.count(cp1252::fromQString(item->text(0))) ||
                         item->text(0) == cp1252::toQString(mine);
      QCOMPARE(!item->icon(0).isNull(), found);
      marked += found ? 1 : 0;
    }
    // mine is never planned, so the count is the plan's size plus one.
    QCOMPARE(marked, static_cast<int>(plan.size()) + 1);

    // Screenshots are optional and taken only when the variable names a folder.
    const QString folder = qEnvironmentVariable("LETTRIX_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
      solver->hide();
      // At the window's default size, from the first word found, where the
      // shared one shows its LED. The file name tells the scale
      // (QT_SCALE_FACTOR=2 gives lettrix-computer-end-200.png).
      g.window->resize(g.defaultSize);
      QTest::qWait(50);
      MainControl<QTreeWidget>(*g.window, "lvWords", 1)->scrollToTop();
      QTest::qWait(200);
      QVERIFY(QDir().mkpath(folder));
      // The scale is the device pixel ratio times 100, so a ratio of 2 gives 200.
      const int scale = qRound(g.window->devicePixelRatioF() * 100);
      QVERIFY(g.window->grab().save(
          QStringLiteral("%1/lettrix-computer-end-%2.png").arg(folder).arg(scale)));
      g.window->resize(800, 540);
    }

    // The next game starts a new tournament against the same computer.
    g.New();
    QVERIFY(g.window->Session().PlaysComputer());
    QCOMPARE(g.window->Session().PlayerList().NumberOfPlayers(), 2);
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(1), 0);
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(2), 0);
    QCOMPARE(g.Computer().GetWordCount(), 0);
    QVERIFY(MainControl<PictureBox>(*g.window, "PicWinner", 0)->isHidden());
    g.window->CancelCurrentGame();
  }

  // Masking and unique scoring off, against strength 1; the player enters every planned word while
  // the clock still stands at the start.
  void hiddenWordsAndATieGoIntoExtraTime() {
    Game g;
    QVERIFY(g.ready);
    g.window->Options().MaskedWords = false;
    g.window->Options().ScoreUniqueWords = false;
    g.window->SetComputerOpponent(1);
    g.New();
    const auto plan = g.window->Session().ComputerPlan();
    QVERIFY(!plan.empty());
    // The player finds exactly the computer's words: equal totals.
    for (const auto &f : plan)
      g.Enter(f.word);
    QCOMPARE(g.Own().GetWordCount(), static_cast<std::int32_t>(plan.size()));
    // At the last entry's second every planned word has arrived, in the list but not on screen.
    g.AdvanceTo(plan.back().second);
    // Without masked words the computer's words stay out of sight.
    QCOMPARE(g.Computer().GetWordCount(), static_cast<std::int32_t>(plan.size()));
    QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItemCount(), 0);

    g.EndClock();
    QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItemCount(),
             static_cast<int>(plan.size()));
    for (const clsWordlist::Row &row : g.Computer().Rows()) {
      QCOMPARE(row.Text, row.Tag);
      QCOMPARE(row.Icon, std::string("led1"));
    }
    for (const clsWordlist::Row &row : g.Own().Rows())
      QCOMPARE(row.Icon, std::string("led2"));
    // Without unique scoring each side scores the same words, so both totals equal the player's
    // own and both ranks read 1.
    const std::int32_t total = g.Own().score();
    QVERIFY(total > 0);
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(1), total);
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(2), total);
    QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvPlayers")->topLevelItem(0)->text(0),
             QStringLiteral("1"));
    QCOMPARE(MainControl<QTreeWidget>(*g.window, "lvPlayers")->topLevelItem(1)->text(0),
             QStringLiteral("1"));
    // A tie above the limit: extra time, and the totals stay for the next game.
    QVERIFY(MainControl<PictureBox>(*g.window, "PicWinner", 0)->isVisible());
    QVERIFY(MainControl<PictureBox>(*g.window, "PicWinner", 1)->isHidden());
    g.New();
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(1), total);
    g.window->CancelCurrentGame();
  }

  // Cancelling at second 2 and then jumping to second 200 shows that no further words arrive and
  // the computer's total stays 0.
  void cancelledGameStopsTheComputer() {
    Game g;
    QVERIFY(g.ready);
    g.window->SetComputerOpponent(3);
    g.New();
    g.AdvanceTo(2);
    const std::int32_t before = g.Computer().GetWordCount();
    g.window->CancelCurrentGame();
    g.AdvanceTo(200);
    QCOMPARE(g.Computer().GetWordCount(), before);
    QCOMPARE(g.window->Session().PlayerList().GetTotalScore(2), 0);
  }

  // Menu entry 0 turns the computer off: the player list empties and the computer's list is
  // removed.
  void turningItOffGoesBackToSoloPlay() {
    Game g;
    QVERIFY(g.ready);
    g.window->SetComputerOpponent(2);
    g.New();
    g.EndClock();
    QVERIFY(g.window->Session().PlaysComputer());
    MainControl<QAction>(*g.window, "mnuComputerLevel", 0)->trigger();
    QCOMPARE(g.window->Options().ComputerOpponent, 0);
    QVERIFY(!g.window->Session().PlaysComputer());
    QCOMPARE(g.window->Session().PlayerList().NumberOfPlayers(), 0);
    QVERIFY(!g.window->Session().List(1));
    QVERIFY(MainControl<QTreeWidget>(*g.window, "lvWords", 1)->topLevelItemCount() == 0);
    g.New();
    QVERIFY(!g.window->Session().PlaysComputer());
    QVERIFY(g.window->Session().ComputerPlan().empty());
    g.window->CancelCurrentGame();
  }

  // A probe server finds a free local port and closes again so that the window can listen on it as
  // host.
  void hostingTurnsTheComputerOffForTheRun() {
    Game g;
    QVERIFY(g.ready);
    g.window->SetComputerOpponent(2);
    g.New();
    g.window->CancelCurrentGame();
    QVERIFY(g.window->Session().PlaysComputer());

    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    g.window->Options().ServerPort = probe.serverPort();
    probe.close();
    // Hosting turns the computer off and disables its menu until Disconnect re-enables it.
    g.window->StartAsHost();
    QVERIFY(g.window->Session().Status().InternetGame);
    QVERIFY(!g.window->Session().PlaysComputer());
    QCOMPARE(g.window->Session().PlayerList().NumberOfPlayers(), 1);
    QVERIFY(MainControl<QAction>(*g.window, "mnuComputerLevel", 0)->isChecked());
    QVERIFY(!MainControl<QMenu>(*g.window, "mnuComputer")->isEnabled());
    g.window->Disconnect();
    QVERIFY(MainControl<QMenu>(*g.window, "mnuComputer")->isEnabled());
    // Off for this run; the stored choice stays for the next.
    QCOMPARE(g.window->Session().ComputerOpponentInEffect(), 0);
    QCOMPARE(g.window->Options().ComputerOpponent, 2);
    g.New();
    QVERIFY(!g.window->Session().PlaysComputer());
    g.window->CancelCurrentGame();
    // Choosing a strength again brings the computer back.
    MainControl<QAction>(*g.window, "mnuComputerLevel", 1)->trigger();
    g.New();
    QVERIFY(g.window->Session().PlaysComputer());
    g.window->CancelCurrentGame();
  }

  // The computer's name is localized: Spanish renames it, and Italian shows it as Computer.
  void theComputersNameFollowsTheLanguage() {
    Game g;
    QVERIFY(g.ready);
    g.window->SetComputerOpponent(2);
    g.New();
    g.window->CancelCurrentGame();
    LettrixLang::SetLangOffset(LettrixLang::kSpanish);
    g.window->LocalizeMainForm();
    QCOMPARE(MainControl<QLabel>(*g.window, "lblPlayerName", 1)->text(),
             QStringLiteral("Ordenador"));
    QCOMPARE(g.window->Session().PlayerList().GetPlayer(2), std::string("Ordenador"));
    QCOMPARE(MainControl<QMenu>(*g.window, "mnuComputer")->title(),
             QStringLiteral("Oponente ordenador"));
    LettrixLang::SetLangOffset(LettrixLang::kItalian);
    g.window->LocalizeMainForm();
    QCOMPARE(MainControl<QAction>(*g.window, "mnuComputerLevel", 3)->text(),
             QStringLiteral("Esperto"));
    QCOMPARE(MainControl<QLabel>(*g.window, "lblPlayerName", 1)->text(),
             QStringLiteral("Computer"));
  }

  // The first window closes at the end of the block, before the second Open reads the stored
  // settings.
  void theChoiceIsStored() {
    GameWindowFixture fixture;
    {
      auto window = fixture.Open();
      MainControl<QAction>(*window, "mnuComputerLevel", 1)->trigger();
    }
    auto window = fixture.Open();
    QCOMPARE(window->Options().ComputerOpponent, 1);
    QVERIFY(MainControl<QAction>(*window, "mnuComputerLevel", 1)->isChecked());
    QCOMPARE(MainControl<QMenu>(*window, "mnuComputer")->title(),
             QStringLiteral("Computer opponent"));
    QCOMPARE(MainControl<QAction>(*window, "mnuComputerLevel", 3)->text(),
             QStringLiteral("Expert"));
    window.reset();

    // A value the game never writes reads as off.
    {
      QSettings settings(fixture.SettingsPath(), QSettings::IniFormat);
      // A value outside the menu's entries is written straight into the settings file.
      settings.setValue(QStringLiteral("Options/ComputerOpponent"), QStringLiteral("7"));
    }
    window = fixture.Open();
    QCOMPARE(window->Options().ComputerOpponent, 0);
    QVERIFY(MainControl<QAction>(*window, "mnuComputerLevel", 0)->isChecked());
  }
};

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is declared
// in this source file.
QTEST_MAIN(tst_ComputerOpponentGame)
#include "tst_ComputerOpponentGame.moc"
