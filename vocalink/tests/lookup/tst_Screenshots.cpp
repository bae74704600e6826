/*
 * Draws the main window and the quick-switch dialog to PNG files after filling them with a result.
 * The main window is drawn once per interface-language row: a request sink takes the lookup so
 * nothing is fetched, and the result panes are filled directly with RTF. Its open menu is painted
 * onto the grabbed picture. The offline test needs the installed dictd files and skips otherwise.
 */
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>

#include "LookupTestSupport.h"
#include "WindowTestSupport.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/ImageButton.h"
#include "lookup/frmMain.h"
#include "lookup/frmQuickSwitch.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

// The main window in each interface language, with a result shown, drawn to PNG files. Under
// Xvfb with VOCALINK_SCREENSHOT_DIR set the pictures land there; otherwise in a temporary
// folder, which still proves the window draws in every language.
class tst_Screenshots final : public QObject {
  Q_OBJECT

private slots:
  void mainWindowInEachLanguage_data() {
    QTest::addColumn<int>("offset");
    QTest::addColumn<QString>("code");
    // The offset selects the interface strings; the code names the file.
    QTest::newRow("es") << 0 << "es";
    QTest::newRow("en") << 1000 << "en";
    QTest::newRow("ca") << 2000 << "ca";
  }

  void mainWindowInEachLanguage() {
    QFETCH(int, offset);
    QFETCH(QString, code);
    LangOffset = offset;
    QTemporaryDir temporary;
    // A set folder is used first. Otherwise the temporary folder is used, which lives until the
    // test function returns.
    QString folder = qEnvironmentVariable("VOCALINK_SCREENSHOT_DIR");
    if (folder.isEmpty())
      folder = temporary.path();
    QVERIFY(QDir().mkpath(folder));

    frmMain window(ShippedCatalogue());
    RecordingSink sink;
    // The sink takes the lookup request, so the panes show only the RTF written below.
    window.Session().SetRequestSink(&sink);
    window.SetAboutOpener([] {}); // the program's About box: its item shows enabled
    window.Load({"ES", "EN", 1, false});
    window.resize(780, 430);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cboWord()->setEditText(QStringLiteral("casa"));
    window.SearchWord();
    const std::string body =
        "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue176;\\red51\\green102\\blue255;}"
        "\\b casa\\b0  {\\cf3 \\i nf\\i0 }\\par "
        "1 (edificio) house; {\\cf2 vive en una casa grande} {\\cf3 she lives in a big house}\\par "
        "2 (hogar) home; {\\cf2 estar en casa} {\\cf3 to be at home}\\par "
        "3 (empresa) firm, company; {\\cf2 casa matriz} {\\cf3 head office}\\par "
        "\\par \\b casa de campo\\b0  country house\\par "
        "\\b casa de hu\\'e9spedes\\b0  guesthouse\\par ";
    window.txtDefinition()->SetRtf(RtfPrologue(window) + body + RtfEpilogue(window));
    window.txtAlternatives()->SetRtf(RtfPrologue(window) +
                                     "casa\\par casado\\par casamiento\\par casar\\par casero\\par "
                                     "caseta\\par casita\\par " +
                                     RtfEpilogue(window));
    // The main menu shows the interface language; it is drawn over the window where it opens.
    ImageButton *menuButton = window.imgButton(5);
    // The popup is its own window and window.grab() does not include it, so it is drawn into the
    // picture below.
    window.mnuMenu()->popup(menuButton->mapToGlobal(QPoint(0, menuButton->height())));
    QTest::qWait(150);
    QImage picture = window.grab().toImage();
    {
      // The painter is scoped so that it finishes with the picture before the picture is saved.
      QPainter painter(&picture);
      // The menu's global position, taken into window coordinates, is where its picture is drawn.
      const QPoint at = window.mapFromGlobal(window.mnuMenu()->pos());
      painter.drawPixmap(at, window.mnuMenu()->grab());
    }
    window.mnuMenu()->hide();
    QVERIFY(!picture.isNull());
    const QString file = folder + QStringLiteral("/vocalink-main-%1.png").arg(code);
    QVERIFY(picture.save(file));
    QVERIFY(QFileInfo(file).size() > 1000);
  }

  // An offline lookup in WordNet (Debian's dict-wn), with its cross-references as links.
  void offlineLookup() {
    if (!QFile::exists(QStringLiteral("/usr/share/dictd/wn.index")))
      QSKIP("WordNet (Debian's dict-wn) is not installed");
    LangOffset = 1000;
    QTemporaryDir temporary;
    QString folder = qEnvironmentVariable("VOCALINK_SCREENSHOT_DIR");
    if (folder.isEmpty())
      folder = temporary.path();
    frmMain window(ShippedCatalogue());
    RecordingSink sink;
    DictionaryLookup dictionaries(WinetConfig{}, DictdLocator({}, "", ""));
    window.Session().SetRequestSink(&sink);
    window.SetDictionaryLookup(&dictionaries);
    // Indices count from zero within the pair's list.
    window.Load({"EN", "EN", 6, false}); // ENEN7, WordNet
    window.resize(780, 430);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.cboWord()->setEditText(QStringLiteral("dog"));
    window.SearchWord();
    QTRY_VERIFY(window.txtDefinition()->toPlainText().contains(QStringLiteral("domestic dog")));
    // No request reached the sink, so the definition came from the local files.
    QVERIFY(sink.calls.empty());
    QTest::qWait(50);
    const QString file = folder + QStringLiteral("/vocalink-offline-en.png");
    QVERIFY(window.grab().save(file));
  }

  void quickSwitch() {
    LangOffset = 1000;
    QTemporaryDir temporary;
    QString folder = qEnvironmentVariable("VOCALINK_SCREENSHOT_DIR");
    if (folder.isEmpty())
      folder = temporary.path();
    frmQuickSwitch dialog(ShippedCatalogue());
    dialog.CodeDict = QStringLiteral("011");
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Waits until the dialog has filled its list before grabbing.
    QTRY_VERIFY(dialog.lstDictionaries()->count() > 0);
    QTest::qWait(50);
    const QString file = folder + QStringLiteral("/vocalink-quickswitch-en.png");
    QVERIFY(dialog.grab().save(file));
  }
};

QTEST_MAIN(tst_Screenshots)
#include "tst_Screenshots.moc"
