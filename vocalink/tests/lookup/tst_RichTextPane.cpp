/*
 * Checks that RichTextPane renders the RTF a lookup writes when it is wrapped in the window's
 * RtfPrologue and RtfEpilogue, and that the pane can give it back. Each test builds a frmMain,
 * loads it, writes RTF into one of its panes, and reads the text and per-character formats back
 * through formatOf. The tests also check what ClearDefinition and ResetAlternatives leave behind,
 * and how a changed PaneAppearance reaches both the pane and the envelope.
 */
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "LookupTestSupport.h"
#include "WindowTestSupport.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "ui/RichTextPane.h"

// The result pane shows the RTF the page processing writes, inside the envelope the window
// derives from an empty pane, and gives its content back as RTF.
class tst_RichTextPane final : public QObject {
  Q_OBJECT

  // The character format at the first occurrence of text in the pane.
  static QTextCharFormat formatOf(const RichTextPane &pane, const QString &text) {
    // Takes the first match in the pane's document. A text that is not there yields a default
    // format with no properties set.
    const QTextCursor found = pane.document()->find(text);
    if (found.isNull())
      return {};
    QTextCursor at(pane.document());
    // A cursor's charFormat is that of the character just before it, so one past the match start
    // reads the match's first character: for "casa" at 0 to 4, position 1 reads the 'c'.
    at.setPosition(found.selectionStart() + 1);
    return at.charFormat();
  }

private slots:
  // Selects the interface strings at offset 1000, the offset tst_Screenshots labels "en".
  void initTestCase() { LangOffset = 1000; }

  void showsAGeneratedPage() {
    frmMain window(ShippedCatalogue());
    window.Load({});
    // A body as the page processing builds it: colour table, bold, italic, underline,
    // superscript, a colour group, escaped specials and Unicode escapes.
    const std::string body =
        "{\\colortbl ;\\red0\\green0\\blue0;\\red0\\green0\\blue176;\\red51\\green102\\blue255;}"
        "\\b casa\\b0  f. \\i house\\i0 , \\ul home\\ulnone \\par "
        "{\\cf2 ejemplo azul}\\par {\\cf3 \\i gram\\i0 }x\\super 2\\nosupersub \\par "
        "\\{llaves\\} y \\\\ barra \\u8364? \\u1087?\\u1088?\\u1080? ni\xF1o\\par ";
    RichTextPane &pane = *window.txtDefinition();
    pane.SetRtf(RtfPrologue(window) + body + RtfEpilogue(window));

    QCOMPARE(pane.Text(), QStringLiteral("casa f. house, home\nejemplo azul\ngramx2\n"
                                         "{llaves} y \\ barra € при niño"));
    QVERIFY(formatOf(pane, QStringLiteral("casa")).fontWeight() >= QFont::Bold);
    // After \b0 the first blank only ends the control word and the second is text, so " f. "
    // starts with a plain space.
    QVERIFY(formatOf(pane, QStringLiteral(" f. ")).fontWeight() < QFont::Bold);
    QVERIFY(formatOf(pane, QStringLiteral("house")).fontItalic());
    QVERIFY(!formatOf(pane, QStringLiteral("house")).fontUnderline());
    QVERIFY(formatOf(pane, QStringLiteral("home")).fontUnderline());
    QCOMPARE(formatOf(pane, QStringLiteral("ejemplo")).foreground().color(), QColor(0, 0, 176));
    QCOMPARE(formatOf(pane, QStringLiteral("gram")).foreground().color(), QColor(51, 102, 255));
    QVERIFY(formatOf(pane, QStringLiteral("gram")).fontItalic());
    // The x follows the closing of the \cf3 group, so it carries no foreground at all, not even
    // the default colour.
    QVERIFY(!formatOf(pane, QStringLiteral("x2")).hasProperty(QTextFormat::ForegroundBrush));
    QCOMPARE(formatOf(pane, QStringLiteral("2\n")).verticalAlignment(),
             QTextCharFormat::AlignNormal);
    // The envelope carries the pane's font: Lucida Sans Unicode at 8 points.
    const QTextCharFormat plain = formatOf(pane, QStringLiteral("llaves"));
    QCOMPARE(plain.fontFamilies().toStringList().value(0), QStringLiteral("Lucida Sans Unicode"));
    QCOMPARE(plain.fontPointSize(), 8.0);

    // Given back as RTF and read again, the pane shows the same thing.
    RichTextPane copy;
    copy.ApplyFont(QStringLiteral("Lucida Sans Unicode"), 8);
    // Reads the first pane's RTF output into a pane set to the same base font, so Text and
    // RichContent must match exactly.
    copy.SetRtf(pane.Rtf());
    QCOMPARE(copy.Text(), pane.Text());
    QCOMPARE(copy.RichContent(), pane.RichContent());
  }

