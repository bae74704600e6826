/*
 * Screenshot slots that open real main windows through GameWindowFixture and save grabbed pictures
 * to the folder named by LETTRIX_SCREENSHOT_DIR; without it, they skip. The first slot runs once
 * per interface language. It saves the greeting, then stages a game in progress by hand with a
 * fixed board, found words, a half-entered word and an advanced clock, then saves the about box
 * and the splash. The second slot builds a network game of three or four windows on local sockets.
 * The host must listen before the others join, every window must be in the game before words are
 * committed, and the fixtures' clocks are moved past the end before the host is grabbed.
 */
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <vector>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "game/frmSplash.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "locale/frmAbout.h"
#include "net/clsMsgProcessor.h"
#include "options/clsGameOptions.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tstsupport_GameWindow.h"

// Pictures of the main window for the documentation: the greeting board and a
// game in progress, in each interface language, and the end of games of
// three and of four. Runs only when LETTRIX_SCREENSHOT_DIR names the folder to write them
// to (under Xvfb or on the offscreen platform); run it with QT_SCALE_FACTOR=2
// for the pictures at 200 %.
class tst_Screenshots final : public QObject {
  Q_OBJECT

private slots:
  void mainWindowInEveryLanguage() {
    const QString folder = qEnvironmentVariable("LETTRIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
      QSKIP("LETTRIX_SCREENSHOT_DIR not set");
    QVERIFY(QDir().mkpath(folder));
    const std::pair<std::int32_t, const char *> languages[] = {{LettrixLang::kSpanish, "es"},
                                                               {LettrixLang::kEnglish, "en"},
                                                               {LettrixLang::kItalian, "it"}};
    for (const auto &[offset, code] : languages) {
      GameWindowFixture fixture;
      // The language is set before Open, so the window is built in it.
      LettrixLang::SetLangOffset(offset);
      auto window = fixture.Open();
      window->Options().NickName = QStringLiteral("Ana");
      // The nickname option and the label shown are set separately.
      MainControl<QLabel>(*window, "lblPlayerName", 0)->setText(QStringLiteral("Ana"));
      window->resize(800, 540);
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      QTest::qWait(200);
      QVERIFY(window->grab().save(
          QStringLiteral("%1/lettrix-greeting-%2.png").arg(folder, QLatin1String(code))));

      window->Options().Duration = 3;
      window->DoNewGame();
      // A fixed board and a word half entered, as word entry would leave them.
      window->Session().Board().CreateBoard("STARELQNIOPMEDTAGNSUOCLIE");
      const QStringList found = {"STAR", "RATE", "SOLE", "LINE", "TALE"};
      const int scores[] = {1, 1, 1, 1, 1};
      // Found words are added straight to the lvWords tree rather than played.
      for (int i = 0; i < found.size(); ++i)
        new QTreeWidgetItem(MainControl<QTreeWidget>(*window, "lvWords", 0),
                            {found[i], QString::number(scores[i])});
      window->Session().Status().CurrentWord = "DEN";
      // D and E are certain (hidden), N has two candidates (underlined).
      window->Session().Board().SetTileVisible(3, 2, false);
      window->Session().Board().SetTileVisible(2, 2, false);
      window->Session().Board().SetTileUnderlined(2, 1, true);
      window->Session().Board().SetTileUnderlined(2, 3, true);
      window->DrawBoard();
      window->ShowSelectedLetter(0, QStringLiteral("D"));
      window->ShowSelectedLetter(1, QStringLiteral("E"));
      window->ShowSelectedLetter(2, QStringLiteral("N"));
      MainControl<QLabel>(*window, "lblStatus")->clear();
      window->ShowScore(5);
      // Moves the fixture's clock on by 47000, and the tick redraws the timer so the picture shows
      // time used.
      fixture.now += 47000;
      window->TimerRedrawTick();
      QTest::qWait(200);
      QVERIFY(window->grab().save(
          QStringLiteral("%1/lettrix-game-%2.png").arg(folder, QLatin1String(code))));
      // The game is cancelled before the about box and the next language.
      window->CancelCurrentGame();

      frmAbout about(window.get());
      about.show();
      QVERIFY(QTest::qWaitForWindowExposed(&about));
      QVERIFY(about.grab().save(
          QStringLiteral("%1/lettrix-about-%2.png").arg(folder, QLatin1String(code))));
      frmSplash splash;
      splash.show();
      QVERIFY(QTest::qWaitForWindowExposed(&splash));
      QVERIFY(splash.grab().save(
          QStringLiteral("%1/lettrix-splash-%2.png").arg(folder, QLatin1String(code))));
    }
    // English is restored for whatever runs next.
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }

  // The end of a network game of three or four players (real windows over
  // sockets on 127.0.0.1) on the host, at the window's default size, with
  // names of up to twelve letters: word lists with the shared words marked,
  // and the player table with every row in sight. The file name tells the
  // players and the scale (QT_SCALE_FACTOR=2 gives lettrix-end4-200.png).
  // With the extended statistics hidden every column fits the table, and no
  // sideways scroll bar shows (lettrix-end4-main-100.png).
  void networkGameEnd_data() {
    // Each row sets the number of players and whether extended statistics show.
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("extended");
    QTest::newRow("three players") << 3 << true;
    QTest::newRow("four players") << 4 << true;
    QTest::newRow("four players, main columns") << 4 << false;
  }

  void networkGameEnd() {
    const QString folder = qEnvironmentVariable("LETTRIX_SCREENSHOT_DIR");
    if (folder.isEmpty())
      QSKIP("LETTRIX_SCREENSHOT_DIR not set");
    QFETCH(int, players);
    QFETCH(bool, extended);
    QVERIFY(QDir().mkpath(folder));
    // mid(0, players) keeps the first three or four names.
    const QStringList names = QStringList{QStringLiteral("Bruno"), QStringLiteral("Christabelle"),
                                          QStringLiteral("MAXIMILIANOS"), QStringLiteral("Dolores")}
                                  .mid(0, players);
    std::vector<std::unique_ptr<GameWindowFixture>> fixtures;
    std::vector<std::unique_ptr<frmMain>> windows;
    // A small Spanish word list is built once and written into each fixture's home folder, so
    // every window loads the same dictionary.
    const auto lex = LexBuilder::BuildLex("casa\ncasas\nperro\nmesa\ngato\nlibro\nroca\nsaco\nrasa"
                                          "\nmero\nremo\ntoca\npera\npesa\nsera\n",
                                          LexBuilder::Language::Spanish, " screenshot words");
    for (const QString &name : names) {
      fixtures.push_back(std::make_unique<GameWindowFixture>());
      const QString lexPath = fixtures.back()->home.filePath(QStringLiteral("words.lex"));
      QFile file(lexPath);
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(lex.bytes.data(), static_cast<qint64>(lex.bytes.size()));
      file.close();
      windows.push_back(fixtures.back()->Open());
      frmMain &w = *windows.back();
      w.Options().NickName = name;
      MainControl<QLabel>(w, "lblPlayerName", 0)->setText(name);
      // The solver, sound and masked words are switched off in each window.
      w.Options().ShowSolver = false;
      w.Options().SoundActive = false;
      w.Options().MaskedWords = false;
      w.Options().ExtStatistics = extended;
      // Extended statistics are set both in the options and on the player list.
      w.Session().PlayerList().ShowExtendedStatistics(extended);
      // LoadDictionary must return 0 for the loaded list.
      QCOMPARE(w.Session().Dictionary().LoadDictionary(QFile::encodeName(lexPath).toStdString()),
               0);
    }
    frmMain &host = *windows[0];
    // Port 0 lets the host listen on any free port, which ListeningPort reads back for the guests.
    host.Options().ServerPort = 0;
    host.StartAsHost();
    QVERIFY(host.Connection().Processor() && host.Connection().Processor()->IsListening());
    // Each guest waits until the host counts it before the next one joins, so joins happen one at
    // a time.
    for (std::size_t i = 1; i < windows.size(); ++i) {
      windows[i]->Options().ServerPort = host.Connection().Processor()->ListeningPort();
      windows[i]->Join(QStringLiteral("127.0.0.1"));
      QVERIFY(windows[i]->Session().Status().InternetGame);
      QVERIFY(QTest::qWaitFor(
          [&] { return host.Session().PlayerList().NumberOfPlayers() == static_cast<int>(i) + 1; },
          10000));
    }
    // Then every window must see all the players, not only the host.
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const auto &w : windows)
            if (w->Session().PlayerList().NumberOfPlayers() != players)
              return false;
          return true;
        },
        10000));
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));

    // Ready is pressed in reverse order, so the host goes last.
    for (std::size_t i = windows.size(); i-- > 0;)
      windows[i]->ReadyPressed();
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const auto &w : windows)
            if (!w->Session().Status().gameinprogress)
              return false;
          return true;
        },
        10000));
    // The board the words are found on: the host checks its players' words
    // against it.
    host.Session().Board().CreateBoard("CASASPERROMESAQGATOILIBRO");
    // Row i holds the words committed by window i; CASA, MESA and others appear in more than one
    // row.
    const std::vector<std::vector<std::string>> words = {{"CASA", "CASAS", "PERRO", "MESA", "PERA"},
                                                         {"CASA", "GATO", "LIBRO", "MESA", "PESA"},
                                                         {"CASA", "PERRO", "RASA", "SERA"},
                                                         {"GATO", "LIBRO", "RASA", "PESA"}};
    for (std::size_t i = 0; i < windows.size(); ++i)
      for (const std::string &word : words[i]) {
        windows[i]->Session().Status().CurrentWord = word;
        windows[i]->CommitWord();
      }
    // Waits until every window holds words in each player's list.
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const auto &w : windows)
            for (int k = 1; k <= players; ++k)
              if (w->Session().List(k - 1)->GetWordCount() == 0)
                return false;
          return true;
        },
        10000));
    // Every clock is moved ten minutes on, and the tick ends the game. An enabled mnuSolver action
    // is taken as the sign that it ended.
    for (auto &f : fixtures)
      f->now += 10 * 60000;
    for (auto &w : windows)
      w->TimerRedrawTick();
    QVERIFY(QTest::qWaitFor(
        [&] {
          for (const auto &w : windows)
            if (!MainControl<QAction>(*w, "mnuSolver")->isEnabled())
              return false;
          return true;
        },
        10000));
    host.DrawBoard();
    QTest::qWait(200);
    const int scale = qRound(host.devicePixelRatioF() * 100);
    // With only the main columns, every player row shows and no horizontal scroll bar appears.
    if (!extended) {
      auto *table = host.findChild<QTreeWidget *>(QStringLiteral("lvPlayers"));
      QVERIFY(table);
      QCOMPARE(table->topLevelItemCount(), players);
      QVERIFY(!table->horizontalScrollBar()->isVisible());
    }
    // The name has the player count, "-main" when the extended columns are hidden, and the scale.
    QVERIFY(host.grab().save(QStringLiteral("%1/lettrix-end%2%3-%4.png")
                                 .arg(folder)
                                 .arg(players)
                                 .arg(extended ? QString() : QStringLiteral("-main"))
                                 .arg(scale)));
    // Windows are destroyed in reverse order, so the guests close before the host.
    for (auto it = windows.rbegin(); it != windows.rend(); ++it)
      it->reset();
  }
};

// QTEST_MAIN provides main(), which creates the application and runs every private slot of
// tst_Screenshots.
QTEST_MAIN(tst_Screenshots)
#include "tst_Screenshots.moc"
