#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "tst_SoloGameSupport.h"
#include "ui/PictureBox.h"

// Word entry on a fixed board: typed letters traced along every path, the
// strip, the mouse drag, and what a committed word does.
class tst_WordEntry final : public QObject {
  Q_OBJECT

private slots:
  void typedLetterOnTwoTilesUnderlinesBothUntilOnePathDies() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();

    game.Type(QStringLiteral("t"));
    QCOMPARE(game.Word(), std::string("T"));
    QVERIFY(!game.Visible(2)); // the only T is taken at once
    QCOMPARE(game.window->StripLetter(0), QStringLiteral("T"));
    QVERIFY(!MainControl<PictureBox>(*game.window, "PicSelLetter", 0)->isHidden());

    game.Type(QStringLiteral("a")); // A stands on tiles 1 and 7, both next to T
    QVERIFY(game.Visible(1) && game.Visible(7));
    QVERIFY(game.Underlined(1) && game.Underlined(7));
    QCOMPARE(game.window->StripLetter(1), QStringLiteral("A"));
    // Only the candidates' neighbours are bright: tile 24 touches neither.
    QVERIFY(game.Greyed(24));
    QVERIFY(!game.Greyed(6));

    game.Type(QStringLiteral("n")); // only the A on tile 7 touches the N
    QVERIFY(!game.Visible(7));
    QVERIFY(game.Visible(1));
    QVERIFY(!game.Underlined(1));
    QVERIFY(!game.Visible(8));
    QCOMPARE(game.Word(), std::string("TAN"));
    QCOMPARE(game.window->StripLetter(0), QStringLiteral("T"));
    QCOMPARE(game.window->StripLetter(1), QStringLiteral("A"));
    QCOMPARE(game.window->StripLetter(2), QStringLiteral("N"));

    // No path goes on with Z, nor back onto a tile already used: both are dropped.
    game.Type(QStringLiteral("zt"));
    QCOMPARE(game.Word(), std::string("TAN"));
    QVERIFY(!game.Visible(7) && !game.Visible(8));

