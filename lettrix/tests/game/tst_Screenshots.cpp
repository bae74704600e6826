#include <QDir>
#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include "board/clsBoard.h"
#include "game/frmSplash.h"
#include "locale/LangStrings.h"
#include "locale/frmAbout.h"
#include "options/clsGameOptions.h"
#include "tstsupport_GameWindow.h"

// Pictures of the main window for the documentation: the greeting board and a
// game in progress, in each interface language. Runs only when
// LETTRIX_SCREENSHOT_DIR names the folder to write them to (under Xvfb).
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
      LettrixLang::SetLangOffset(offset);
      auto window = fixture.Open();
      window->Options().NickName = QStringLiteral("Ana");
      window->lblPlayerName[0]->setText(QStringLiteral("Ana"));
      window->resize(800, 540);
      window->show();
      QVERIFY(QTest::qWaitForWindowExposed(window.get()));
      QTest::qWait(200);
      QVERIFY(window->grab().save(
          QStringLiteral("%1/lettrix-greeting-%2.png").arg(folder, QLatin1String(code))));

      window->Options().Duration = 3;
      window->DoNewGame();
      // A fixed board and a word half entered, as word entry would leave them.
      window->Board().CreateBoard("STARELQNIOPMEDTAGNSUOCLIE");
      const QStringList found = {"STAR", "RATE", "SOLE", "LINE", "TALE"};
      const int scores[] = {1, 1, 1, 1, 1};
      for (int i = 0; i < found.size(); ++i)
        new QTreeWidgetItem(window->lvWords[0], {found[i], QString::number(scores[i])});
      window->Status().CurrentWord = "DEN";
      // D and E are certain (hidden), N has two candidates (underlined).
      window->Board().SetTileVisible(3, 2, false);
      window->Board().SetTileVisible(2, 2, false);
      window->Board().SetTileUnderlined(2, 1, true);
      window->Board().SetTileUnderlined(2, 3, true);
      window->DrawBoard();
      window->ShowSelectedLetter(0, QStringLiteral("D"));
      window->ShowSelectedLetter(1, QStringLiteral("E"));
      window->ShowSelectedLetter(2, QStringLiteral("N"));
      window->lblStatus->clear();
      window->ShowScore(5);
      fixture.now += 47000;
      window->TimerRedrawTick();
      QTest::qWait(200);
      QVERIFY(window->grab().save(
          QStringLiteral("%1/lettrix-game-%2.png").arg(folder, QLatin1String(code))));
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
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }
};

QTEST_MAIN(tst_Screenshots)
#include "tst_Screenshots.moc"
