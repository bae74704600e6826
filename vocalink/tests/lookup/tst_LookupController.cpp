/*
 * Tests for the lookup window (frmMain) against the shipped catalogue and against small catalogues
 * built by MakeCatalogue from hand-made records. Each test builds a Window, which routes searches
 * into a RecordingSink and collects messages and opened addresses in string lists, then loads and
 * shows the form. Tests drive the window through its combo boxes, image buttons, keys and mouse.
 * They check the selected pair, the selected dictionary, the combo contents and each recorded
 * request's fields. LangOffset is a global that picks the string set; initTestCase sets it to
 * 1000, and the caption test changes it and then restores it.
 */
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include "LookupTestSupport.h"
#include "common/Cp1252Qt.h"
#include "lookup/ImageButton.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

// The lookup window's controller against the shipped catalogue and against small catalogues
// made for one rule each; requests are recorded instead of sent.
class tst_LookupController final : public QObject {
  Q_OBJECT

  struct Window {
    explicit Window(const CatalogueData &catalogue, frmMain::StartSelection start = {})
        : main(catalogue) {
      main.Session().SetRequestSink(&sink);
      main.SetMessageHandler([this](const QString &m) { messages << m; });
      main.SetUrlOpener([this](const QString &u) { opened << u; });
      main.Load(start);
      main.show();
    }
    RecordingSink sink;
    QStringList messages, opened;
    // main is declared after sink and the lists, so it is built after them and destroyed before
    // them; the sink pointer and the lambdas handed to it always refer to live members.
    frmMain main;
  };

  // Copies the combo's item texts in index order, so whole lists can be compared at once.
  static QStringList items(const QComboBox *box) {
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
      out << box->itemText(i);
    return out;
  }

  // Builds a minimal record whose WebPage ends in "w=" so the word is appended; "casa" gives
  // "dict.example/q?w=casa", as the "get" row below expects.
  static clsWebPageOptions record(const std::string &key, const std::string &title) {
    clsWebPageOptions r;
    r.Key = key;
    r.Title = title;
    r.WebPage = "dict.example/q?w=";
    return r;
  }

private slots:
  // Offset 1000 selects the English strings, as the caption test shows ("Quit" at 1000), so
  // message texts can be compared in English.
  void initTestCase() { LangOffset = 1000; }

  void basqueSourceLeavesOnlySpanish() {
    Window w(ShippedCatalogue());
    QCOMPARE(w.main.CurrentPair(), std::string("ESES"));
    QCOMPARE(w.main.cboDictionary()->count(), 8);
    // Index 7 of the source combo is Euskara in the shipped catalogue, which moves the pair from
    // ESES to EUES.
    w.main.cboSource()->setCurrentIndex(7); // Euskara
    QCOMPARE(w.main.CurrentPair(), std::string("EUES"));
    const QStringList destinations = items(w.main.cboDestination());
    QCOMPARE(destinations.size(), 9);
    QCOMPARE(destinations[0], QStringLiteral("Español"));
    // Every destination after the first must carry the "* " prefix; the message argument prints
    // the offending item when the check fails.
    for (int i = 1; i < destinations.size(); ++i)
      QVERIFY2(destinations[i].startsWith(QStringLiteral("* ")), qPrintable(destinations[i]));
    QCOMPARE(destinations[1], QStringLiteral("* English"));
    QCOMPARE(w.main.cboDictionary()->currentText(), QStringLiteral("Elhuyar Hiztegia"));
    QVERIFY(w.messages.isEmpty());
  }

