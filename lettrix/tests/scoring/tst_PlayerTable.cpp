#include <QFontMetrics>
#include <QHeaderView>
#include <QProcess>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

#include "common/Cp1252Qt.h"
#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "options/SecretStore.h"
#include "options/clsGameOptions.h"
#include "scoring/clsPlayerList.h"

// The player table of the main window at the window's default size: every
// name of up to twelve characters shows whole and the main columns (rank,
// name, score, total, words, total words) show without scrolling sideways,
// with the extended statistics shown or hidden and in every interface
// language. The same checks run again in a child process at 200 % scale
// (QT_SCALE_FACTOR=2).
class tst_PlayerTable final : public QObject {
  Q_OBJECT

  QTemporaryDir m_home;
  MemorySecretStore m_keyring;

  std::unique_ptr<frmMain> open() {
    frmMain::Setup setup;
    setup.settingsPath = m_home.filePath(QStringLiteral("Lettrix.conf"));
    setup.secrets = &m_keyring;
    setup.clock = [] { return std::int64_t{100000}; };
    setup.programFolder = m_home.filePath(QStringLiteral("bin"));
    return std::make_unique<frmMain>(setup);
  }

  // Where a check failed, or empty: each main column lies inside the list's
  // visible width with the list scrolled to its start, its heading is not
  // cut, and each cell's text fits its cell.
  static QString mainColumnsProblem(QTreeWidget *list) {
    if (list->horizontalScrollBar()->value() != 0)
      return QStringLiteral("scrolled sideways");
    const QFontMetrics metrics(list->font());
    const int margin =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    const int visible = list->viewport()->width();
    for (int c = 0; c < clsPlayerList::FirstExtendedColumn; ++c) {
      const int right = list->columnViewportPosition(c) + list->columnWidth(c);
      if (list->isColumnHidden(c) || right > visible)
        return QStringLiteral("column %1 ends at %2 of %3").arg(c).arg(right).arg(visible);
      if (list->header()->sectionSizeHint(c) > list->columnWidth(c))
        return QStringLiteral("heading of column %1 cut").arg(c);
      for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QString text = list->topLevelItem(i)->text(c);
        if (metrics.horizontalAdvance(text) + margin > list->columnWidth(c))
          return QStringLiteral("'%1' cut in column %2 (%3 px)")
              .arg(text)
              .arg(c)
              .arg(list->columnWidth(c));
      }
    }
    return {};
  }

private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral("data")).toUtf8());
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }

  void mainColumnsShowAtTheDefaultSize() {
    auto window = open();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTreeWidget *list = window->findChild<QTreeWidget *>(QStringLiteral("lvPlayers"));
    const QString scale = QString::number(window->devicePixelRatioF());
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
      QCOMPARE(window->devicePixelRatioF(), 2.0);

    // Names of twelve characters, the widest letters included.
    const char *names[] = {"BRUNO", "Christabelle", "MAXIMILIANOS", "WWWWWWWWWWWW"};
    for (int n = 1; n <= 4; ++n) {
      window->Session().PlayerList().AddPlayer(names[n - 1]);
      window->Session().SetPlayerCount(n);
      window->Session().PlayerList().AddScore(n, 1234 * n, 321, {1, 2, 3, 4, 5});
      for (const bool extended : {true, false}) {
        window->Session().PlayerList().ShowExtendedStatistics(extended);
        QCoreApplication::processEvents();
        const QString problem = mainColumnsProblem(list);
        QVERIFY2(problem.isEmpty(),
                 qPrintable(QStringLiteral("%1 players, scale %2, extended %3: %4")
                                .arg(n)
                                .arg(scale)
                                .arg(extended)
                                .arg(problem)));
        // Without the extended statistics nothing is out of sight.
        if (!extended)
          QVERIFY2(list->horizontalScrollBar()->maximum() == 0, qPrintable(scale));
      }
    }
    // Whatever the language of the headings.
    for (const auto language :
         {LettrixLang::kSpanish, LettrixLang::kItalian, LettrixLang::kEnglish}) {
      LettrixLang::SetLangOffset(language);
      window->LocalizeMainForm();
      QCoreApplication::processEvents();
      const QString problem = mainColumnsProblem(list);
      QVERIFY2(
          problem.isEmpty(),
          qPrintable(
              QStringLiteral("language %1, scale %2: %3").arg(language).arg(scale).arg(problem)));
    }
    // A larger window, and back: the columns follow the list's width.
    const QSize initial = window->size();
    window->resize(initial + QSize(300, 100));
    QCoreApplication::processEvents();
    QVERIFY2(mainColumnsProblem(list).isEmpty(), qPrintable(mainColumnsProblem(list)));
    window->resize(initial);
    QCoreApplication::processEvents();
    QVERIFY2(mainColumnsProblem(list).isEmpty(), qPrintable(mainColumnsProblem(list)));
    window->Session().PlayerList().ShowExtendedStatistics(true);
  }

  // The same checks at 200 %, in a process of their own: the scale is fixed
  // when the application starts.
  void mainColumnsShowAtDoubleScale() {
    if (qEnvironmentVariable("QT_SCALE_FACTOR") == QLatin1String("2"))
      QSKIP("this run is the double-scale one");
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("mainColumnsShowAtTheDefaultSize")});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromUtf8(child.readAll());
    QVERIFY2(child.exitCode() == 0, qPrintable(output));
    QVERIFY2(output.contains(
                 QStringLiteral("PASS   : tst_PlayerTable::mainColumnsShowAtTheDefaultSize")),
             qPrintable(output));
  }
};

QTEST_MAIN(tst_PlayerTable)
#include "tst_PlayerTable.moc"
