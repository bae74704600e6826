#include <QAbstractItemView>
#include <QFile>
#include <QGuiApplication>
#include <QHeaderView>
#include <QProcess>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "scoring/LedIcons.h"
#include "scoring/clsPlayerList.h"
#include "tracing/frmSolverResult.h"
#include "tstsupport_GameWindow.h"
#include "ui/PictureBox.h"

// The main window at its default size, at 100 % and 200 % scale: the ranking
// shows a row for every player without scrolling up or down, a long word with
// the shared-word LED shows whole in the word lists, and the solver's results
// open where they leave the board in sight. Each scale runs in a process of
// its own (the scale is fixed when the application starts) on a screen of
// 1920 x 1080 pixels; the checks themselves run only in those processes.
class tst_MainWindowLayout final : public QObject {
  Q_OBJECT

  static bool inScaledRun() { return qEnvironmentVariableIsSet("LETTRIX_LAYOUT_SCALE_RUN"); }

  static QString scaleName(const QWidget *window) {
    return QStringLiteral("%1 %").arg(qRound(window->devicePixelRatioF() * 100));
  }

  // A window at its default size, shown, with the given players in its
  // ranking (the own player first) and scores for each.
  static std::unique_ptr<frmMain> openWithPlayers(GameWindowFixture &fixture, int players) {
    auto window = fixture.Open();
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
      return nullptr;
    const char *names[] = {"Ana", "Christabelle", "MAXIMILIANOS", "WWWWWWWWWWWW"};
    for (int n = 1; n <= players; ++n) {
      window->Session().PlayerList().AddPlayer(names[n - 1]);
      window->Session().SetPlayerCount(n);
      window->Session().PlayerList().AddScore(n, 1234 * n, 321, {1, 2, 3, 4, 5});
    }
    QCoreApplication::processEvents();
    return window;
  }

