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
};

QTEST_MAIN(tst_frmMainWindow)
#include "tst_frmMainWindow.moc"
