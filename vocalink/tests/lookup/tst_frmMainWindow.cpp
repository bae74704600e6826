#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

#include "LookupTestSupport.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"

class tst_frmMainWindow final : public QObject {
  Q_OBJECT

private slots:
  void opensAndCloses() {
    LangOffset = 0;
    frmMain window(ShippedCatalogue());
    window.Load({});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.CurrentPair(), std::string("ESES"));
    QVERIFY(window.close());
  }

  // The window shows the icon the desktop's theme has for the program, as
  // the menu and the task switcher do, and its own picture without one.
  void iconComesFromTheThemeWhenItHasOne() {
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    const QString theme = themes.filePath(QStringLiteral("testtheme"));
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/scalable/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("[Icon Theme]\nName=testtheme\nDirectories=scalable/apps\n\n"
                "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QVERIFY(QFile::copy(QStringLiteral(":/vocalink/lookup/vocalink.svg"),
                        theme + QStringLiteral("/scalable/apps/vocalink.svg")));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("testtheme"));
    {
      frmMain window(ShippedCatalogue());
      QCOMPARE(window.windowIcon().name(), QStringLiteral("vocalink"));
    }
    QIcon::setThemeName(QStringLiteral("nosuchtheme"));
    {
      frmMain window(ShippedCatalogue());
      QVERIFY(window.windowIcon().name().isEmpty());
      QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
    }
    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
  }
};

QTEST_MAIN(tst_frmMainWindow)
#include "tst_frmMainWindow.moc"