  static QTreeWidget *ranking(frmMain &window) {
    return window.findChild<QTreeWidget *>(QStringLiteral("lvPlayers"));
  }

private slots:
  void rankingShowsEveryPlayer_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<bool>("extended");
    for (const int players : {0, 1, 2, 3, 4})
      for (const bool extended : {true, false})
        QTest::addRow("%d players, statistics %s", players, extended ? "shown" : "hidden")
            << players << extended;
  }

  void rankingShowsEveryPlayer() {
    if (!inScaledRun())
      QSKIP("runs at each scale in a process of its own (atEveryScale)");
    QFETCH(int, players);
    QFETCH(bool, extended);
    GameWindowFixture fixture;
    auto window = openWithPlayers(fixture, players);
    QVERIFY(window);
    window->Session().PlayerList().ShowExtendedStatistics(extended);
    QCoreApplication::processEvents();
    QTreeWidget *list = ranking(*window);
    QVERIFY(list);
    QCOMPARE(list->topLevelItemCount(), players);
    const QString where = scaleName(window.get());

    // Nothing to scroll to up or down, and every row's whole height in sight.
    QVERIFY2(list->verticalScrollBar()->maximum() == 0, qPrintable(where));
    const QRect viewport = list->viewport()->rect();
    for (int i = 0; i < players; ++i) {
      const QRect row = list->visualItemRect(list->topLevelItem(i));
      QVERIFY2(row.top() >= viewport.top() && row.bottom() <= viewport.bottom(),
               qPrintable(QStringLiteral("%1: row %2 at %3,%4 %5x%6 outside %7x%8")
                              .arg(where)
                              .arg(i + 1)
                              .arg(row.x())
                              .arg(row.y())
                              .arg(row.width())
                              .arg(row.height())
                              .arg(viewport.width())
                              .arg(viewport.height())));
    }
    // Room for every player the layout shows, before they have all joined:
    // two rows beside two lists, four beside four.
    if (players > 0) {
      const int room = players <= 2 ? 2 : 4;
      QVERIFY2(viewport.height() >= room * list->sizeHintForRow(0), qPrintable(where));
    }
    // An empty table shows no scroll bar; without the extended statistics
    // nothing lies out of sight sideways.
    if (players == 0)
      QVERIFY2(!list->horizontalScrollBar()->isVisible(), qPrintable(where));
    if (!extended)
      QVERIFY2(list->horizontalScrollBar()->maximum() == 0, qPrintable(where));
    // The ranking stays inside the panel behind it and the window.
    QVERIFY(MainControl<PictureBox>(*window, "imgPlaccard")->geometry().contains(list->geometry()));
  }

  void longWordWithItsLedShowsWhole_data() {
    QTest::addColumn<int>("players");
    QTest::addColumn<QString>("word");
    for (const int players : {2, 4})
      for (const char *word : {"NORTHEAST", "WOMANHOOD"})
        QTest::addRow("%d players, %s", players, word) << players << QString::fromLatin1(word);
  }

  void longWordWithItsLedShowsWhole() {
    if (!inScaledRun())
      QSKIP("runs at each scale in a process of its own (atEveryScale)");
    QFETCH(int, players);
    QFETCH(QString, word);
    GameWindowFixture fixture;
    auto window = openWithPlayers(fixture, players);
    QVERIFY(window);
    const QHash<QString, QIcon> leds = LedIcons::Make();
    for (int i = 0; i < players; ++i) {
      auto *list = window->findChild<QTreeWidget *>(QStringLiteral("lvWords%1").arg(i));
      QVERIFY(list && list->isVisible());
      for (const QString &text : {QStringLiteral("SEAT"), word, QStringLiteral("NORTH")}) {
        auto *item = new QTreeWidgetItem(list, {text, QStringLiteral("  11")});
        item->setIcon(0, leds.value(QStringLiteral("led%1").arg(i + 1)));
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      }
      QCoreApplication::processEvents();
      // What the cells need, icon and margins included, against what they get.
      const auto *view = static_cast<const QAbstractItemView *>(list);
      const QString where = QStringLiteral("%1, list %2").arg(scaleName(window.get())).arg(i + 1);
      QVERIFY2(view->sizeHintForColumn(0) <= list->columnWidth(0),
               qPrintable(QStringLiteral("%1: the word needs %2 px, has %3")
                              .arg(where)
                              .arg(view->sizeHintForColumn(0))
                              .arg(list->columnWidth(0))));
      QVERIFY2(view->sizeHintForColumn(1) <= list->columnWidth(1), qPrintable(where));
      QVERIFY2(list->header()->sectionSizeHint(1) <= list->columnWidth(1), qPrintable(where));
      // Both columns in sight, nothing to scroll to sideways.
      QVERIFY2(list->horizontalScrollBar()->maximum() == 0, qPrintable(where));
      QVERIFY2(list->columnWidth(0) + list->columnWidth(1) <= list->viewport()->width(),
               qPrintable(where));
    }
  }

  void solverResultsLeaveTheBoardInSight() {
    if (!inScaledRun())
      QSKIP("runs at each scale in a process of its own (atEveryScale)");
    GameWindowFixture fixture;
    auto window = openWithPlayers(fixture, 1);
    QVERIFY(window);
    const QRect screen = window->screen()->availableGeometry();
    // At the window's place on start-up, and moved to either side and to the
    // screen's corners.
    const QRect home = window->frameGeometry();
    const QPoint places[] = {home.topLeft(), screen.topLeft(),
                             QPoint(screen.right() - home.width() + 1, screen.top()),
                             QPoint(screen.left(), screen.bottom() - home.height() + 1)};
    for (const QPoint &place : places) {
      window->move(place);
      QTest::qWait(20);
      window->RunSolverNow();
      frmSolverResult *results = window->SolverResult();
      QVERIFY(results && results->isVisible());
      QCoreApplication::processEvents();
      const auto *first = window->findChild<PictureBox *>(QStringLiteral("LetterTile0"));
      const auto *last = window->findChild<PictureBox *>(QStringLiteral("LetterTile24"));
      QVERIFY(first && last);
      const QRect board(first->mapToGlobal(QPoint(0, 0)),
                        last->mapToGlobal(QPoint(last->width() - 1, last->height() - 1)));
      const QRect placed = results->frameGeometry();
      const QString where = QStringLiteral("%1, window at %2,%3: results at %4,%5 %6x%7")
                                .arg(scaleName(window.get()))
                                .arg(place.x())
                                .arg(place.y())
                                .arg(placed.x())
                                .arg(placed.y())
                                .arg(placed.width())
                                .arg(placed.height());
      QVERIFY2(!placed.intersects(board), qPrintable(where));
      QVERIFY2(screen.contains(placed), qPrintable(where));
      results->hide();
    }
  }

  // Every check above at 100 % and 200 %.
  void atEveryScale_data() {
    QTest::addColumn<QString>("factor");
    QTest::newRow("100 %") << QStringLiteral("1");
    QTest::newRow("200 %") << QStringLiteral("2");
  }

  void atEveryScale() {
    if (inScaledRun())
      QSKIP("this is a scaled run");
    QFETCH(QString, factor);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A screen of 1920 x 1080 pixels at 96 dpi.
    const QString config = dir.filePath(QStringLiteral("screen.json"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [{"name": "layout", "x": 0, "y": 0, "width": 1920,
                 "height": 1080, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
    file.close();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), factor);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"),
               QStringLiteral("offscreen:configfile=%1").arg(config));
    env.insert(QStringLiteral("LETTRIX_LAYOUT_SCALE_RUN"), QStringLiteral("1"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("rankingShowsEveryPlayer"),
                 QStringLiteral("longWordWithItsLedShowsWhole"),
                 QStringLiteral("solverResultsLeaveTheBoardInSight")});
    QVERIFY(child.waitForFinished(240000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    QVERIFY2(!output.contains(QStringLiteral("SKIP")), qPrintable(output));
    for (const char *check : {"rankingShowsEveryPlayer", "longWordWithItsLedShowsWhole",
                              "solverResultsLeaveTheBoardInSight"})
      QVERIFY2(output.contains(
                   QStringLiteral("PASS   : tst_MainWindowLayout::%1(").arg(QLatin1String(check))),
               qPrintable(output));
  }
};

QTEST_MAIN(tst_MainWindowLayout)
#include "tst_MainWindowLayout.moc"
