#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include "LookupTestSupport.h"
#include "MiniDictd.h"
#include "common/Cp1252Qt.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/ImageButton.h"
#include "lookup/ResultPanes.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

// The window with the shipped catalogue's offline records, read from a small "wn" of the
// test's own (found before the system's) so the texts are known: the entry with its
// cross-references as links, the suggestions, and the offline dictionaries offered after a
// web lookup fails.
class tst_OfflineLookup final : public QObject {
  Q_OBJECT

  QTemporaryDir m_folder;

  // ENEN7 is WordNet: the seventh English-English dictionary.
  static constexpr int WordNetIndex = 6;

  struct Window {
    explicit Window(const QString &folder, const CatalogueData &catalogue = ShippedCatalogue(),
                    int dictionaryIndex = WordNetIndex)
        : dictionaries(WinetConfig{}, DictdLocator({folder.toStdString()}, "", "")),
          window(catalogue) {
      window.Session().SetRequestSink(&sink);
      window.SetDictionaryLookup(&dictionaries);
      window.Load({"EN", "EN", dictionaryIndex, false});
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

  // Double-clicks (or clicks) the pane at the first occurrence of text.
  static void doubleClickOn(RichTextPane *pane, const QString &text, bool once = false) {
    const int at = pane->toPlainText().indexOf(text);
    QVERIFY2(at >= 0, qPrintable(text));
    QTextCursor cursor(pane->document());
    cursor.setPosition(at + 1);
    const QPoint point = pane->cursorRect(cursor).center();
    if (once)
      QTest::mouseClick(pane->viewport(), Qt::LeftButton, {}, point);
    else
      QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, point);
  }

  // Whether the first occurrence of text is shown in a font of fixed pitch.
  static bool fixedPitchAt(RichTextPane *pane, const QString &text) {
    const int at = pane->toPlainText().indexOf(text);
    if (at < 0)
      return false;
    QTextCursor cursor(pane->document());
    cursor.setPosition(at + 1);
    return QFontInfo(cursor.charFormat().font()).fixedPitch();
  }

private slots:
  void initTestCase() {
    LangOffset = 1000;
    QVERIFY(m_folder.isValid());
    MiniDictd::Write(m_folder.path().toStdString(), "wn", "WordNet (test)",
                     {{"house", "house\n    n 1: a dwelling; a {domestic animal} lives in a "
                                "{home}\n"},
                      {"home", "home\n    n 1: where one lives\n"},
                      {"domestic animal", "domestic animal\n    n 1: a tame animal\n"},
                      {"housing", "housing\n    n 1: houses\n"},
                      {"houseboat", "houseboat\n    n 1: a boat to live in\n"}},
                     "https://wordnet.example/");
  }

