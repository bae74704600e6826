/*
 * Opens the main window with its default setup and checks its minimum size and where its icon
 * comes from. The icon test builds a small icon theme in a temporary folder, points Qt's icon
 * lookup at it, and restores the saved search paths and theme name at the end, since both are
 * process-wide.
 */
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QTemporaryDir>
#include <QTest>

#include "game/frmMain.h"

class tst_frmMainWindow final : public QObject {
  Q_OBJECT

private slots:
  void opensAndCloses() {
    frmMain window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.width() >= 640 && window.height() >= 440);
    QVERIFY(window.close());
  }

  // The window shows the icon the desktop's theme has for the program, as
  // the menu and the task switcher do, and its own picture without one.
  void iconComesFromTheThemeWhenItHasOne() {
    // Saved so the global theme settings can be put back for later tests.
    const QStringList savedPaths = QIcon::themeSearchPaths();
    const QString savedTheme = QIcon::themeName();
    QTemporaryDir themes;
    QVERIFY(themes.isValid());
    const QString theme = themes.filePath(QStringLiteral("testtheme"));
    QVERIFY(QDir().mkpath(theme + QStringLiteral("/scalable/apps")));
    QFile index(theme + QStringLiteral("/index.theme"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    // A minimal index.theme with one scalable folder, enough for QIcon to find lettrix.svg under
    // the name "lettrix".
    index.write("[Icon Theme]\nName=testtheme\nDirectories=scalable/apps\n\n"
                "[scalable/apps]\nSize=64\nMinSize=8\nMaxSize=512\nType=Scalable\n");
    index.close();
    QVERIFY(QFile::copy(QStringLiteral(":/lettrix/pictures/lettrix.svg"),
                        theme + QStringLiteral("/scalable/apps/lettrix.svg")));
    QIcon::setThemeSearchPaths({themes.path()});
    QIcon::setThemeName(QStringLiteral("testtheme"));
    {
      frmMain window;
      QCOMPARE(window.windowIcon().name(), QStringLiteral("lettrix"));
    }
    // With a theme that does not exist, the icon has no theme name but must still give a 32 by 32
    // pixmap.
    QIcon::setThemeName(QStringLiteral("nosuchtheme"));
    {
      frmMain window;
      QVERIFY(window.windowIcon().name().isEmpty());
      QVERIFY(!window.windowIcon().pixmap(32, 32).isNull());
    }
    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
  }
};

QTEST_MAIN(tst_frmMainWindow)
#include "tst_frmMainWindow.moc"