    game.Enter();
    QCOMPARE(game.StatusLine(), QStringLiteral("'TAN': Word too short"));
    QCOMPARE(game.sounds, std::vector<QString>{QStringLiteral("too-short")});
    QCOMPARE(game.Word(), std::string());
    for (int t = 0; t < 25; ++t)
      QVERIFY(game.Visible(t) && !game.Greyed(t) && !game.Underlined(t));
    QVERIFY(MainControl<PictureBox>(*game.window, "PicSelLetter", 0)->isHidden());
    QCOMPARE(game.window->ShownScore(), 0);
  }

  void wordOfTwoPathsIsScoredOnceAndRefusedTheSecondTime() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();

    // M O A T: the A may be either tile 1 or tile 7; both still lead to T.
    game.Type(QStringLiteral("moat"));
    QVERIFY(game.Underlined(1) && game.Underlined(7));
    QVERIFY(!game.Visible(5) && !game.Visible(6) && !game.Visible(2));
    game.Enter();
    QCOMPARE(game.StatusLine(), QString());
    QVERIFY(game.sounds.empty());
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("MOAT")});
    QCOMPARE(MainControl<QTreeWidget>(*game.window, "lvWords", 0)->topLevelItem(0)->text(1),
             QStringLiteral(" 1"));
    QCOMPARE(game.window->ShownScore(), 1);

    game.Type(QStringLiteral("MOAT"));
    game.Enter();
    QCOMPARE(game.StatusLine(), QStringLiteral("'MOAT': Word already in list"));
    QCOMPARE(game.sounds, std::vector<QString>{QStringLiteral("already-in-list")});
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("MOAT")});
    QCOMPARE(game.window->ShownScore(), 1);

    game.sounds.clear();
    game.Type(QStringLiteral("samo")); // a path, but no word
    game.Enter();
    QCOMPARE(game.StatusLine(), QStringLiteral("'SAMO': Word does not exist"));
    QCOMPARE(game.sounds, std::vector<QString>{QStringLiteral("not-a-word")});

    game.Type(QStringLiteral("tang"));
    game.Enter();
    QCOMPARE(game.OwnWords(), (QStringList{QStringLiteral("MOAT"), QStringLiteral("TANG")}));
    QCOMPARE(game.window->ShownScore(), 2);
  }

  void typedQTakesTheQuTileAndCountsTwoLetters() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();

    game.Type(QStringLiteral("q"));
    QCOMPARE(game.Word(), std::string("QU"));
    QVERIFY(!game.Visible(10));
    QCOMPARE(game.window->StripLetter(0), QStringLiteral("Qu"));
    game.Type(QStringLiteral("i"));
    QCOMPARE(game.window->StripLetter(1), QStringLiteral("I"));
    game.Enter();
    QCOMPARE(game.StatusLine(), QStringLiteral("'QUI': Word too short"));

    // A QU tile and two more make four letters, enough to be looked up.
    game.Type(QStringLiteral("qid"));
    QCOMPARE(game.Word(), std::string("QUID"));
    QCOMPARE(game.window->StripLetter(2), QStringLiteral("D"));
    game.Enter();
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("QUID")});
    QCOMPARE(game.window->ShownScore(), 1);
  }

  void keysOutsideAGameAreNotTheBoards() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    QVERIFY(!game.window->KeyPress(QStringLiteral("t")));
    game.Type(QStringLiteral("tang"));
    game.Enter();
    QCOMPARE(game.Word(), std::string());
    QVERIFY(game.OwnWords().isEmpty());
    QCOMPARE(game.StatusLine(), QString());
    QVERIFY(game.sounds.empty());
  }

  void dragAddsOnlyUnusedNeighbours() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();

    game.Press(0); // S
    QCOMPARE(game.Word(), std::string("S"));
    QVERIFY(!game.Visible(0));
    QVERIFY(!game.Greyed(1) && !game.Greyed(5) && !game.Greyed(6));
    QVERIFY(game.Greyed(2) && game.Greyed(12));
    game.DragTo(2); // two squares away
    QCOMPARE(game.Word(), std::string("S"));
    game.DragTo(1);
    QCOMPARE(game.Word(), std::string("SA"));
    game.DragTo(0); // back onto the used S
    QCOMPARE(game.Word(), std::string("SA"));
    game.DragTo(5);
    game.DragTo(6);
    QCOMPARE(game.Word(), std::string("SAMO"));
    QCOMPARE(game.window->StripLetter(3), QStringLiteral("O"));

    // Released far from the board, the word is still committed.
    game.Release(QPoint(game.Board()->width() - 2, game.Board()->height() - 2));
    QCOMPARE(game.StatusLine(), QStringLiteral("'SAMO': Word does not exist"));
    QCOMPARE(game.Word(), std::string());
    QVERIFY(game.Visible(0) && !game.Greyed(2));

    game.Press(3); // G N A T
    game.DragTo(8);
    game.DragTo(7);
    game.DragTo(2);
    game.Release(game.Centre(2));
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("GNAT")});
    QCOMPARE(game.window->ShownScore(), 1);
  }

  void dragHitsOnlyTheInnerPartOfATile() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    const QRect a = MainControl<PictureBox>(*game.window, "LetterTile", 1)->geometry();
    QCOMPARE(game.window->HitTestTile(a.center()), 1);
    // On the tile, but within a tenth of its edge: no tile.
    QCOMPARE(game.window->HitTestTile(QPoint(a.left() + 1, a.center().y())), -1);

    game.Press(0);
    game.Mouse(QEvent::MouseMove, QPoint(a.left() + 1, a.center().y()), Qt::NoButton,
               Qt::LeftButton);
    QCOMPARE(game.Word(), std::string("S"));
  }

  void pointerOverTheBoardCommitsATypedWord() {
    SoloGame game;
    QVERIFY(game.exposed && game.loaded);
    game.Start();
    game.Type(QStringLiteral("tang"));
    game.Mouse(QEvent::MouseMove, game.Centre(24), Qt::NoButton, Qt::NoButton);
    QCOMPARE(game.Word(), std::string());
    QCOMPARE(game.OwnWords(), QStringList{QStringLiteral("TANG")});

    // A press on a tile starts a new word in place of a typed one.
    game.Type(QStringLiteral("moa"));
    game.Press(3);
    QCOMPARE(game.Word(), std::string("G"));
    QVERIFY(game.Visible(5) && !game.Underlined(1));
    QVERIFY(MainControl<PictureBox>(*game.window, "PicSelLetter", 1)->isHidden());
    game.Release(game.Centre(3));
    QCOMPARE(game.StatusLine(), QStringLiteral("'G': Word too short"));
  }
};

QTEST_MAIN(tst_WordEntry)
#include "tst_WordEntry.moc"
