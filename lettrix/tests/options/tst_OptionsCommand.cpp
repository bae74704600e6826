/*
 * Drives a real frmMain built from a Setup that has a temporary settings file and program folder,
 * a fixed clock, and a sound hook that records each name it is asked to play. A twelve-word
 * dictionary is built with LexBuilder and written as English.lex first, so the window can start a
 * game. The test starts a game and then fires the Options menu action. A zero-delay timer inspects
 * and drives the dialog from inside that command. Once trigger() returns, the dialog is expected
 * to be gone and its settings taken over by the window.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "dictionary/LexBuilder.h"
#include "game/frmMain.h"
#include "locale/LangStrings.h"
#include "net/frmChat.h"
#include "options/clsGameOptions.h"
#include "options/frmOptions.h"

// The main window's Options command and sound hook: what the window locks
// while a game runs and what it takes over when the dialog closes.
class tst_OptionsCommand final : public QObject {
  Q_OBJECT

private slots:
  void initTestCase() { LettrixLang::SetLangOffset(LettrixLang::kEnglish); }

  void optionsDuringAGame() {
    QTemporaryDir home;
    // The twelve words are built into a dictionary, whose bytes are written as English.lex in the
    // folder that setup.programFolder names.
    const auto built = LexBuilder::BuildLex("apple\nbanana\ncherry\ndamson\nelderberry\nfig\n"
                                            "grape\nkiwi\nlemon\nmango\nnectarine\norange\n",
                                            LexBuilder::Language::English, "test words");
    QFile lex(home.filePath(QStringLiteral("English.lex")));
    QVERIFY(lex.open(QIODevice::WriteOnly));
    lex.write(built.bytes.data(), static_cast<qint64>(built.bytes.size()));
    lex.close();

    QStringList played;
    // The window's clock always reads this value, because nothing here advances it.
    std::int64_t now = 100000;
    frmMain::Setup setup;
    setup.settingsPath = home.filePath(QStringLiteral("Lettrix.conf"));
    setup.programFolder = home.path();
    setup.clock = [&now] { return now; };
    setup.soundPlayer = [&played](const QString &name) { played << name; };
    frmMain window(setup);

    // New Game plays its event through the hook with the default theme id.
    window.DoNewGame();
    // The new game's sound is 'dialog-information', the fourth name in the default sound list.
    QCOMPARE(played, QStringList{QStringLiteral("dialog-information")});

    struct Seen {
      bool opened = false;
      // Each flag starts at the opposite of its expected value, so a timer that never reaches the
      // dialog leaves the checks failing instead of passing.
      bool maskedEnabled = true, durationEnabled = true, limitEnabled = true;
      bool solverEnabled = false;
    } seen;
    QTimer::singleShot(0, &window, [&] {
      frmOptions *dialog = window.OptionsDialog();
      // If no dialog is open yet, the lambda returns and seen.opened stays false, which fails the
      // test.
      if (dialog == nullptr)
        return;
      seen.opened = true;
      // While a game runs, masked words, game duration and score limit must be locked, but the
      // solver checkbox stays usable.
      seen.maskedEnabled = dialog->chkShowMasked->isEnabled();
      seen.durationEnabled = dialog->cboGameDuration->isEnabled();
      seen.limitEnabled = dialog->txtScoreLimit->isEnabled();
      seen.solverEnabled = dialog->chkShowSolver->isEnabled();
      // A chat message arriving now waits for the dialog to close.
      window.ShowChat();
      dialog->txtNickname->setText(QStringLiteral("Zed"));
      dialog->chkStatistics->setChecked(false);
      // Apart from New Game, this click is the only source of a sound in the test. It must add
      // exactly one more name, again 'dialog-information'.
      QTest::mouseClick(dialog->cmdPlay[3], Qt::LeftButton);
      QTest::mouseClick(dialog->cmdOK, Qt::LeftButton);
    });
    window.findChild<QAction *>(QStringLiteral("mnuOptions"))->trigger();

    QVERIFY(seen.opened);
    QVERIFY(!seen.maskedEnabled);
    QVERIFY(!seen.durationEnabled);
    QVERIFY(!seen.limitEnabled);
    QVERIFY(seen.solverEnabled);
    // After OK the window holds no dialog. It has taken over the nickname for its player label and
    // its options, and it has shown the chat window that waited for the dialog to close.
    QVERIFY(window.OptionsDialog() == nullptr);
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("lblPlayerName0"))->text(),
             QStringLiteral("Zed"));
    QCOMPARE(window.Options().NickName, QStringLiteral("Zed"));
    QVERIFY(!window.Options().ExtStatistics);
    QVERIFY(window.ChatWindow() != nullptr && window.ChatWindow()->isVisible());
    QCOMPARE(played.size(), 2);
    QCOMPARE(played.back(), QStringLiteral("dialog-information"));
    window.ChatWindow()->close();

    // With sound off the hook hears nothing from the game.
    window.Options().SoundActive = false;
    // The running game is cancelled before a new one starts. With SoundActive false, that new game
    // must leave played at two entries.
    window.CancelCurrentGame();
    window.DoNewGame();
    QCOMPARE(played.size(), 2);
  }
};

QTEST_MAIN(tst_OptionsCommand)
#include "tst_OptionsCommand.moc"
