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
};

QTEST_MAIN(tst_frmMainWindow)
#include "tst_frmMainWindow.moc"