  void setSourceDestinationKeepsOrReplacesTheDestination() {
    // The start selection gives source, destination and a zero-based dictionary index; the fourth
    // field is left false throughout.
    Window w(ShippedCatalogue(), {"ES", "FR", 0, false});
    QCOMPARE(w.main.CurrentPair(), std::string("ESFR"));
    // An empty destination keeps the current one (FR) when the new source also reaches it.
    w.main.SetSourceDestination("EN", "");
    QCOMPARE(w.main.CurrentPair(), std::string("ENFR")); // English reaches French
    w.main.SetSourceDestination("ES", "CA");
    QCOMPARE(w.main.CurrentPair(), std::string("ESCA"));
    // From ESCA, English does not keep Catalan. The first destination English reaches is chosen
    // (ES), and the dictionary selection restarts at index 0, which is ENES1.
    w.main.SetSourceDestination("EN", "");
    QCOMPARE(w.main.CurrentPair(), std::string("ENES")); // first destination English reaches
    QCOMPARE(w.main.cboDictionary()->currentIndex(), 0);
    QCOMPARE(w.main.CurrentDictionary()->Key, std::string("ENES1"));
  }

  void historyKeepsTwentyOneWords() {
    Window w(ShippedCatalogue());
    // Twenty-two searches, each sending one request; the history is capped at 21 entries with the
    // newest at index 0, so word1 is dropped and word2 sits at index 20.
    for (int i = 1; i <= 22; ++i) {
      w.main.cboWord()->setEditText(QStringLiteral("word%1").arg(i));
      w.main.SearchWord();
    }
    QCOMPARE(w.sink.calls.size(), std::size_t(22));
    QCOMPARE(w.main.cboWord()->count(), 21);
    QCOMPARE(w.main.cboWord()->itemText(0), QStringLiteral("word22"));
    QCOMPARE(w.main.cboWord()->itemText(20), QStringLiteral("word2"));
    QCOMPARE(w.main.cboWord()->findText(QStringLiteral("word1")), -1);
    // A word already listed stays where it is.
    w.main.cboWord()->setEditText(QStringLiteral("word10"));
    w.main.SearchWord();
    QCOMPARE(w.main.cboWord()->itemText(0), QStringLiteral("word22"));
    QCOMPARE(w.main.cboWord()->count(), 21);
    // An empty or blank word does nothing.
    w.main.cboWord()->setEditText(QStringLiteral("   "));
    w.main.SearchWord();
    // Twenty-two requests from the loop plus one for the repeated word10; the blank word adds
    // none.
    QCOMPARE(w.sink.calls.size(), std::size_t(23));
  }

