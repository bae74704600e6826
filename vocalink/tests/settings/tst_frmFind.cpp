// Find in the result panes: plain and regular-expression search, Next and Previous across
// both panes with their wrap messages, over real panes under the offscreen platform.
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QtTest>

#include <memory>

#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "settings/InterfaceLanguage.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "settings/frmFind.h"
#include "ui/RichTextPane.h"

// Each test gets two fresh panes and a frmFind on a host widget. The helpers type a search, press
// the buttons and return the message ids the dialog reported, and selected() reports where the
// match landed.
class tst_frmFind final : public QObject {
  Q_OBJECT

private:
  const CatalogueData &catalogue() {
    static const CatalogueLoad load = LoadCatalogue("");
    return load.Catalogue;
  }
  // Searches text (plain unless regular) and returns the messages shown.
  std::vector<int> find(const QString &text, bool regular = false) {
    // Clears earlier messages, so only this search's ids are returned.
    m_messages.clear();
    m_find->chkRegularExpressions()->setChecked(regular);
    m_find->txtFind()->setText(text);
    m_find->cmdFind()->click();
    return take();
  }
  std::vector<int> next() {
    m_find->cmdFindNext()->click();
    return take();
  }
  std::vector<int> previous() {
    m_find->cmdFindPrevious()->click();
    return take();
  }
  // Swaps the collected ids out, leaving the list empty for the next action.
  std::vector<int> take() {
    std::vector<int> shown;
    shown.swap(m_messages);
    return shown;
  }
  // Pane (0 or 1) and start of the selected match, checked against both panes' selections.
  QPair<int, int> selected() {
    const QTextCursor c = m_panes[m_find->CurrentPane()]->textCursor();
    const QTextCursor other = m_panes[1 - m_find->CurrentPane()]->textCursor();
    // A selection in the other pane as well means both panes show one. {-1,-1} is returned then,
    // which fails any expected position.
    if (!other.selectedText().isEmpty())
      return {-1, -1};
    return {m_find->CurrentPane(), c.selectionStart()};
  }