  void clearingAndResetting() {
    frmMain window(ShippedCatalogue());
    window.Load({});
    RichTextPane &definition = *window.txtDefinition();
    definition.SetRtf(RtfPrologue(window) + "\\b\\i\\ul bold" + RtfEpilogue(window));
    window.ClearDefinition();
    // Only blanks may remain once the definition is cleared.
    QCOMPARE(definition.Text().trimmed(), QString());
    QTextCursor end(definition.document());
    end.movePosition(QTextCursor::End);
    // The typing format is checked as well, so the bold, italic and underline of the cleared text
    // must not carry over to what is written next.
    QVERIFY(definition.currentCharFormat().fontWeight() < QFont::Bold);
    QVERIFY(!definition.currentCharFormat().fontItalic());
    QVERIFY(!definition.currentCharFormat().fontUnderline());

    RichTextPane &alternatives = *window.txtAlternatives();
    // A bare body with no envelope. The trailing \par leaves no final line end in Text(), so two
    // lines remain.
    alternatives.SetRtf("\\ul uno\\par dos\\par ");
    // Resetting keeps the words but drops their underline and any selection.
    window.ResetAlternatives();
    QCOMPARE(alternatives.Text(), QStringLiteral("uno\ndos"));
    QVERIFY(!formatOf(alternatives, QStringLiteral("uno")).fontUnderline());
    QVERIFY(!alternatives.textCursor().hasSelection());
  }

  void appearanceKeepsTheText() {
    frmMain window(ShippedCatalogue());
    PaneAppearance look;
    look.BackColor = 0x0000FF; // red, in 0x00BBGGRR
    look.FontName = "DejaVu Serif";
    look.FontSize = 12;
    window.SetPaneAppearance(look);
    window.Load({});
    window.txtDefinition()->SetRtf(RtfPrologue(window) + "\\b kept\\b0  text" +
                                   RtfEpilogue(window));
    // Refreshing the window's properties while text is shown must keep both the text and its bold
    // run. The plain run takes the appearance's 12-point size.
    window.UpdateProperties();
    RichTextPane &pane = *window.txtDefinition();
    QCOMPARE(pane.Text(), QStringLiteral("kept text"));
    QVERIFY(formatOf(pane, QStringLiteral("kept")).fontWeight() >= QFont::Bold);
    QCOMPARE(formatOf(pane, QStringLiteral("text")).fontPointSize(), 12.0);
    QCOMPARE(pane.palette().color(QPalette::Base), QColor(255, 0, 0));
    QVERIFY(RtfPrologue(window).find("DejaVu Serif") != std::string::npos);
    // RTF sizes count half points, so 12 points is written \fs24.
    QVERIFY(RtfPrologue(window).find("\\fs24") != std::string::npos);
    // The epilogue only closes the group the prologue opened.
    QCOMPARE(RtfEpilogue(window), std::string("}\r\n"));
  }
};

QTEST_MAIN(tst_RichTextPane)
#include "tst_RichTextPane.moc"