  // Each row picks dictionary ESEN<position> and gives the expected first and second URL, cookie
  // and post body.
  void requestShapes_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("url1");
    QTest::addColumn<QString>("url2");
    QTest::addColumn<QString>("cookie");
    QTest::addColumn<QString>("post");
    // A plain record sends one GET with the word appended and its own cookie.
    QTest::newRow("get") << 1 << "dict.example/q?w=casa"
                         << ""
                         << "c=1"
                         << "";
    QTest::newRow("post") << 2 << "dict.example/post"
                          << ""
                          << "c=1"
                          << "w=casa";
    // With a cookie page, url1 fetches that page and url2 carries the lookup; the record's cookie
    // "c=1" is not sent in that case.
    QTest::newRow("cookie page first") << 3 << "dict.example/start"
                                       << "dict.example/q?w=casa"
                                       << ""
                                       << "";
    QTest::newRow("cookie page, then post") << 4 << "dict.example/start"
                                            << "dict.example/post"
                                            << ""
                                            << "w=casa";
  }

  void requestShapes() {
    QFETCH(int, position);
    QFETCH(QString, url1);
    QFETCH(QString, url2);
    QFETCH(QString, cookie);
    QFETCH(QString, post);
    std::vector<clsWebPageOptions> records;
    // Records 2 and 4 post "w=" to a separate address, records 3 and 4 have a cookie page, so the
    // four records cover every combination.
    for (int i = 1; i <= 4; ++i) {
      clsWebPageOptions r = record("ESEN" + std::to_string(i), "D" + std::to_string(i));
      r.Cookie = "c=1";
      r.Referer = "ref.example/";
      if (i == 2 || i == 4) {
        r.WebPage = "dict.example/post";
        r.Post = "w=";
      }
      if (i >= 3)
        r.WebPageCookie = "dict.example/start";
      records.push_back(r);
    }
    const CatalogueData data = MakeCatalogue({{"Español", "ES"}, {"English", "EN"}}, records);
    // position is one-based in the data and zero-based in the start selection.
    Window w(data, {"ES", "EN", position - 1, false});
    QCOMPARE(w.main.CurrentDictionary()->Key, "ESEN" + std::to_string(position));
    w.main.cboWord()->setEditText(QStringLiteral("casa"));
    w.main.SearchWord();
    QCOMPARE(w.sink.calls.size(), std::size_t(1));
    const RecordedRequest &r = w.sink.calls[0];
    QCOMPARE(QString::fromStdString(r.url1), url1);
    QCOMPARE(QString::fromStdString(r.url2), url2);
    // No row sets sendCookie; the cookie string and referer are still carried on the request.
    QCOMPARE(r.sendCookie, false);
    QCOMPARE(QString::fromStdString(r.cookie), cookie);
    QCOMPARE(QString::fromStdString(r.post), post);
    QCOMPARE(r.referer, std::string("ref.example/"));
  }

  // LowerCase lowers the word for the request and the edit text, but the history keeps the word as
  // typed.
  void lowerCaseDictionaryKeepsTheTypedWordInTheHistory() {
    clsWebPageOptions r = record("ESES1", "Lower");
    r.LowerCase = true;
    const CatalogueData data = MakeCatalogue({{"Español", "ES"}}, {r});
    Window w(data);
    w.main.cboWord()->setEditText(QStringLiteral("Niño"));
    w.main.SearchWord();
    // The lowered "niño" is percent-encoded in the single-byte code page, so ñ becomes one escaped
    // byte, not a UTF-8 pair.
    QCOMPARE(w.sink.calls.at(0).url1, std::string("dict.example/q?w=ni%F1o"));
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("niño"));
    QCOMPARE(w.main.cboWord()->itemText(0), QStringLiteral("Niño"));
  }

  void progressAndConnectionErrors() {
    Window w(ShippedCatalogue());
    // Progress replaces the definition text with the percentage, and a status text gets "..."
    // appended.
    w.main.UpdateProgress(40);
    QCOMPARE(w.main.txtDefinition()->Text(), QStringLiteral("40%"));
    w.main.StatusChange(QStringLiteral("Receiving response"));
    QCOMPARE(w.main.txtDefinition()->Text(), QStringLiteral("Receiving response..."));

    const QString message = cp1252::toQString(LoadLangString(563));
    QCOMPARE(message, QStringLiteral("Connection error. The dictionary is not accessible"));
    // The empty description gives the bare message. The other one checks that braces and a
    // backslash reach the rich text literally, inside ": '" and "'".
    for (const QString &desc : {QString(), QStringLiteral("Host {x} not found \\ here")}) {
      w.main.ConnectionError(desc);
      const QString expected =
          desc.isEmpty() ? message : message + QStringLiteral(": '") + desc + QStringLiteral("'");
      const Rtf::Document content = w.main.txtDefinition()->RichContent();
      bool found = false;
      // The message must appear as a single run, trimmed, in bold red; value_or(0) makes a run
      // with no colour fail the comparison.
      for (const Rtf::Paragraph &p : content.Paragraphs)
        for (const Rtf::Run &run : p.Runs)
          if (QString::fromUtf8(run.Text).trimmed() == expected) {
            found = true;
            QVERIFY(run.Format.Bold);
            QCOMPARE(run.Format.Colour.value_or(0), 0xFF0000u);
          }
      QVERIFY2(found, qPrintable(w.main.txtDefinition()->Text()));
    }
  }

  void keysTheWindowSeesFirst() {
    Window w(ShippedCatalogue(), {"ES", "EN", 0, false});
    // ES-EN in the shipped catalogue lists six dictionaries, so Ctrl+7 names no index and leaves
    // the selection at 0.
    QCOMPARE(w.main.cboDictionary()->count(), 6); // five on the web, one offline
    QTest::keyClick(w.main.cboWord(), Qt::Key_7, Qt::ControlModifier);
    QCOMPARE(w.main.cboDictionary()->currentIndex(), 0);
    // Ctrl+digit selects the zero-based index of that digit: Ctrl+2 gives index 2 (ESEN3), Ctrl+1
    // gives index 1 (ESEN2).
    QTest::keyClick(w.main.cboWord(), Qt::Key_2, Qt::ControlModifier);
    QCOMPARE(w.main.cboDictionary()->currentIndex(), 2);
    QCOMPARE(w.main.CurrentDictionary()->Key, std::string("ESEN3"));
    // (ESEN3 has no lookup address; the second dictionary has one.)
    QTest::keyClick(w.main.cboWord(), Qt::Key_1, Qt::ControlModifier);
    QCOMPARE(w.main.CurrentDictionary()->Key, std::string("ESEN2"));

    w.main.cboWord()->setEditText(QStringLiteral("casa"));
    // Return on the dictionary combo searches the word in the word box, giving one request
    // containing "casa".
    QTest::keyClick(w.main.cboDictionary(), Qt::Key_Return);
    QCOMPARE(w.sink.calls.size(), std::size_t(1));
    QVERIFY(w.sink.calls[0].url1.find("casa") != std::string::npos);

    // Ctrl+Shift+Z leaves the word alone, while Ctrl+Z, even with focus on the source combo,
    // clears the word box.
    QTest::keyClick(w.main.cboWord(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("casa"));
    QTest::keyClick(w.main.cboSource(), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(w.main.cboWord()->currentText(), QString());
  }

  void switchDirectionKeepsTheDictionaryIndex() {
    Window w(ShippedCatalogue(), {"ES", "EN", 2, false});
    QCOMPARE(w.main.CurrentDictionary()->Key, std::string("ESEN3"));
    // Button 4 swaps source and destination; the dictionary index (2) carries over, so ESEN3
    // becomes ENES3.
    QTest::mouseClick(w.main.imgButton(4), Qt::LeftButton);
    QCOMPARE(w.main.CurrentPair(), std::string("ENES"));
    QCOMPARE(w.main.cboDictionary()->currentIndex(), 2);
    QCOMPARE(w.main.CurrentDictionary()->Key, std::string("ENES3"));
    // Spanish-German has two dictionaries: its first stays selected.
    Window v(ShippedCatalogue(), {"ES", "EN", 4, false});
    v.main.SetSourceDestination("DE", "ES");
    v.main.cboDictionary()->setCurrentIndex(1);
    v.main.SetSourceDestination("ES", "EN");
    v.main.cboDictionary()->setCurrentIndex(4);
    // The swap keeps index 4 from ES-EN, not the index 1 chosen while the window showed DE-ES.
    QTest::mouseClick(v.main.imgButton(4), Qt::LeftButton);
    QCOMPARE(v.main.CurrentPair(), std::string("ENES"));
    QCOMPARE(v.main.cboDictionary()->currentIndex(), 4);
  }

  void buttonLooks() {
    Window w(ShippedCatalogue());
    // States seen here: 0 normal, 1 pressed, 2 under the pointer, 3 latched; button 3 starts
    // latched because the word list is showing.
    QCOMPARE(w.main.ButtonState(1), 0);
    QCOMPARE(w.main.ButtonState(3), 3); // latched while the word list shows
    QCOMPARE(w.main.imgButton(3)->Look(), 1);
    // Pressed, released outside: it stays pressed.
    QTest::mousePress(w.main.imgButton(1), Qt::LeftButton);
    QCOMPARE(w.main.ButtonState(1), 1);
    // The release point (-10, -10) lies outside the button, so no click happens and the pressed
    // state remains.
    QTest::mouseRelease(w.main.imgButton(1), Qt::LeftButton, {}, QPoint(-10, -10));
    QCOMPARE(w.main.ButtonState(1), 1);
    // Hover over button 2: others not latched go back to normal, the latched one stays.
    QMouseEvent move(QEvent::MouseMove, QPointF(5, 5),
                     w.main.imgButton(2)->mapToGlobal(QPointF(5, 5)), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(w.main.imgButton(2), &move);
    QCOMPARE(w.main.ButtonState(2), 2);
    QCOMPARE(w.main.ButtonState(1), 1); // pressed leaves only through hover
    QCOMPARE(w.main.ButtonState(3), 3);
    // Once the pointer has left the buttons, the timer gives them back their normal look.
    QCursor::setPos(QCursor::pos() + QPoint(300, 300));
    QTRY_COMPARE(w.main.ButtonState(1), 0);
    QCOMPARE(w.main.ButtonState(2), 0);
    QCOMPARE(w.main.ButtonState(3), 3);
    // The word list button hides the pane and unlatches, and shows it again.
    QTest::mouseClick(w.main.imgButton(3), Qt::LeftButton);
    QVERIFY(w.main.txtAlternatives()->isHidden());
    QCOMPARE(w.main.ButtonState(3), 2);
    QTest::mouseClick(w.main.imgButton(3), Qt::LeftButton);
    QVERIFY(!w.main.txtAlternatives()->isHidden());
    QCOMPARE(w.main.ButtonState(3), 3);
  }

  void openSiteOpensTheHost() {
    clsWebPageOptions a = record("ESES1", "A");
    a.WebPage = "www.dict.example/cgi/find?x=1&w=";
    clsWebPageOptions b = record("ESES2", "B");
    b.WebPage = "https://secure.example/search?q=";
    const CatalogueData data = MakeCatalogue({{"Español", "ES"}}, {a, b});
    Window w(data);
    QTest::mouseClick(w.main.imgButton(2), Qt::LeftButton);
    w.main.cboDictionary()->setCurrentIndex(1);
    QTest::mouseClick(w.main.imgButton(2), Qt::LeftButton);
    QCOMPARE(w.opened, (QStringList{QStringLiteral("http://www.dict.example/"),
                                    QStringLiteral("https://secure.example/")}));
  }

  void captionsAndMenuSpeakTheLanguage() {
    struct Case {
      int offset;
      QString quit, lookUp, edit;
    } const cases[] = {{0, "Salir", "Buscar en el diccionario", "Editar"},
                       {1000, "Quit", "Look Up", "Edit"},
                       {2000, "Sortir", "Buscar al diccionari", "Editar"}};
    for (const Case &c : cases) {
      LangOffset = c.offset;
      Window w(ShippedCatalogue());
      // Item 0 of the main menu is Quit with Ctrl+Q, item 2 is Edit; button 1's tooltip is the
      // look-up caption.
      const QList<QAction *> items = w.main.mnuMenu()->actions();
      QCOMPARE(items.at(0)->text(), c.quit);
      QCOMPARE(items.at(0)->shortcut(), QKeySequence(QStringLiteral("Ctrl+Q")));
      QCOMPARE(items.at(2)->text(), c.edit);
      QCOMPARE(w.main.imgButton(1)->toolTip(), c.lookUp);
    }
    // Restores the English strings the other tests compare against.
    LangOffset = 1000;
  }

  void altAloneOpensTheMainMenu() {
    Window w(ShippedCatalogue());
    bool opened = false;
    // The check runs from the event loop 50 ms later: it records whether the active popup is the
    // main menu, then closes it.
    QTimer::singleShot(50, [&] {
      opened = QApplication::activePopupWidget() == w.main.mnuMenu();
      w.main.mnuMenu()->close();
    });
    QTest::keyPress(w.main.cboWord(), Qt::Key_Alt, Qt::AltModifier);
    QTest::keyRelease(w.main.cboWord(), Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(opened);
    QCOMPARE(w.main.ButtonState(5), 0); // back from the pressed look
    // Alt used with another key is not "Alt alone".
    QTest::keyPress(w.main.cboWord(), Qt::Key_Alt, Qt::AltModifier);
    // Any key pressed while Alt is held cancels the Alt-alone gesture, so the menu must stay
    // closed.
    QTest::keyClick(w.main.cboWord(), Qt::Key_Tab, Qt::AltModifier);
    QTest::keyRelease(w.main.cboWord(), Qt::Key_Alt, Qt::NoModifier);
    QVERIFY(!w.main.mnuMenu()->isVisible());
  }

  void separatorDragResizesThePanes() {
    Window w(ShippedCatalogue());
    // A fixed size, then a short wait so the layout settles before the widths are read.
    w.main.resize(800, 400);
    QTest::qWait(20);
    QLabel *separator = w.main.lblSeparator();
    const int definitionWidth = w.main.txtDefinition()->width();
    const int alternativesWidth = w.main.txtAlternatives()->width();
    QTest::mousePress(separator, Qt::LeftButton, {}, QPoint(2, 50));
    QCOMPARE(separator->palette().color(QPalette::Window), QColor(Qt::black));
    // Moving from x=2 to x=-48 drags the separator 50 pixels left; it turns black while held and
    // loses the black on release.
    QMouseEvent move(QEvent::MouseMove, QPointF(-48, 50), separator->mapToGlobal(QPointF(-48, 50)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(separator, &move);
    QTest::mouseRelease(separator, Qt::LeftButton, {}, QPoint(-48, 50));
    // The definition pane shrinks by exactly the drag distance and the word list grows by it,
    // starting at the separator's right edge.
    QCOMPARE(w.main.txtDefinition()->width(), definitionWidth - 50);
    QCOMPARE(w.main.txtAlternatives()->width(), alternativesWidth + 50);
    QCOMPARE(w.main.txtAlternatives()->x(), separator->x() + separator->width());
    QVERIFY(separator->palette().color(QPalette::Window) != QColor(Qt::black));
  }

  // ArmFollowUp starts a timer whose handler picks one follow-up request: a pending frame, the
  // chosen link of a dictionary with HRef, or the page again.
  void followUpTimerCases() {
    clsWebPageOptions r = record("ESES1", "A");
    r.Cookie = "k=v";
    clsWebPageOptions links = record("ESES2", "B");
    links.HRef = "define?";
    links.Cookie = "k=w";
    const CatalogueData data = MakeCatalogue({{"Español", "ES"}}, {r, links});
    Window w(data);
    w.main.cboWord()->setEditText(QStringLiteral("gato"));
    // A frame page first.
    w.main.Session().PageForChecks().PendingFrameUrl = "dict.example/frame";
    w.main.ArmFollowUp();
    QTRY_COMPARE(w.sink.calls.size(), std::size_t(1));
    QCOMPARE(w.sink.calls[0].url1, std::string("dict.example/frame"));
    QVERIFY(w.main.Session().PageForChecks().FrameFetched);
    QVERIFY(w.main.Session().PageForChecks().PendingFrameUrl.empty());
    // No frame, no links: the page again with the word.
    w.main.ArmFollowUp();
    QTRY_COMPARE(w.sink.calls.size(), std::size_t(2));
    // With no frame and no links, the lookup page is requested again with the word and without a
    // cookie.
    QCOMPARE(w.sink.calls[1].url1, std::string("dict.example/q?w=gato"));
    QCOMPARE(w.sink.calls[1].cookie, std::string());
    // A dictionary with links follows the chosen link with its cookie.
    w.main.cboDictionary()->setCurrentIndex(1);
    w.main.Session().PageForChecks().Links =
        std::vector<clsLink>{{"dict.example/define?x=1", "uno"}};
    w.main.Session().PageForChecks().ChosenLink = {"dict.example/define?x=1", "uno"};
    w.main.ArmFollowUp();
    QTRY_COMPARE(w.sink.calls.size(), std::size_t(3));
    QCOMPARE(w.sink.calls[2].url1, std::string("dict.example/define?x=1"));
    // Only the link follow-up sends the dictionary's cookie, here "k=w" from the second record.
    QCOMPARE(w.sink.calls[2].sendCookie, true);
    QCOMPARE(w.sink.calls[2].cookie, std::string("k=w"));
  }
};

QTEST_MAIN(tst_LookupController)
#include "tst_LookupController.moc"
