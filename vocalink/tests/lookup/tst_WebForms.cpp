// The forms step of a web dictionary in the main window, over the real HTTP client and a
// local server: a page that says "not found" has the word's first dictionary form asked
// once; its definition says which form it shows, and the other forms head the alternatives,
// beside the page's own links or words, which still work.
#include <QComboBox>
#include <QFile>
#include <QTest>

#include "FixtureProxy.h"
#include "LookupTestSupport.h"
#include "catalogue/Catalogue.h"
#include "forms/WordForms.h"
#include "http/clsWinet.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/LookupClients.h"
#include "lookup/frmMain.h"
#include "resources/EmbeddedResources.h"
#include "settings/LangStrings.h"
#include "settings/StringTable.h"
#include "ui/RichTextPane.h"

namespace {

// Two English-Catalan dictionaries of one site layout: ENCA1 lists related words as links,
// ENCA2 as words of plain text.
const CatalogueData &formsCatalogue() {
  static const std::string text = R"([group Layout]
RegExpWordNotFound = "There is no entry for this word"
RegExpFind = "Entry:([\d\D]*)End of entry"

[ENCA1]
WebPage = "links.example/define?w="
Title = "Links"
Apply = Layout
HRef = "define\?w="

[ENCA2]
WebPage = "words.example/define?w="
Title = "Words"
Apply = Layout
RegExpFindAlt = "See also:([^.]*)\."
)";
  static const CatalogueLoad load =
      BuildCatalogue(ShippedStringTable(), ShippedCatalogueText(), &text, "catalogue.ini");
  return load.Catalogue;
}

} // namespace

class tst_WebForms final : public QObject {
  Q_OBJECT

  struct Window {
    explicit Window(int dictionary)
        : forms(WordFormsFolders::standard({})),
          clients(server.clientConfig(), DictionaryLookup::ProgramLocator()),
          main(formsCatalogue()) {
      clients.Serve(main.Session(), &main);
      main.SetMessageHandler([](const QString &) {});
      main.Session().SetWordForms(&forms);
      main.Load({"EN", "CA", dictionary, false});
      main.show();
    }
    // Waits until requests have been made and the lookup has ended.
    bool settled(qsizetype requests) {
      return QTest::qWaitFor(
                 [&] { return server.requests.size() >= requests && !main.Session().Busy(); },
                 8000) &&
             (QTest::qWait(150), server.requests.size() == requests);
    }
    QStringList alternatives() const {
      return main.txtAlternatives()->Text().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    QByteArrayList urls() const { return server.urls(); }

    WordForms forms;
    FixtureProxy server;
    LookupClients clients;
    frmMain main;
  };

private slots:
  void initTestCase() {
    LangOffset = 1000;
    if (!QFile::exists(QStringLiteral("/usr/share/wordnet/noun.exc")))
      QSKIP("WordNet's exception lists (Debian's wordnet-base) are not installed");
    // "leaves" is "leaf" and "leave" in WordNet's exception lists, in that order.
    WordForms forms(WordFormsFolders::standard({}));
    QStringList got;
    for (const WordForm &form : forms.candidates("leaves", "EN"))
      got << QString::fromStdString(form.text);
    QVERIFY2(got.size() >= 3 && got.at(1) == QLatin1String("leaf") &&
                 got.at(2) == QLatin1String("leave"),
             qPrintable(got.join(QLatin1Char(' '))));
  }

  void formsComeBeforeThePagesLinks() {
    Window w(0);
    w.server.route("links.example/define?w=leaves", {QStringLiteral("forms-notfound.html")});
    w.server.route("links.example/define?w=leaf", {QStringLiteral("forms-leaf-links.html")});
    w.server.route("links.example/define?w=leave", {QStringLiteral("forms-leave.html")});
    w.server.route("links.example/define?w=leafy", {QStringLiteral("forms-leafy.html")});
    w.main.cboWord()->setEditText(QStringLiteral("leaves"));
    w.main.SearchWord();
    QVERIFY(w.settled(2));
    QCOMPARE(w.urls(),
             QByteArrayList({"links.example/define?w=leaves", "links.example/define?w=leaf"}));
    const QString definition = w.main.txtDefinition()->Text();
    QVERIFY2(definition.startsWith(QStringLiteral("leaves \u2192 leaf\n")), qPrintable(definition));
    QVERIFY(definition.contains(QStringLiteral("the flat green part of a plant")));
    // "leave" first, then the page's two links; each line follows its own link.
    const QStringList lines = w.alternatives();
    QVERIFY2(lines.size() >= 3 && lines.first() == QLatin1String("leave"),
             qPrintable(lines.join(QLatin1Char('|'))));
    QCOMPARE(lines.mid(lines.size() - 2), QStringList({"leafy", "leaflet"}));
    QVERIFY(w.main.Session().AlternativesAreLinks());

    const qsizetype leafy = lines.indexOf(QStringLiteral("leafy")) + 1;
    w.main.Session().FollowAlternative(int(leafy));
    QVERIFY(w.settled(3));
    QCOMPARE(w.urls().last(), QByteArray("links.example/define?w=leafy"));
    QVERIFY(w.main.txtDefinition()->Text().contains(QStringLiteral("having many leaves")));
    // A page without links of its own keeps those of the page it was reached from; the forms
    // of "leaves" belong to that lookup and are not put in their place.
    QCOMPARE(w.alternatives(), lines);
    QVERIFY(w.main.Session().AlternativesAreLinks());

    // Back to the form listed first: it is looked up in this dictionary, as a word.
    w.main.cboWord()->setEditText(QStringLiteral("leaves"));
    w.main.SearchWord();
    QVERIFY(w.settled(5));
    w.main.Session().FollowAlternative(1);
    QVERIFY(w.settled(6));
    QCOMPARE(w.urls().last(), QByteArray("links.example/define?w=leave"));
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("leave"));
    QCOMPARE(w.main.CurrentDictionary()->Key, std::string("ENCA1"));
  }

  void formsComeBeforeThePagesWords() {
    Window w(1);
    w.server.route("words.example/define?w=leaves", {QStringLiteral("forms-notfound.html")});
    w.server.route("words.example/define?w=leaf", {QStringLiteral("forms-leaf-words.html")});
    w.main.cboWord()->setEditText(QStringLiteral("leaves"));
    w.main.SearchWord();
    QVERIFY(w.settled(2));
    QVERIFY2(w.main.txtDefinition()->Text().startsWith(QStringLiteral("leaves \u2192 leaf\n")),
             qPrintable(w.main.txtDefinition()->Text()));
    const QString pane = w.main.txtAlternatives()->Text();
    QVERIFY2(pane.startsWith(QStringLiteral("leave\n")) &&
                 pane.contains(QStringLiteral("foliage frond")),
             qPrintable(pane));
    QVERIFY(!w.main.Session().AlternativesAreLinks());
  }

  // With the step turned off the page's "not found" is the end: one request, no forms.
  void stepTurnedOffAsksOnce() {
    Window w(1);
    w.main.Session().SetFormsStep(false);
    w.server.route("words.example/define?w=leaves", {QStringLiteral("forms-notfound.html")});
    w.main.cboWord()->setEditText(QStringLiteral("leaves"));
    w.main.SearchWord();
    QVERIFY(w.settled(1));
    QVERIFY(!w.main.txtDefinition()->Text().contains(QStringLiteral("\u2192")));
    QCOMPARE(w.main.txtAlternatives()->Text().trimmed(), QString());
  }
};

QTEST_MAIN(tst_WebForms)
#include "tst_WebForms.moc"