  void showsTheEntryAndItsSuggestions() {
    Window w(m_folder.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    QCOMPARE(w.window.CurrentDictionary()->Key, std::string("ENEN7"));
    w.lookUp(QStringLiteral("house"));
    QTRY_VERIFY(w.definition().contains(QStringLiteral("a dwelling")));
    QVERIFY(w.definition().startsWith(
        QStringLiteral("WordNet (test)\nhouse\n    n 1: a dwelling; a domestic animal lives in a "
                       "home")));
    QCOMPARE(w.alternatives(), QStringLiteral("houseboat"));
    QVERIFY(w.sink.calls.empty());
    // The entry keeps its aligned lines: a font of fixed pitch.
    QVERIFY(fixedPitchAt(w.window.txtDefinition(), QStringLiteral("n 1: a dwelling")));

    // A double-click on a cross-reference looks the whole reference up.
    doubleClickOn(w.window.txtDefinition(), QStringLiteral("animal lives"));
    QTRY_COMPARE(w.window.cboWord()->currentText(), QStringLiteral("domestic animal"));
    QTRY_VERIFY(w.definition().contains(QStringLiteral("a tame animal")));

    // A suggestion is a link to its word.
    w.lookUp(QStringLiteral("hous"));
    QTRY_VERIFY(w.definition().contains(cp1252::toQString(LoadLangString(562)))); // not found
    QVERIFY(!fixedPitchAt(w.window.txtDefinition(), cp1252::toQString(LoadLangString(562))));
    QVERIFY(w.window.AlternativesAreLinks());
    QVERIFY(w.alternatives().split(QLatin1Char('\n')).contains(QStringLiteral("housing")));
    doubleClickOn(w.window.txtAlternatives(), QStringLiteral("housing"));
    QTRY_VERIFY(w.definition().contains(QStringLiteral("n 1: houses")));
    QCOMPARE(w.window.cboWord()->currentText(), QStringLiteral("housing"));
  }

  // Copying a new dictionary over the one in use truncates it first: the
  // window's next lookup in it says the file is cut short, and the window
  // goes on with the words the file still holds.
  void aDictionaryCutShortWhileTheWindowRunsGivesAnError() {
    QTemporaryDir own;
    QVERIFY(own.isValid());
    std::vector<std::pair<std::string, std::string>> entries;
    for (int i = 0; i < 5000; ++i) {
      const std::string word = "word" + std::to_string(10000 + i);
      entries.push_back({word, word + "\n    n 1: entry " + std::to_string(i) +
                                   " of a dictionary that spans many pages\n"});
    }
    MiniDictd::Write(own.path().toStdString(), "wn", "WordNet (big)", entries);
    Window w(own.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.lookUp(QStringLiteral("word14999"));
    QTRY_VERIFY(w.definition().contains(QStringLiteral("entry 4999 of")));

    QVERIFY(QFile::resize(own.filePath(QStringLiteral("wn.dict")), 4096));
    w.lookUp(QStringLiteral("word14998"));
    QTRY_VERIFY2(w.definition().contains(QStringLiteral("cannot be read")) &&
                     w.definition().contains(QStringLiteral("wn.dict")),
                 qPrintable(w.definition()));
    QVERIFY(w.window.isVisible());
    w.lookUp(QStringLiteral("word10001"));
    QTRY_VERIFY(w.definition().contains(QStringLiteral("entry 1 of")));
  }

  // The offer is a link: one click follows it, and so does a double-click.
  void failedWebLookupOffersTheOfflineDictionary_data() {
    QTest::addColumn<bool>("once");
    QTest::newRow("one click") << true;
    QTest::newRow("double-click") << false;
  }
  void failedWebLookupOffersTheOfflineDictionary() {
    QFETCH(bool, once);
    Window w(m_folder.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.window.cboDictionary()->setCurrentIndex(0); // ENEN1, on the web
    w.lookUp(QStringLiteral("house"));
    QCOMPARE(w.sink.calls.size(), std::size_t(1));
    w.window.ConnectionError(QStringLiteral("Host not found"));
    QVERIFY(w.definition().contains(cp1252::toQString(LoadLangString(563))));
    // Only the installed one: GCIDE (ENEN8) is not in the test's folder or, here, the system's
    // unless it happens to be installed.
    QVERIFY(w.alternatives()
                .split(QLatin1Char('\n'))
                .contains(QStringLiteral("Look it up in WordNet")));
    QVERIFY(w.window.AlternativesAreLinks());
    doubleClickOn(w.window.txtAlternatives(), QStringLiteral("WordNet"), once);
    QTRY_VERIFY(w.definition().contains(QStringLiteral("a dwelling")));
    QCOMPARE(w.window.CurrentDictionary()->Key, std::string("ENEN7"));
    QCOMPARE(w.window.cboWord()->currentText(), QStringLiteral("house"));
    QCOMPARE(w.sink.calls.size(), std::size_t(1));
  }

  // A DICT server that cannot be reached offers the pair's installed offline dictionaries, as a
  // web dictionary does.
  void failedDictServerLookupOffersTheOfflineDictionary() {
    QTcpServer gone;
    QVERIFY(gone.listen(QHostAddress::LocalHost));
    const quint16 port = gone.serverPort();
    gone.close();
    clsWebPageOptions server;
    server.Key = "ENEN1";
    server.Title = "Local server";
    server.WebPage = "dict://127.0.0.1:" + std::to_string(port) + "/wn";
    clsWebPageOptions offline;
    offline.Key = "ENEN2";
    offline.Title = "WordNet";
    offline.WebPage = "dictd:wn";
    const CatalogueData catalogue = MakeCatalogue({{"English", "EN"}}, {server, offline});
    Window w(m_folder.path(), catalogue, 0);
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));
    w.lookUp(QStringLiteral("house"));
    QTRY_VERIFY(w.definition().contains(cp1252::toQString(LoadLangString(563))));
    QTRY_VERIFY2(w.alternatives().contains(QStringLiteral("Look it up in WordNet")),
                 qPrintable(w.alternatives()));
    doubleClickOn(w.window.txtAlternatives(), QStringLiteral("WordNet"), true);
    QTRY_VERIFY(w.definition().contains(QStringLiteral("a dwelling")));
    QCOMPARE(w.window.CurrentDictionary()->Key, std::string("ENEN2"));
    QVERIFY(w.sink.calls.empty());
  }

  // Every result sets both panes: a result without alternatives leaves none of the earlier
  // word's in the side pane, where a double-click would look up one of their words.
  void aResultWithoutAlternativesEmptiesTheSidePane() {
    QTemporaryDir own;
    QVERIFY(own.isValid());
    MiniDictd::Write(own.path().toStdString(), "wn", "WordNet (test)",
                     {{"house", "house\n    n 1: a dwelling\n"},
                      {"home", "home\n    n 1: where one lives\n"},
                      {"housing", "housing\n    n 1: houses\n"}});
    Window w(own.path());
    QVERIFY(QTest::qWaitForWindowExposed(&w.window));

    // Suggestions, then a word found with none of its own.
    w.lookUp(QStringLiteral("hous"));
    QTRY_VERIFY(w.alternatives().contains(QStringLiteral("housing")));
    w.lookUp(QStringLiteral("home"));
    QTRY_VERIFY(w.definition().contains(QStringLiteral("where one lives")));
    QCOMPARE(w.alternatives(), QString());
    QVERIFY(!w.window.AlternativesAreLinks());

    // A failed web lookup offers WordNet; its file is cut short; WordNet's lookup then fails
    // too, and the offer goes with the earlier result.
    w.window.cboDictionary()->setCurrentIndex(0); // ENEN1, on the web
    w.lookUp(QStringLiteral("house"));
    w.window.ConnectionError(QStringLiteral("Host not found"));
    QVERIFY(w.alternatives().contains(QStringLiteral("Look it up in WordNet")));
    QVERIFY(QFile::resize(own.filePath(QStringLiteral("wn.dict")), 10));
    w.window.cboDictionary()->setCurrentIndex(WordNetIndex);
    w.lookUp(QStringLiteral("house"));
    QTRY_VERIFY2(w.definition().contains(QStringLiteral("cannot be read")),
                 qPrintable(w.definition()));
    QCOMPARE(w.alternatives(), QString());
    QVERIFY(!w.window.AlternativesAreLinks());
    QCOMPARE(w.window.cboWord()->currentText(), QStringLiteral("house"));
  }

  // The site button opens the address the dictionary's files name; a DICT server has none.
  void siteButtonOpensTheDictionarysOwnAddress() {
    Window w(m_folder.path());
    QStringList opened;
    w.window.SetUrlOpener([&opened](const QString &url) { opened << url; });
    QTest::mouseClick(w.window.imgButton(2), Qt::LeftButton);
    w.window.cboDictionary()->setCurrentIndex(8); // ENEN9, dict.org
    QTest::mouseClick(w.window.imgButton(2), Qt::LeftButton);
    QCOMPARE(opened, QStringList{QStringLiteral("https://wordnet.example/")});
  }

  // A dictionary whose files are not here names the package that installs them.
  void missingDictionaryNamesItsPackage() {
    QTemporaryDir empty;
    DictionaryLookup dictionaries(WinetConfig{},
                                  DictdLocator({empty.path().toStdString()}, "", ""));
    clsWebPageOptions record;
    record.Key = "ENEN9";
    record.Title = "Nowhere";
    record.WebPage = "dictd:vocalink-test-missing";
    record.Package = "dict-vocalink-test-missing";
    std::string message;
    connect(&dictionaries, &DictionaryLookup::DictionaryUnavailable, this,
            [&message](const std::string &text) { message = text; });
    dictionaries.Start(record, "house");
    QVERIFY(message.empty()); // never before Start returns
    QTRY_VERIFY(!message.empty());
    QVERIFY2(message.find("sudo apt install dict-vocalink-test-missing") != std::string::npos,
             message.c_str());
  }
};

QTEST_MAIN(tst_OfflineLookup)
#include "tst_OfflineLookup.moc"
