// Captions from text ids, placing dialogs over the main window, the language
// chooser and the About box, on real widgets.
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include "common/SettingsStore.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangCaptions.h"
#include "settings/LangStrings.h"
#include "settings/frmAbout.h"
#include "settings/frmChooseLanguage.h"

using LangCaptions::kHelpContextProperty;
using LangCaptions::kTagProperty;

// Qt Test case for caption relabelling, dialog placement, the language chooser and the About box.
// Each test sets LangOffset and InterfaceLanguageCode as it needs, and init puts English back
// before every test.
class tst_LangWindows final : public QObject {
  Q_OBJECT

private:
  // Temporary folder for the chooser tests' settings files; the folder and its files are removed
  // when the test object is destroyed.
  QTemporaryDir m_dir;

private slots:
  // Runs before every test. Offset 1000 with code "en" is the pair SetLanguage produces for
  // English in the settings tests, so each test starts with English captions whatever the previous
  // test chose.
  void init() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
  }
  // Runs once after the last test and returns both globals to -1 and an empty code, the unset
  // state the chooser tests also start from.
  void cleanupTestCase() {
    LangOffset = -1;
    InterfaceLanguageCode.clear();
  }

  // Builds a window whose widgets carry a text id in kTagProperty, as a number or a string, and
  // menu actions that carry an id in kHelpContextProperty. ApplyTagCaptions walks the window and
  // puts each text into the title, text, group title or tooltip, depending on the widget.
  void captionsFromTagsAndHelpContexts() {
    QMainWindow form;
    // The tag may be a string. The button tagged "513,4,121" gets plain "OK", so the fields after
    // the first comma do not reach its caption.
    form.setProperty(kTagProperty, QStringLiteral("504"));
    auto *label = new QLabel(QStringLiteral("design"), &form);
    // An int tag works as well as a string tag.
    label->setProperty(kTagProperty, 512);
    auto *ok = new QPushButton(QStringLiteral("design"), &form);
    ok->setProperty(kTagProperty, QStringLiteral("513,4,121"));
    auto *frame = new QGroupBox(QStringLiteral("design"), &form);
    frame->setProperty(kTagProperty, QStringLiteral("538"));
    auto *check = new QCheckBox(QStringLiteral("design"), frame);
    check->setProperty(kTagProperty, QStringLiteral("545"));
    // A combo box has no caption of its own, so its text lands in the tooltip.
    auto *combo = new QComboBox(&form);
    combo->setProperty(kTagProperty, QStringLiteral("509"));
    // For the picture label and the icon-only button the text goes to the tooltip. The checks
    // below confirm that the pixmap survives and that the button gains no text.
    auto *picture = new QLabel(&form);
    QPixmap pixmap(8, 8);
    pixmap.fill(Qt::red);
    picture->setPixmap(pixmap);
    picture->setProperty(kTagProperty, QStringLiteral("500"));
    auto *imageButton = new QPushButton(&form);
    imageButton->setIcon(QIcon(pixmap));
    imageButton->setProperty(kTagProperty, QStringLiteral("516"));
    // These are controls for the skip cases: both the missing tag and the empty tag must leave the
    // design text untouched.
    auto *untagged = new QLabel(QStringLiteral("keep me"), &form);
    auto *emptyTag = new QPushButton(QStringLiteral("keep me too"), &form);
    emptyTag->setProperty(kTagProperty, QString());

    QMenu *edit = form.menuBar()->addMenu(QStringLiteral("design"));
    // The id sits on the menu's own action, so the menu title changes through menuAction().
    edit->menuAction()->setProperty(kHelpContextProperty, 505);
    QAction *quit = edit->addAction(QStringLiteral("design"));
    quit->setProperty(kHelpContextProperty, 503);
    QAction *diagnostic = edit->addAction(QStringLiteral("Show HTML"));
    // A help context of 0 gives no caption, so the design text stays.
    diagnostic->setProperty(kHelpContextProperty, 0);
    // The separator has no text and must still be empty after the walk.
    QAction *separator = edit->addSeparator();

    ApplyTagCaptions(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Quick Switch..."));
    QCOMPARE(label->text(), QStringLiteral("Code"));
    QCOMPARE(ok->text(), QStringLiteral("OK"));
    QCOMPARE(frame->title(), QStringLiteral("Default Hotkey"));
    QCOMPARE(check->text(), QStringLiteral("Case Sensitive"));
    QCOMPARE(combo->toolTip(), QStringLiteral("Find..."));
    QCOMPARE(picture->toolTip(), QStringLiteral("Look Up"));
    QVERIFY(!picture->pixmap().isNull());
    QCOMPARE(imageButton->toolTip(), QStringLiteral("Switch direction"));
    QCOMPARE(imageButton->text(), QString());
    QCOMPARE(untagged->text(), QStringLiteral("keep me"));
    QCOMPARE(emptyTag->text(), QStringLiteral("keep me too"));
    QCOMPARE(edit->title(), QStringLiteral("Edit"));
    QCOMPARE(quit->text(), QStringLiteral("Quit"));
    QCOMPARE(diagnostic->text(), QStringLiteral("Show HTML"));
    QVERIFY(separator->text().isEmpty());

    // A language change relabels the same window.
    LangOffset = 2000;
    // The same tags are read a second time with offset 2000, so a window built once is relabelled
    // with the Catalan texts.
    ApplyTagCaptions(&form);
    QCOMPARE(form.windowTitle(), QStringLiteral("Canvi Ràpid"));
    QCOMPARE(ok->text(), QStringLiteral("Acceptar"));
    QCOMPARE(quit->text(), QStringLiteral("Sortir"));
    QCOMPARE(imageButton->toolTip(), QStringLiteral("Invertir direcció"));
  }

  // A QMenu with no main window is walked as well. "&Restore" keeps the accelerator ampersand from
  // the text table.
  void standaloneMenu() {
    QMenu tray;
    QAction *restore = tray.addAction(QStringLiteral("design"));
    restore->setProperty(kHelpContextProperty, 517);
    ApplyTagCaptions(&tray);
    QCOMPARE(restore->text(), QStringLiteral("&Restore"));
  }

  // CenterOnMainForm centres the dialog on the main window and then pulls it back only past the
  // right and bottom screen edges. In the first case the main window is 400x300 and the dialog
  // 200x100, so the offset is ((400-200)/2, (300-100)/2) = (100, 100).
  void centreStaysOnScreen() {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QWidget main;
    main.setGeometry(screen.left() + 100, screen.top() + 100, 400, 300);
    QWidget dialog;
    dialog.resize(200, 100);
    CenterOnMainForm(&dialog, &main);
    QCOMPARE(dialog.pos(), main.pos() + QPoint(100, 100));

    // Near the right and bottom edges the dialog is moved back inside.
    main.setGeometry(screen.right() - 150, screen.bottom() - 120, 400, 300);
    // Centred on a main window that starts 150 and 120 pixels from the edges, this 500x400 dialog
    // would start at right-200 and overrun the screen. It is shifted until its right and bottom
    // edges meet the screen's edges.
    dialog.resize(500, 400);
    CenterOnMainForm(&dialog, &main);
    QCOMPARE(dialog.pos().x() + dialog.width(), screen.left() + screen.width());
    QCOMPARE(dialog.pos().y() + dialog.height(), screen.top() + screen.height());

    // Off the left edge nothing is corrected.
    main.setGeometry(screen.left() - 300, screen.top() + 10, 200, 200);
    // The main window is 200 wide at left-300 and the dialog 300 wide, so centring gives x =
    // left-300 + (200-300)/2 = left-350. That position is kept as it is.
    dialog.resize(300, 100);
    CenterOnMainForm(&dialog, &main);
    QCOMPARE(dialog.pos().x(), screen.left() - 300 - 50);
  }

  // Each row gives the list position, the code expected in the settings file and the resulting
  // LangOffset. The list order is Spanish, English, Catalan.
  void chooserStoresTheLanguage_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("offset");
    QTest::newRow("Español") << 0 << "es" << 0;
    QTest::newRow("English") << 1 << "en" << 1000;
    QTest::newRow("Català") << 2 << "ca" << 2000;
  }
  void chooserStoresTheLanguage() {
    QFETCH(int, row);
    QFETCH(QString, code);
    QFETCH(int, offset);
    // -1 is the unset offset. Starting from it shows that accepting is what sets the offset.
    LangOffset = -1;
    SettingsStore store = SettingsStore::atPath(m_dir.filePath(QStringLiteral("choose.conf")));
    frmChooseLanguage chooser(store);
    auto *list = chooser.findChild<QListWidget *>(QStringLiteral("lstLanguage"));
    QVERIFY(list);
    QCOMPARE(list->count(), 3);
    // With nothing stored, the chooser opens on row 0.
    QCOMPARE(list->currentRow(), 0);
    QCOMPARE(list->item(2)->text(), QStringLiteral("Català"));
    list->setCurrentRow(row);
    // Clicking "cmdAccept" closes the dialog as Accepted, applies the chosen language and stores
    // it.
    chooser.findChild<QPushButton *>(QStringLiteral("cmdAccept"))->click();
    QCOMPARE(chooser.result(), int(QDialog::Accepted));
    QCOMPARE(LangOffset, offset);
    QCOMPARE(StoredInterfaceLanguage(store), code);
  }

  void chooserCancelChoosesNothing() {
    LangOffset = -1;
    SettingsStore store = SettingsStore::atPath(m_dir.filePath(QStringLiteral("cancel.conf")));
    frmChooseLanguage chooser(store);
    // "Command1" is the cancel button here. Rejecting leaves both the offset and the stored
    // language unset.
    chooser.findChild<QPushButton *>(QStringLiteral("Command1"))->click();
    QCOMPARE(chooser.result(), int(QDialog::Rejected));
    QCOMPARE(LangOffset, -1);
    QCOMPARE(StoredInterfaceLanguage(store), QString());
  }

  void aboutBox() {
    QWidget main;
    // The main window gets a real geometry, the screen inset by 50 pixels on each side, so that
    // centring has a definite target.
    main.setGeometry(QGuiApplication::primaryScreen()->geometry().adjusted(50, 50, -50, -50));
    frmAbout about(&main);
    QCOMPARE(about.windowTitle(), QStringLiteral("About Vocalink"));
    const auto *label1 = about.findChild<QLabel *>(QStringLiteral("Label1"));
    // Only the fixed parts of Label1 are checked, because the version and build numbers vary.
    QVERIFY(label1->text().startsWith(QStringLiteral("Vocalink ")));
    QVERIFY(label1->text().contains(QStringLiteral("(build ")));
    QCOMPARE(about.findChild<QLabel *>(QStringLiteral("Label2"))->text(),
             QStringLiteral("Author: ") + frmAbout::AuthorCredit());
    QCOMPARE(about.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(), QStringLiteral("OK"));
    QVERIFY(about.findChild<QLabel *>(QStringLiteral("lblLicence"))
                ->text()
                .contains(QStringLiteral("GNU General Public License, version 3 or later")));
    QVERIFY(!about.findChild<QLabel *>(QStringLiteral("Image1"))->pixmap().isNull());
    // Because the box is modal, the main window cannot be used while it is open.
    QVERIFY(about.isModal());
    // Placed over the middle of the main window.
    QVERIFY(qAbs(about.geometry().center().x() - main.geometry().center().x()) <= 1);

    // Offset 0 is Spanish. A box built after the change shows the Spanish title, button and
    // licence text.
    LangOffset = 0;
    frmAbout spanish(&main);
    QCOMPARE(spanish.windowTitle(), QStringLiteral("Acerca de Vocalink"));
    QCOMPARE(spanish.findChild<QPushButton *>(QStringLiteral("cmdOK"))->text(),
             QStringLiteral("Aceptar"));
    QVERIFY(spanish.findChild<QLabel *>(QStringLiteral("lblLicence"))
                ->text()
                .contains(QStringLiteral("Licencia Pública General de GNU")));
  }
};

// QTEST_MAIN supplies main(), creates the application object the widgets need and runs every
// private slot as a test.
QTEST_MAIN(tst_LangWindows)
#include "tst_LangWindows.moc"
