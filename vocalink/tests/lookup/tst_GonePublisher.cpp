/*
 * Each test builds a Window: a DictionaryLookup whose locator searches the temporary folder, and a
 * frmMain on the shipped catalogue. The window sends its web requests to a RecordingSink, so
 * nothing goes to the network and every request can be counted. The folder is filled once, in
 * initTestCase, with a small dictd dictionary before any Window exists. A test types a word, reads
 * both panes, and may double-click an offer to follow it.
 */
#include <QComboBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTextCursor>

#include "LookupTestSupport.h"
#include "MiniDictd.h"
#include "catalogue/DictionaryCatalogue.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupCommands.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

// A dictionary whose publisher is gone, in the shipped catalogue: no request is made, the
// definition pane says why, and the alternatives pane offers the pair's dictionaries that
// still answer (the installed offline one first), each of which looks the word up there.
class tst_GonePublisher final : public QObject {
  Q_OBJECT

  QTemporaryDir m_folder;

  // English-Spanish: Vox, WordReference, Richmond, Cambridge, Espasa Calpe, FreeDict.
  static constexpr int EspasaIndex = 4;

  // Members are built in declaration order, so sink and dictionaries exist before the constructor
  // body hands their addresses to the window.
  struct Window {
    explicit Window(const QString &folder, int index)
        : dictionaries(WinetConfig{}, DictdLocator({folder.toStdString()}, "", "")),
          window(ShippedCatalogue()) {
      window.Session().SetRequestSink(&sink);
      window.SetDictionaryLookup(&dictionaries);
      // English to Spanish, opened at the given position in the pair's list.
      window.Load({"EN", "ES", index, false});
      window.resize(700, 400);
      window.show();
    }
    void lookUp(const QString &word) {
      window.cboWord()->setEditText(word);
      window.SearchWord();
    }
    QString definition() const { return window.txtDefinition()->toPlainText(); }
    QString alternatives() const { return window.txtAlternatives()->toPlainText(); }

    RecordingSink sink;
    DictionaryLookup dictionaries;
    frmMain window;
  };

  static void doubleClickOn(RichTextPane *pane, const QString &text) {
    // Uses the text's first occurrence. The cursor is set one character into it, and the double
    // click goes to the centre of that cursor's rectangle, in viewport coordinates.
    const int at = pane->toPlainText().indexOf(text);
    QVERIFY2(at >= 0, qPrintable(text));
    QTextCursor cursor(pane->document());
    cursor.setPosition(at + 1);
    const QPoint point = pane->cursorRect(cursor).center();
    QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, point);
  }

private slots:
  void initTestCase() {
    LangOffset = 1000;
    QVERIFY(m_folder.isValid());
    // The dictionary has one entry, "house", whose body holds the Spanish "casa".
    MiniDictd::Write(m_folder.path().toStdString(), "freedict-eng-spa", "FreeDict (test)",
                     {{"house", "house\n    casa\n"}});
  }

  void saysThePublisherIsGoneAndOffersThePairsOtherDictionaries() {
    Window w(m_folder.path(), EspasaIndex);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCOMPARE(w.window.CurrentDictionary()->Key, std::string("ENES5"));
    w.lookUp(QStringLiteral("house"));
    QCOMPARE(w.definition().trimmed(),
             QStringLiteral("Espasa Calpe no longer offers this lookup on the web."));
    // The gone dictionary records no request at all.
    QVERIFY(w.sink.calls.empty());
    // Vox and Richmond are gone too; the offline dictionary comes first.
    QCOMPARE(w.alternatives().trimmed().split('\n'),
             QStringList({QStringLiteral("Look it up in FreeDict"),
                          QStringLiteral("Look it up in WordReference"),
                          QStringLiteral("Look it up in Cambridge")}));
    QVERIFY(w.window.AlternativesAreLinks());

    doubleClickOn(w.window.txtAlternatives(), QStringLiteral("Look it up in WordReference"));
    // QTRY_COMPARE polls until the window has switched to WordReference.
    QTRY_COMPARE(w.window.CurrentDictionary()->Key, std::string("ENES2"));
    QCOMPARE(w.window.cboWord()->currentText(), QStringLiteral("house"));
    // Exactly one request goes out, to WordReference, for the same word.
    QCOMPARE(w.sink.calls.size(), std::size_t{1});
    QVERIFY2(w.sink.calls.front().url1.find("wordreference.com/") != std::string::npos,
             w.sink.calls.front().url1.c_str());
    QVERIFY(w.sink.calls.front().url1.ends_with("house"));
  }

  void offlineDictionaryIsLookedUpFromTheOffer() {
    Window w(m_folder.path(), EspasaIndex);
    w.lookUp(QStringLiteral("house"));
    doubleClickOn(w.window.txtAlternatives(), QStringLiteral("Look it up in FreeDict"));
    QTRY_COMPARE(w.window.CurrentDictionary()->Key, std::string("ENES6"));
    // The definition comes from the folder's dictionary, and still no request is recorded.
    QTRY_VERIFY(w.definition().contains(QStringLiteral("casa")));
    QVERIFY(w.sink.calls.empty());
  }

  // Without a window: nothing is asked, and the command says why.
  void headlessLookupAsksNothing() {
    const clsWebPageOptions *espasa = ShippedCatalogue().Dictionaries.findKey("ENES5");
    QVERIFY(espasa && espasa->Unavailable);
    // Runs the lookup without a window. The gone dictionary gives a usage error, and no request is
    // made.
    const LookupCommands::LookupResult result = LookupCommands::RunLookup(
        *espasa, QStringLiteral("house"), WinetConfig{}, {}, "Connection error");
    QCOMPARE(result.Code, LookupCommands::UsageError);
    QCOMPARE(result.Requests, 0);
    QVERIFY(QString::fromStdString(result.Definition.PlainText())
                .contains(QStringLiteral("Espasa Calpe no longer offers this lookup")));
  }
};

QTEST_MAIN(tst_GonePublisher)
#include "tst_GonePublisher.moc"
