/*
 * Tests the main window's result panes on a one-record Spanish catalogue, using a RecordingSink so
 * that lookups are recorded rather than sent. Window bundles the catalogue, the sink and an
 * frmMain. It also swaps the pane menu's display for a runner that records the state of each menu
 * action and can trigger one chosen action, so no popup blocks a test. Helpers load RTF into a
 * pane, build alternatives with matching links on the session's page, and turn a character
 * position into a point for simulated clicks. The tests cover word expansion, double-click and
 * menu lookups in both panes, the copy commands, the hidden page views, and the conversion of HTML
 * to pane content.
 */
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QTest>

#include "LookupTestSupport.h"
#include "WindowTestSupport.h"
#include "catalogue/clsWebPageOptions.h"
#include "common/Cp1252Qt.h"
#include "lookup/ResultPanes.h"
#include "lookup/frmMain.h"
#include "processing/PageConversion.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

// The result panes of the main window: word expansion, double-click look-ups in both panes,
// alternatives as links, the pane menu, the copy commands, the hidden page views, and the
// pane showing what the page conversion writes.
class tst_ResultPanes final : public QObject {
  Q_OBJECT

  struct Window {
    // catalogue and sink are declared before main, so they are built first and destroyed after it;
    // main is built from the catalogue and holds a pointer to the sink.
    explicit Window(bool links) : catalogue(makeCatalogue(links)), main(catalogue) {
      main.Session().SetRequestSink(&sink);
      // Swallows messages so that no message box can block a test.
      main.SetMessageHandler([](const QString &) {});
      main.Load({"ES", "ES", 0, false});
      main.resize(700, 400);
      main.show();
      // The panes are found as a child of the shown window.
      panes = main.findChild<ResultPanes *>();
      // Runs in place of showing the menu. It records the caption and the state of the actions at
      // that moment, then triggers choose if one is set.
      panes->SetMenuRunner([this](QMenu *menu, const QPoint &) {
        menuShown = true;
        caption = panes->mnuSearch()->text();
        searchEnabled = panes->mnuSearch()->isEnabled();
        findEnabled = panes->mnuSearchInText()->isEnabled();
        copyDefinitionVisible = panes->mnuCopyDefinition()->isVisible();
        defaultAction = menu->defaultAction();
        if (choose)
          choose->trigger();
      });
    }
    static CatalogueData makeCatalogue(bool links) {
      clsWebPageOptions r;
      r.Key = "ESES1";
      r.Title = "Test";
      r.WebPage = "dict.example/q?w=";
      r.Cookie = "c=1";
      if (links)
        r.HRef = "show\\?";
      return MakeCatalogue({{"Espa\xF1ol", "ES"}}, {r});
    }
    void showDefinition(const std::string &body) {
      main.txtDefinition()->SetRtf(RtfPrologue(main) + body + RtfEpilogue(main));
    }
    void showAlternatives(const std::vector<std::string> &words) {
      std::string body;
      std::vector<clsLink> links;
      for (const std::string &w : words) {
        // Each word is an underlined paragraph, and links gets one entry per word in the same
        // order, so line n of the pane matches link n.
        body += "\\ul " + w + "\\ulnone \\par ";
        links.push_back({"dict.example/show?" + w, w});
      }
      main.Session().PageForChecks().Links = links;
      main.txtAlternatives()->SetRtf(RtfPrologue(main) + body + RtfEpilogue(main));
    }
    // The middle of the character at a position of a pane, in viewport coordinates.
    static QPoint at(RichTextPane *pane, int position) {
      QTextCursor c(pane->document());
      c.setPosition(position);
      const QRect left = pane->cursorRect(c);
      c.setPosition(position + 1);
      const QRect right = pane->cursorRect(c);
      // x is the midpoint between the cursors before and after the character: left.x 100 and
      // right.x 110 give 105. When the next position falls on another line the point is moved 2
      // pixels right.
      return QPoint((left.x() + right.x()) / 2 + (right.y() != left.y() ? 2 : 0),
                    left.center().y());
    }
    void doubleClick(RichTextPane *pane, int position) {
      QTest::mouseDClick(pane->viewport(), Qt::LeftButton, {}, at(pane, position));
    }
    void rightClick(RichTextPane *pane, const QPoint &p) {
      // Cleared so that each check sees only the menu opened by this click.
      menuShown = false;
      QTest::mousePress(pane->viewport(), Qt::RightButton, {}, p);
      QTest::mouseRelease(pane->viewport(), Qt::RightButton, {}, p);
    }
    static QString selection(RichTextPane *pane) { return pane->textCursor().selectedText(); }

