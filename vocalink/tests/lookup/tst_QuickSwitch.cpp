/*
 * Tests frmQuickSwitch, the dialog that picks a dictionary by the three-digit code shown at the
 * start of each list line, on the shipped catalogue. The first test types into the code box and
 * checks how digits replace the code, how an unknown code snaps to a lower one, how blanks,
 * letters and arrow keys behave, and which list row is current. Two tests open the dialog from
 * frmMain with Ctrl+S, answer it from a zero-delay timer because it runs modally, and check which
 * pair, dictionary and lookup the window ends with. The last test runs it as a picker and checks
 * what OK and Escape leave in SelectedDictionary.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>
#include <QTimer>

#include "LookupTestSupport.h"
#include "catalogue/Catalogue.h"
#include "lookup/frmMain.h"
#include "lookup/frmQuickSwitch.h"
#include "resources/EmbeddedResources.h"
#include "settings/LangStrings.h"
#include "settings/StringTable.h"

// The quick switch against the shipped catalogue: typing over the code, snapping, the list,
// and what OK does in switch and in picker mode.
class tst_QuickSwitch final : public QObject {
  Q_OBJECT

  static void type(QWidget *w, const QString &keys) {
    // Each character is sent as its own key press, so the dialog's per-key handling runs rather
    // than a plain setText.
    for (const QChar c : keys)
      QTest::keyClick(w, c.toLatin1());
  }

private slots:
  void initTestCase() { LangOffset = 1000; }

  void typingSnapsAndSelectsTheLine() {
    frmQuickSwitch dialog(ShippedCatalogue());
    // The code is set before show(), and it then appears fully selected, so the first digit typed
    // replaces it.
    dialog.CodeDict = QStringLiteral("000");
    dialog.show();
    QLineEdit *code = dialog.txtcode();
    QCOMPARE(code->text(), QStringLiteral("000"));
    QCOMPARE(code->selectedText(), QStringLiteral("000"));
    // QTRY_VERIFY keeps the event loop running, so the list may fill after show() returns.
    QTRY_VERIFY(dialog.lstDictionaries()->count() > 60);
    // Row 8 holds code 010, while 009 snaps to 007 at row 7 below, so the list has no 008 or 009
    // and codes are not row numbers.
    QCOMPARE(dialog.lstDictionaries()->item(8)->text(), QStringLiteral("010: Español-English Vox"));
    // Typing over the selected 000 gives exactly the typed code.
    type(code, QStringLiteral("011"));
    QCOMPARE(code->text(), QStringLiteral("011"));
    QVERIFY(dialog.lstDictionaries()->currentItem()->text().startsWith(QStringLiteral("011: ")));
    // 009 is no code: it snaps down to 007.
    type(code, QStringLiteral("009"));
    QCOMPARE(code->text(), QStringLiteral("007"));
    QCOMPARE(dialog.lstDictionaries()->currentRow(), 7);
    // Blanks skip digits: over 110, blank, blank, 2 gives 112.
    code->setText(QStringLiteral("110"));
    code->setCursorPosition(0);
    // With the cursor at the start, each blank steps over one digit and the 2 replaces the third
    // digit.
    type(code, QStringLiteral("  2"));
    QCOMPARE(code->text(), QStringLiteral("112"));
    // Letters are swallowed; arrows walk the list.
    type(code, QStringLiteral("x"));
    QCOMPARE(code->text(), QStringLiteral("112"));
    const int row = dialog.lstDictionaries()->currentRow();
    // Down moves one row, and the code box takes the first three characters of the new line.
    QTest::keyClick(code, Qt::Key_Down);
    QCOMPARE(dialog.lstDictionaries()->currentRow(), row + 1);
    QCOMPARE(code->text(), dialog.lstDictionaries()->currentItem()->text().left(3));
  }

  void okSwitchesAndLooksUp() {
    frmMain window(ShippedCatalogue());
    // The recording sink captures lookups instead of sending them.
    RecordingSink sink;
    window.Session().SetRequestSink(&sink);
    window.Load({});
    window.show();
    window.cboWord()->setEditText(QStringLiteral("casa"));
    // The dialog is modal: type into it once it shows.
    QTimer::singleShot(0, [] {
      auto *dialog = qobject_cast<frmQuickSwitch *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QCOMPARE(dialog->txtcode()->text(), QStringLiteral("000"));
      type(dialog->txtcode(), QStringLiteral("011"));
      QTest::keyClick(dialog->txtcode(), Qt::Key_Return);
    });
    // Returns only after the dialog has closed.
    QTest::keyClick(window.cboWord(), Qt::Key_S, Qt::ControlModifier);
    // Code 011 belongs to the ESEN pair, at index 1 in the dictionary box, with key ESEN2. The
    // word already typed, casa, is looked up once.
    QCOMPARE(window.CurrentPair(), std::string("ESEN"));
    QCOMPARE(window.cboDictionary()->currentIndex(), 1);
    QCOMPARE(window.CurrentDictionary()->Key, std::string("ESEN2"));
    QCOMPARE(sink.calls.size(), std::size_t(1));
    QVERIFY(sink.calls[0].url1.find("casa") != std::string::npos);
  }

  // A dictionary the user's catalogue adds to English-English, whose one-digit keys are all
  // shipped, under the key ENEN10: it has the pair's tenth code in the list, and the quick
  // switch selects it in the window's dictionary box.
  void reachesADictionaryWithATwoDigitKey() {
    // The user catalogue text adds one record, ENEN10, with only an address and a title.
    const std::string user = "[ENEN10]\nWebPage = \"www.example.org/jargon?w=\"\n"
                             "Title = \"Jargon File\"\n";
    const CatalogueLoad load =
        BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), &user, "catalogue.ini");
    // An empty UserFileError means the user file was accepted.
    QCOMPARE(load.UserFileError, std::string());
    frmMain window(load.Catalogue);
    RecordingSink sink;
    window.Session().SetRequestSink(&sink);
    window.Load({});
    window.show();
    window.cboWord()->setEditText(QStringLiteral("hack"));
    QTimer::singleShot(0, [] {
      auto *dialog = qobject_cast<frmQuickSwitch *>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      QTRY_VERIFY(dialog->lstDictionaries()->count() > 60);
      // 119 is the code the list gives ENEN10, the pair's tenth dictionary, which sits at index 9
      // in the window's box.
      type(dialog->txtcode(), QStringLiteral("119"));
      QCOMPARE(dialog->txtcode()->text(), QStringLiteral("119"));
      QCOMPARE(dialog->lstDictionaries()->currentItem()->text(),
               QStringLiteral("119: English-English Jargon File"));
      QTest::keyClick(dialog->txtcode(), Qt::Key_Return);
    });
    QTest::keyClick(window.cboWord(), Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(window.CurrentPair(), std::string("ENEN"));
    QCOMPARE(window.cboDictionary()->currentIndex(), 9);
    QCOMPARE(window.cboDictionary()->currentText(), QStringLiteral("Jargon File"));
    QCOMPARE(window.CurrentDictionary()->Key, std::string("ENEN10"));
    QCOMPARE(sink.calls.size(), std::size_t(1));
    // The lookup URL is the record's WebPage with the word appended.
    QCOMPARE(sink.calls[0].url1, std::string("www.example.org/jargon?w=hack"));
  }

  void pickerReturnsTheLine() {
    frmQuickSwitch picker(ShippedCatalogue());
    // Picker mode: OK records the chosen line instead of switching dictionaries.
    picker.IsSelectionWindow = true;
    picker.CodeDict = QStringLiteral("104");
    // The timer has the dialog as its context, so it fires inside exec()'s loop and is dropped if
    // the dialog is destroyed first.
    QTimer::singleShot(0, &picker,
                       [&picker] { QTest::keyClick(picker.txtcode(), Qt::Key_Return); });
    QCOMPARE(picker.exec(), int(QDialog::Accepted));
    // With code 104 preset, OK returns the whole list line, code and title together.
    QCOMPARE(picker.SelectedDictionary, QStringLiteral("104: English-Español Espasa Calpe"));
    // Accepting the picker clears IsSelectionWindow.
    QVERIFY(!picker.IsSelectionWindow);

    frmQuickSwitch cancelled(ShippedCatalogue());
    cancelled.IsSelectionWindow = true;
    cancelled.CodeDict = QStringLiteral("104");
    QTimer::singleShot(0, &cancelled,
                       [&cancelled] { QTest::keyClick(cancelled.txtcode(), Qt::Key_Escape); });
    // Escape rejects the dialog and leaves SelectedDictionary empty.
    QCOMPARE(cancelled.exec(), int(QDialog::Rejected));
    QCOMPARE(cancelled.SelectedDictionary, QString());
  }
};

QTEST_MAIN(tst_QuickSwitch)
#include "tst_QuickSwitch.moc"
