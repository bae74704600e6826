#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QLineEdit>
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

  // At the window's first size the word box shows a phrase of a few words whole, not only
  // its end.
  void wordBoxShowsAPhraseWhole() {
    LangOffset = 0;
    frmMain window(ShippedCatalogue());
    window.Load({"EN", "EN", 0, false});
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QString phrase = QStringLiteral("house of representatives");
    window.cboWord()->setEditText(phrase);
    QLineEdit *edit = window.cboWord()->lineEdit();
    edit->setCursorPosition(0);
    const int room = edit->contentsRect().width() - edit->textMargins().left() -
                     edit->textMargins().right() - 4; // the edit's own 2-pixel margins
    QVERIFY2(edit->fontMetrics().horizontalAdvance(phrase) <= room,
             qPrintable(QStringLiteral("%1 pixels for the word").arg(room)));
    // The dictionary box still has room for a title.
    QVERIFY(window.cboDictionary()->width() >= 80);
  }

  // The window shows the icon the desktop's theme has for the program, as
  // the menu and the task switcher do, and its own picture without one; it
  // looks the icon up once it is on screen.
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
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTRY_COMPARE(window.windowIcon().name(), QStringLiteral("vocalink"));
    }
    QIcon::setThemeName(QStringLiteral("nosuchtheme"));
    {
      frmMain window(ShippedCatalogue());
      window.show();
      QVERIFY(QTest::qWaitForWindowExposed(&window));
      QTRY_VERIFY(!window.windowIcon().pixmap(32, 32).isNull());
      QVERIFY(window.windowIcon().name().isEmpty());
    }
    // A window that starts minimised gets its icon all the same.
    {
      frmMain window(ShippedCatalogue());
      window.showMinimized();
      QTRY_VERIFY_WITH_TIMEOUT(!window.windowIcon().pixmap(32, 32).isNull(), 3000);
    }
    QIcon::setThemeSearchPaths(savedPaths);
    QIcon::setThemeName(savedTheme);
  }
};

QTEST_MAIN(tst_frmMainWindow)
#include "tst_frmMainWindow.moc"