    CatalogueData catalogue;
    RecordingSink sink;
    frmMain main;
    ResultPanes *panes = nullptr;
    QAction *choose = nullptr;
    bool menuShown = false, searchEnabled = false, findEnabled = false;
    bool copyDefinitionVisible = false;
    QString caption;
    QAction *defaultAction = nullptr;
  };

private slots:
  void initTestCase() { LangOffset = 1000; }

  void expandToWord_data() {
    // start and length set the selection before expansion; word is the expected result.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("word");
    QTest::newRow("second word") << "hello world" << 6 << 5 << "world";
    // A selection of "world " expands to the word without its trailing blank.
    QTest::newRow("with its blank") << "hello world more" << 6 << 6 << "world";
    QTest::newRow("first word") << "hello world" << 0 << 3 << "hello";
    // A single letter inside a word, the r at 8, grows to the whole word.
    QTest::newRow("one letter") << "hello world more" << 8 << 1 << "world";
    QTest::newRow("full stop") << "the end." << 4 << 4 << "end";
    QTest::newRow("hyphen, second half") << "a well-known fact" << 7 << 5 << "known";
    QTest::newRow("hyphen, first half") << "a well-known fact" << 3 << 2 << "well";
    QTest::newRow("question marks")
        << QString::fromUtf8("dice \u00BFqu\u00E9?") << 6 << 2 << QString::fromUtf8("qu\u00E9");
    QTest::newRow("delimiters") << "a;b:c,d+e*f" << 4 << 1 << "c";
    QTest::newRow("next paragraph") << "first line\nsecond" << 11 << 3 << "second";
    // A selection holding only a blank expands to nothing.
    QTest::newRow("blank only") << "hello world" << 5 << 1 << "";
  }
  void expandToWord() {
    QFETCH(QString, text);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, word);
    Window w(false);
    RichTextPane *pane = w.main.txtDefinition();
    pane->SetPlainContent(text);
    QTextCursor c(pane->document());
    c.setPosition(start);
    c.setPosition(start + length, QTextCursor::KeepAnchor);
    pane->setTextCursor(c);
    w.panes->ExpandToWord(pane);
    QCOMPARE(Window::selection(pane), word);
  }

  void doubleClickInTheDefinitionLooksTheWordUp() {
    Window w(false);
    w.showDefinition("A house is a \\b building\\b0  for living in. It is well-known.\\par ");
    QString text = w.main.txtDefinition()->Text();
    // indexOf finds the standalone "in." (the "in" of "living" is followed by g), and +1 lands on
    // its n. The word taken is "in", without the full stop.
    w.doubleClick(w.main.txtDefinition(), int(text.indexOf("in.")) + 1);
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("in"));
    QCOMPARE(w.sink.calls.size(), size_t(1));
    QCOMPARE(w.sink.calls[0].url1, std::string("dict.example/q?w=in"));

    w.showDefinition("A house is a \\b building\\b0  for living in. It is well-known.\\par ");
    text = w.main.txtDefinition()->Text();
    // +2 lands inside "known" in "well-known", and only the part after the hyphen is looked up.
    w.doubleClick(w.main.txtDefinition(), int(text.indexOf("known")) + 2);
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("known"));
    QCOMPARE(w.sink.calls.back().url1, std::string("dict.example/q?w=known"));

    // A plain click changes the selection without a look-up.
    w.showDefinition("A house is a \\b building\\b0  for living in.\\par ");
    QTest::mouseClick(w.main.txtDefinition()->viewport(), Qt::LeftButton, {},
                      Window::at(w.main.txtDefinition(), 3));
    // The count is still 2 after the single click.
    QCOMPARE(w.sink.calls.size(), size_t(2));
  }

  void doubleClickOnAnAlternativeFollowsItsLink() {
    Window w(true);
    w.showAlternatives({"casa", "caseta", "casita"});
    RichTextPane *alt = w.main.txtAlternatives();
    // The URL comes from the alternative's link, and the record's cookie is sent with it.
    w.doubleClick(alt, int(alt->Text().indexOf("casita")) + 2);
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("casita"));
    QCOMPARE(w.sink.calls.size(), size_t(1));
    const RecordedRequest &r = w.sink.calls[0];
    QCOMPARE(r.url1, std::string("dict.example/show?casita"));
    QVERIFY(r.sendCookie);
    QCOMPARE(r.cookie, std::string("c=1"));
    // Following a link keeps the alternatives pane as it is.
    QCOMPARE(alt->Text().split('\n').mid(0, 3), QStringList({"casa", "caseta", "casita"}));
  }

  void doubleClickOnAPlainAlternativeLooksItUp() {
    Window w(false);
    // Plain paragraphs with no links, in a window without HRef, so an alternative is looked up as
    // a word through WebPage, without the cookie.
    w.main.txtAlternatives()->SetRtf(RtfPrologue(w.main) + "casa\\par cosa-rara\\par " +
                                     RtfEpilogue(w.main));
    RichTextPane *alt = w.main.txtAlternatives();
    // A double-click on "rara" takes only the part after the hyphen.
    w.doubleClick(alt, int(alt->Text().indexOf("rara")) + 1);
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("rara"));
    QCOMPARE(w.sink.calls.size(), size_t(1));
    QCOMPARE(w.sink.calls[0].url1, std::string("dict.example/q?w=rara"));
    QVERIFY(!w.sink.calls[0].sendCookie);
  }

  void selectAlternativeLineBelowTheListTakesTheLast() {
    Window w(true);
    w.showAlternatives({"uno", "dos", "tres"});
    RichTextPane *alt = w.main.txtAlternatives();
    QTextCursor c(alt->document());
    c.setPosition(alt->Text().indexOf("dos") + 1);
    alt->setTextCursor(c);
    // Lines are counted from 1: the cursor in "dos" gives 2, and the cursor past the end of the
    // list gives the last line, 3.
    QCOMPARE(w.panes->SelectAlternativeLine(), 2);
    QCOMPARE(Window::selection(alt), QStringLiteral("dos"));
    c.movePosition(QTextCursor::End);
    alt->setTextCursor(c);
    QCOMPARE(w.panes->SelectAlternativeLine(), 3);
    QCOMPARE(Window::selection(alt), QStringLiteral("tres"));
  }

  void paneMenuNamesTheWordUnderThePointer() {
    Window w(false);
    // The caption cuts a word of this length to its first 20 characters, "abcdefghijklmnopqrst",
    // followed by "...".
    const QString longWord = QStringLiteral("abcdefghijklmnopqrstuvwxyz1234"); // 30 characters
    w.showDefinition(("Some text " + longWord.toStdString() + " end\\par ").c_str());
    RichTextPane *def = w.main.txtDefinition();
    // A right-click inside a word selects the whole word.
    w.rightClick(def, Window::at(def, int(def->Text().indexOf(longWord)) + 4));
    QVERIFY(w.menuShown);
    QVERIFY(w.searchEnabled);
    QCOMPARE(w.caption, QStringLiteral("Find 'abcdefghijklmnopqrst...'"));
    QCOMPARE(w.defaultAction, w.panes->mnuSearch());
    QVERIFY(w.findEnabled);
    QVERIFY(w.copyDefinitionVisible);
    QCOMPARE(Window::selection(def), longWord);

    // Inside an existing selection the selection stays.
    QTextCursor c(def->document());
    c.setPosition(0);
    // Selects "Some text", positions 0 to 9. A right-click at 6, inside the selection, keeps it.
    c.setPosition(9, QTextCursor::KeepAnchor);
    def->setTextCursor(c);
    w.rightClick(def, Window::at(def, 6));
    QCOMPARE(Window::selection(def), QStringLiteral("Some text"));
    QCOMPARE(w.caption, QStringLiteral("Find 'Some text'"));

    // Empty space: nothing to look up.
    w.rightClick(def, QPoint(def->viewport()->width() - 5, def->viewport()->height() - 5));
    QVERIFY(w.menuShown);
    QVERIFY(!w.searchEnabled);
    QCOMPARE(w.caption, QStringLiteral("Find"));

    // Find... opens the find dialog for the pane.
    QList<RichTextPane *> find;
    connect(w.panes, &ResultPanes::findRequested, this, [&](RichTextPane *p) { find << p; });
    // The runner triggers Find... while the menu is open. choose is reset straight after so later
    // clicks trigger nothing.
    w.choose = w.panes->mnuSearchInText();
    w.rightClick(def, Window::at(def, 2));
    w.choose = nullptr;
    QCOMPARE(find, QList<RichTextPane *>({def}));

    // The alternatives pane has no Copy Definition.
    w.main.txtAlternatives()->SetPlainContent(QStringLiteral("cosa"));
    w.rightClick(w.main.txtAlternatives(), Window::at(w.main.txtAlternatives(), 1));
    QVERIFY(!w.copyDefinitionVisible);
    QCOMPARE(w.caption, QStringLiteral("Find 'cosa'"));
  }

  void paneMenuLookUpFollowsTheChosenAlternative() {
    Window w(true);
    w.showAlternatives({"uno", "dos", "tres"});
    RichTextPane *alt = w.main.txtAlternatives();
    // Look Up on an alternative follows its link, show?dos, and afterwards SelectedAlternative is
    // -1.
    w.choose = w.panes->mnuSearch();
    w.rightClick(alt, Window::at(alt, int(alt->Text().indexOf("dos")) + 1));
    QCOMPARE(w.caption, QStringLiteral("Find 'dos'"));
    QCOMPARE(w.sink.calls.size(), size_t(1));
    QCOMPARE(w.sink.calls[0].url1, std::string("dict.example/show?dos"));
    QCOMPARE(w.main.cboWord()->currentText(), QStringLiteral("dos"));
    QCOMPARE(w.panes->SelectedAlternative(), -1);

    // In the definition pane the word is looked up in the dictionary.
    w.showDefinition("un perro grande\\par ");
    RichTextPane *def = w.main.txtDefinition();
    // In the definition pane the menu looks the word up through WebPage instead.
    w.rightClick(def, Window::at(def, int(def->Text().indexOf("perro")) + 2));
    QCOMPARE(w.sink.calls.size(), size_t(2));
    QCOMPARE(w.sink.calls[1].url1, std::string("dict.example/q?w=perro"));
  }

  void copyPutsRichAndPlainTextOnTheClipboard() {
    Window w(false);
    // Colour table entry 1 is 0,0,176, that is 0x0000B0. The visible text is "plain bold blue", so
    // positions 6 to 11 select "bold ".
    w.showDefinition(
        "{\\colortbl ;\\red0\\green0\\blue176;}plain \\b bold\\b0  {\\cf1 blue}\\par ");
    RichTextPane *def = w.main.txtDefinition();
    def->setFocus();
    QTextCursor c(def->document());
    c.setPosition(6);
    c.setPosition(11, QTextCursor::KeepAnchor);
    def->setTextCursor(c);
    QApplication::clipboard()->clear();
    // The clipboard carries plain text and RTF, and the RTF keeps the bold run.
    w.panes->Copy();
    const QMimeData *data = QApplication::clipboard()->mimeData();
    QVERIFY(data && data->hasFormat(QStringLiteral("text/rtf")));
    QCOMPARE(data->text(), QStringLiteral("bold "));
    const Rtf::Document copied = Rtf::Read(data->data(QStringLiteral("text/rtf")).toStdString());
    QCOMPARE(QString::fromStdString(copied.PlainText()).trimmed(), QStringLiteral("bold"));
    QVERIFY(copied.Paragraphs[0].Runs[0].Format.Bold);

    // Ctrl+C in the pane does the same.
    QApplication::clipboard()->clear();
    QTest::keyClick(def, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("text/rtf")));

    // Copy Definition takes the whole pane even from the word box, and the selection stays.
    w.main.cboWord()->setFocus();
    QApplication::clipboard()->clear();
    // Copy Definition copies the whole pane, even while the word box has focus.
    w.panes->CopyDefinition();
    data = QApplication::clipboard()->mimeData();
    QCOMPARE(data->text(), def->Text());
    const Rtf::Document whole = Rtf::Read(data->data(QStringLiteral("text/rtf")).toStdString());
    QCOMPARE(whole.PlainText(), def->RichContent().PlainText());
    bool blue = false;
    for (const Rtf::Run &run : whole.Paragraphs.front().Runs)
      blue = blue ||
             (run.Text == "blue" && run.Format.Colour == std::optional<std::uint32_t>(0x0000B0));
    QVERIFY(blue);
    // The selection made earlier, 6 to 11, is left as it was.
    QCOMPARE(def->textCursor().selectionStart(), 6);
    QCOMPARE(def->textCursor().selectionEnd(), 11);
  }

  void pageViewsStayHidden() {
    Window w(false);
    for (QAction *view : {w.panes->mnuShowHTML(), w.panes->mnuShowTXT(), w.panes->mnuShowRTF(),
                          w.panes->mnuShowParsed()})
      QVERIFY(!view->isVisible());
    // Fills the session's page directly, so the views show these strings as they are.
    w.main.Session().PageForChecks().PageHtml = "<b>x</b>";
    w.main.Session().PageForChecks().PageText = "x text";
    w.panes->mnuShowHTML()->trigger();
    QCOMPARE(w.main.txtDefinition()->Text(), QStringLiteral("<b>x</b>"));
    w.panes->mnuShowTXT()->trigger();
    QCOMPARE(w.main.txtDefinition()->Text(), QStringLiteral("x text"));
  }

  // What the conversion writes is what the pane shows: visible text, emphasis, colours and
  // characters beyond the code page.
  void paneShowsTheConvertedPage() {
    Window w(false);
    clsWebPageOptions record;
    record.Key = "ESES1";
    // The input mixes emphasis, a colour, the RTF specials {, } and \, and character references
    // beyond the code page. The expected text shows each of them as itself.
    const ConvertedPage page = ConvertPage(
        "<html><body><b>negrita</b> <i>cursiva</i> <u>subrayado</u> "
        "<font color=\"#3366FF\">azul</font> {llaves} \\barra &#8364; &#x263A; caf&eacute;"
        "</body></html>",
        record);
    // The colour table is placed in front of the page RTF so that colour references in the page
    // resolve.
    w.showDefinition(page.ColourTable + page.PageRtf);
    RichTextPane *def = w.main.txtDefinition();
    QCOMPARE(def->Text().trimmed(),
             QString::fromUtf8("negrita cursiva subrayado azul {llaves} \\barra \u20AC \u263A "
                               "caf\u00E9"));
    auto formatOf = [&](const QString &text) {
      QTextCursor c(def->document());
      c.setPosition(int(def->Text().indexOf(text)) + 1);
      return c.charFormat();
    };
    QVERIFY(formatOf(QStringLiteral("negrita")).fontWeight() >= QFont::Bold);
    QVERIFY(formatOf(QStringLiteral("negrita")).fontItalic() == false);
    QVERIFY(formatOf(QStringLiteral("cursiva")).fontItalic());
    QVERIFY(formatOf(QStringLiteral("cursiva")).fontWeight() < QFont::Bold);
    QVERIFY(formatOf(QStringLiteral("subrayado")).fontUnderline());
    QVERIFY(!formatOf(QStringLiteral("azul")).fontUnderline());
    // #3366FF becomes the foreground colour of "azul".
    QCOMPARE(formatOf(QStringLiteral("azul")).foreground().color(), QColor(0x33, 0x66, 0xFF));
    QVERIFY(formatOf(QStringLiteral("llaves")).fontWeight() < QFont::Bold);

    // A page declared UTF-8: its characters beyond the code page show as themselves.
    const ConvertedPage utf8 =
        ConvertPage("<html><head><meta charset=utf-8></head><body><b>\xE2\x80\x94 gu\xC3\xAD"
                    "a</b> "
                    "\xE2\x98\xBA</body></html>",
                    record);
    w.showDefinition(utf8.ColourTable + utf8.PageRtf);
    QCOMPARE(def->Text().trimmed(), QString::fromUtf8("\u2014 gu\u00EDa \u263A"));
    QVERIFY(formatOf(QString::fromUtf8("gu\u00EDa")).fontWeight() >= QFont::Bold);
  }
};

QTEST_MAIN(tst_ResultPanes)
#include "tst_ResultPanes.moc"