  QTemporaryDir m_dir;
  std::unique_ptr<SettingsStore> m_store;
  std::unique_ptr<clsSettings> m_settings;
  // The host owns the panes and the dialog through Qt parenting. Resetting it in cleanup deletes
  // them, and init sets the raw pointers anew.
  std::unique_ptr<QWidget> m_host;
  RichTextPane *m_panes[2] = {};
  frmFind *m_find = nullptr;
  std::vector<int> m_messages;

private slots:
  // The language is set once for the whole run, and no test here changes it.
  void initTestCase() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
  }
  void init() {
    m_store = std::make_unique<SettingsStore>(
        SettingsStore::atPath(m_dir.filePath(QStringLiteral("Vocalink.conf"))));
    m_settings = std::make_unique<clsSettings>(*m_store, catalogue());
    m_host = std::make_unique<QWidget>();
    m_host->resize(600, 400);
    m_panes[0] = new RichTextPane(m_host.get());
    m_panes[1] = new RichTextPane(m_host.get());
    m_find = new frmFind(m_panes[0], m_panes[1], *m_settings, m_host.get());
    // Records only the message id; the flag is ignored.
    m_find->SetMessageHandler([this](int id, bool) { m_messages.push_back(id); });
    // Load is called after the handler is set. searchTextComesFromTheLastFocusedPane shows that
    // Load also fills the search text.
    m_find->Load();
  }
  void cleanup() {
    m_host.reset();
    m_settings.reset();
    m_store.reset();
  }

  void textThatDoesNotOccurSaysEndAndKeepsNextDisabled() {
    m_panes[0]->SetPlainContent(QStringLiteral("hello world"));
    m_panes[1]->SetPlainContent(QStringLiteral("hello"));
    // 565 is reported when nothing more is found, and both Next and Previous stay disabled.
    QCOMPARE(find(QStringLiteral("xyz")), std::vector<int>{565});
    QVERIFY(!m_find->cmdFindNext()->isEnabled());
    QVERIFY(!m_find->cmdFindPrevious()->isEnabled());
    QCOMPARE(LoadLangText(565), QStringLiteral("End of result reached"));
  }

  // Each row is a text that would mean something else as a regular expression, plus where it
  // occurs in "axbx. bc (d) b? c++ été": "." at 4 rather than at 0, "(" at 9, "b?" at 13 and "c++"
  // at 16. "ÉTÉ" finds "été" at 20, so plain search ignores case by default.
  void plainSearchTakesEveryCharacterLiterally_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("position");
    QTest::newRow("dot") << QStringLiteral(".") << 4;
    QTest::newRow("parenthesis") << QStringLiteral("(") << 9;
    QTest::newRow("question mark") << QStringLiteral("b?") << 13;
    QTest::newRow("plus") << QStringLiteral("c++") << 16;
    QTest::newRow("case folded") << QStringLiteral("ÉTÉ") << 20;
  }
  void plainSearchTakesEveryCharacterLiterally() {
    QFETCH(QString, text);
    QFETCH(int, position);
    m_panes[0]->SetPlainContent(QStringLiteral("axbx. bc (d) b? c++ été"));
    QCOMPARE(find(text), std::vector<int>{});
    // Exactly one match in pane 0 shows that the text was not taken as a pattern.
    QCOMPARE(m_find->MatchCount(0), std::size_t{1});
    QCOMPARE(selected(), qMakePair(0, position));
    QVERIFY(m_find->cmdFindNext()->isEnabled());
  }

  void unbalancedParenthesisIsAnInvalidExpression() {
    m_panes[0]->SetPlainContent(QStringLiteral("a (b) c"));
    // An unbalanced group with expressions on gives message 560, and Next stays disabled.
    QCOMPARE(find(QStringLiteral("(b"), true), std::vector<int>{560});
    QVERIFY(!m_find->cmdFindNext()->isEnabled());
    // The same text is found as written without regular expressions.
    QCOMPARE(find(QStringLiteral("(b"), false), std::vector<int>{});
    QCOMPARE(selected(), qMakePair(0, 2));
  }

  // Matches are visited in pane 0 first, at 0 and 8, then in pane 1 at 4, after "dog\n". After the
  // last match, Next wraps to the first one and reports 565.
  void nextWrapsThroughShownAlternativesAndBack() {
    m_panes[0]->SetPlainContent(QStringLiteral("cat and cat"));
    m_panes[1]->SetPlainContent(QStringLiteral("dog\ncat"));
    QCOMPARE(find(QStringLiteral("CAT")), std::vector<int>{});
    QCOMPARE(selected(), qMakePair(0, 0));
    QCOMPARE(next(), std::vector<int>{});
    QCOMPARE(selected(), qMakePair(0, 8));
    QCOMPARE(next(), std::vector<int>{});
    QCOMPARE(selected(), qMakePair(1, 4));
    QCOMPARE(next(), std::vector<int>{565});
    QCOMPARE(selected(), qMakePair(0, 0));
    // Previous from the first match passes the beginning into the alternatives.
    QCOMPARE(previous(), std::vector<int>{566});
    QCOMPARE(selected(), qMakePair(1, 4));
    QCOMPARE(previous(), std::vector<int>{});
    QCOMPARE(selected(), qMakePair(0, 8));
  }

  // With pane 1 hidden, only pane 0 is searched. Next goes 0, 8, then wraps to 0 with 565, and the
  // same cycle repeats.
  void hiddenAlternativesWrapWithinTheDefinition() {
    m_panes[0]->SetPlainContent(QStringLiteral("cat and cat"));
    m_panes[1]->SetPlainContent(QStringLiteral("cat"));
    m_panes[1]->hide();
    QCOMPARE(find(QStringLiteral("cat")), std::vector<int>{});
    QCOMPARE(next(), std::vector<int>{});
    QCOMPARE(selected(), qMakePair(0, 8));
    QCOMPARE(next(), std::vector<int>{565});
    QCOMPARE(selected(), qMakePair(0, 0));
    QCOMPARE(next(), std::vector<int>{});
    QCOMPARE(next(), std::vector<int>{565});
    QCOMPARE(selected(), qMakePair(0, 0));
    // Only the hidden alternatives hold the text: nothing is found.
    QCOMPARE(find(QStringLiteral("and cat and")), std::vector<int>{565});
  }

  // Clicking the box stores the option in the settings at once. "cat" then skips "Cat", and its
  // single match is at 4.
  void caseSensitiveOptionIsStoredAndHonoured() {
    m_panes[0]->SetPlainContent(QStringLiteral("Cat cat"));
    m_find->chkCaseSensitive()->click();
    QVERIFY(m_settings->CaseSensitiveFind());
    QCOMPARE(find(QStringLiteral("cat")), std::vector<int>{});
    QCOMPARE(m_find->MatchCount(0), std::size_t{1});
    QCOMPARE(selected(), qMakePair(0, 4));
  }

  // Changing the search text or the pane contents disables Next and Previous until Find runs
  // again; Find itself stays enabled.
  void typingOrANewLookupDisablesNext() {
    m_panes[0]->SetPlainContent(QStringLiteral("cat and cat"));
    find(QStringLiteral("cat"));
    QVERIFY(m_find->cmdFindNext()->isEnabled());
    m_find->txtFind()->setText(QStringLiteral("ca"));
    QVERIFY(!m_find->cmdFindNext()->isEnabled());
    QVERIFY(!m_find->cmdFindPrevious()->isEnabled());
    QVERIFY(m_find->cmdFind()->isEnabled());
    find(QStringLiteral("cat"));
    QVERIFY(m_find->cmdFindNext()->isEnabled());
    m_panes[0]->SetPlainContent(QStringLiteral("another result"));
    QVERIFY(!m_find->cmdFindNext()->isEnabled());
  }

  // Clicking the box also stores the option. The tooltip is checked for its first line, for having
  // several lines, for containing no '#' and for having no trailing newline.
  void regularExpressionHelpBecomesTheTooltip() {
    m_find->chkRegularExpressions()->click();
    QVERIFY(m_settings->UseRegexpFind());
    const QString tip = m_find->chkRegularExpressions()->toolTip();
    QVERIFY(tip.startsWith(QStringLiteral("^  Beginning of line")));
    QVERIFY(tip.contains(QLatin1Char('\n')));
    QVERIFY(!tip.contains(QLatin1Char('#')));
    QVERIFY(!tip.endsWith(QLatin1Char('\n')));
  }

  // In Qt, changing window flags hides a shown widget. The checks require the dialog to be visible
  // again after each TopMost call, with the same geometry as before.
  void topMostOnlyChangesTheStacking() {
    m_find->show();
    const QRect before = m_find->geometry();
    m_find->TopMost(true);
    QVERIFY(m_find->IsTopMost());
    QVERIFY(m_find->windowFlags() & Qt::WindowStaysOnTopHint);
    QVERIFY(m_find->isVisible());
    m_find->TopMost(false);
    QVERIFY(!(m_find->windowFlags() & Qt::WindowStaysOnTopHint));
    QVERIFY(m_find->isVisible());
    QCOMPARE(m_find->geometry(), before);
  }

  void searchTextComesFromTheLastFocusedPane() {
    // A second dialog on the same host, so cleanup deletes it too. SetLastFocus is called before
    // Load, and Load takes that pane's selected text.
    auto *find = new frmFind(m_panes[0], m_panes[1], *m_settings, m_host.get());
    m_panes[1]->SetPlainContent(QStringLiteral("one two"));
    QTextCursor c = m_panes[1]->textCursor();
    // Selects characters 4 to 7 of "one two", which is the word "two".
    c.setPosition(4);
    c.setPosition(7, QTextCursor::KeepAnchor);
    m_panes[1]->setTextCursor(c);
    find->SetLastFocus(m_panes[1]);
    find->Load();
    QCOMPARE(find->txtFind()->text(), QStringLiteral("two"));
    QCOMPARE(find->txtFind()->selectedText(), QStringLiteral("two"));
  }
};

QTEST_MAIN(tst_frmFind)
#include "tst_frmFind.moc"
