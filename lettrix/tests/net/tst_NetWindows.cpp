/*
 * Qt tests for the chat window, the host-address dialog and the player-list view, driven through
 * their widget accessors. The chat tests feed text through the message box or AddText and read the
 * history back as plain text. One chat test joins two TestProgram peers over a real connection to
 * see what reaches the host. The dialog tests answer the modal AskHostAddress with an action
 * scheduled to run once the dialog is the active modal widget. The view test binds a
 * clsPlayerListView to a QTreeWidget and checks that rows, colours and hidden columns follow
 * changes made to the clsPlayerList.
 */
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <functional>

#include "locale/LangStrings.h"
#include "net/frmChat.h"
#include "net/frmEnterIPAddress.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsPlayerListView.h"
#include "tstsupport_NetPeers.h"

namespace {

// Upper bound in milliseconds for the retrying comparisons that wait for messages to cross between
// the two peers.
constexpr int WaitMs = 5000;

// Runs the action on the address dialog once it is shown modally.
void WhenDialogShows(std::function<void(frmEnterIPAddress &)> action) {
  // A zero-delay timer runs the lambda only after AskHostAddress has entered its modal loop; if no
  // dialog is active yet, it reschedules itself each event-loop turn until one is. Capturing
  // action by value keeps it alive across those reschedules.
  QTimer::singleShot(0, [action] {
    auto *dialog = qobject_cast<frmEnterIPAddress *>(QApplication::activeModalWidget());
    if (!dialog) {
      WhenDialogShows(action);
      return;
    }
    action(*dialog);
  });
}

// insertPlainText adds the text without key presses, so no Return is sent and the message is only
// typed, not sent.
void Type(frmChat &chat, const QString &text) {
  chat.txtMsg()->setFocus();
  chat.txtMsg()->insertPlainText(text);
}

} // namespace

class tst_NetWindows final : public QObject {
  Q_OBJECT

private slots:
  // English, because titles, button texts and headers are compared against English literals; the
  // player-view test switches language and then restores English.
  void initTestCase() { LettrixLang::SetLangOffset(LettrixLang::kEnglish); }
  void chatAloneShowsOnlyTheOwnLine();
  void chatSendsLinesWithTheirBreaks();
  void chatShowsPeerTextsPlainAndClosesEmpty();
  void chatHistoryKeepsOnlyTheNewestLines();
  void addressDialogOffersRecentAndTrims();
  void addressDialogCancelAndCloseBox();
  void playerListViewShowsRowsColoursAndHidesStatistics();
};

// With one player, a sent line shows as the own name in angle brackets, e.g. "<Ana> hola\n". Send
// is disabled while the box is empty and again after sending clears it.
void tst_NetWindows::chatAloneShowsOnlyTheOwnLine() {
  clsPlayerList players;
  players.AddPlayer("Ana");
  frmChat chat;
  chat.SetPlayerList(&players);
  chat.show();
  QCOMPARE(chat.windowTitle(), QStringLiteral("MiniChat"));
  QCOMPARE(chat.cmdSend()->text(), QStringLiteral("Send"));
  QVERIFY(!chat.cmdSend()->isEnabled());
  Type(chat, QStringLiteral("hola"));
  QVERIFY(chat.cmdSend()->isEnabled());
  QTest::mouseClick(chat.cmdSend(), Qt::LeftButton);
  QCOMPARE(chat.txtChatHistory()->toPlainText(), QStringLiteral("<Ana> hola\n"));
  QVERIFY(chat.txtMsg()->toPlainText().isEmpty());
  QVERIFY(!chat.cmdSend()->isEnabled());
}

void tst_NetWindows::chatSendsLinesWithTheirBreaks() {
  TestProgram host("Hana");
  QVERIFY(host.Host());
  TestProgram ana("Ana");
  QVERIFY(ana.Join(host.Port()));
  // Wait until Ana's list holds both players, so the chat has a peer to send to.
  QTRY_COMPARE_WITH_TIMEOUT(ana.Form.Players.NumberOfPlayers(), 2, WaitMs);

  frmChat chat;
  chat.SetPlayerList(&ana.Form.Players);
  chat.SetMessageProcessor(&ana.Processor);
  chat.show();
  Type(chat, QStringLiteral("uno"));
  // Shift+Enter breaks the line; Enter sends, as the default button.
  QTest::keyClick(chat.txtMsg(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(chat.txtMsg(), QStringLiteral("dos"));
  QTest::keyClick(chat.txtMsg(), Qt::Key_Return);
  QCOMPARE(chat.txtChatHistory()->toPlainText(), QStringLiteral("<Ana> uno\ndos\n"));
  QTRY_COMPARE_WITH_TIMEOUT(static_cast<int>(host.Form.Chats.size()), 1, WaitMs);
  // The Shift+Enter break reaches the host as CR LF, while the local history shows it as a
  // newline.
  QCOMPARE(host.Form.Chats[0].Text, std::string("uno\r\ndos"));
  QCOMPARE(host.NameOf(host.Form.Chats[0].Player), std::string("Ana"));

  // Alone again (one player in the list): nothing goes out.
  clsPlayerList alone;
  alone.AddPlayer("Ana");
  chat.SetPlayerList(&alone);
  Type(chat, QStringLiteral("eco"));
  QTest::mouseClick(chat.cmdSend(), Qt::LeftButton);
  // Gives a stray message time to reach the host before checking that the count is still one.
  QTest::qWait(100);
  QCOMPARE(static_cast<int>(host.Form.Chats.size()), 1);
}

void tst_NetWindows::chatShowsPeerTextsPlainAndClosesEmpty() {
  clsPlayerList players;
  players.AddPlayer("Ana");
  players.AddPlayer("<i>Mal</i>");
  frmChat chat;
  chat.SetPlayerList(&players);
  chat.show();
  // Player 2's name and text keep their tags and entities as literal text, and the CR LF becomes
  // one line break.
  chat.AddText(2, "<b>hola</b>\r\n&amp; <a href='x'>y</a>");
  chat.AddText(frmChat::SystemLine, "--- Player Mal disconnected ---");
  QCOMPARE(chat.txtChatHistory()->toPlainText(),
           QStringLiteral("<<i>Mal</i>> <b>hola</b>\n&amp; <a href='x'>y</a>\n"
                          "--- Player Mal disconnected ---\n"));
  // Windows-1252 bytes from the wire show as their characters.
  chat.AddText(2, "caf\xE9 \x80");
  QVERIFY(chat.txtChatHistory()->toPlainText().endsWith(QStringLiteral("caf\u00E9 \u20AC\n")));

  // Showing the window again after the close box shows an empty history, so closing both hides and
  // clears.
  QVERIFY(!chat.close()); // the close box only hides
  QVERIFY(chat.isHidden());
  chat.show();
  QVERIFY(chat.txtChatHistory()->toPlainText().isEmpty());
}

// A flood of chat does not grow the window without end: the oldest lines
// go, the newest stay whole.
void tst_NetWindows::chatHistoryKeepsOnlyTheNewestLines() {
  struct Case {
    const char *Name;
    int Lines;
    int Length; // characters of each text
  };
  // The first case passes the line limit three times over with short texts; the second uses few
  // texts of the largest chunk size to reach the character limit.
  const Case cases[] = {
      {"many short lines", 3 * frmChat::MaxHistoryLines, 10},
      {"a few texts as long as a message can be", 8, static_cast<int>(wire::MaxChatChunk)},
  };
  for (const Case &c : cases) {
    clsPlayerList players;
    players.AddPlayer("Ana");
    players.AddPlayer("Bob");
    frmChat chat;
    chat.SetPlayerList(&players);
    chat.show();
    QString last;
    for (int i = 0; i < c.Lines; ++i) {
      std::string text = std::to_string(i) + ":";
      // Builds "i:" plus repeated " word", then cuts to exactly Length. For Length 10 and i = 3:
      // "3: word word" is cut to "3: word wo".
      while (text.size() < static_cast<std::size_t>(c.Length))
        text += " word";
      text.resize(static_cast<std::size_t>(c.Length));
      chat.AddText(2, text);
      last = QStringLiteral("<Bob> ") + QString::fromStdString(text) + QLatin1Char('\n');
    }
    const QString history = chat.txtChatHistory()->toPlainText();
    QVERIFY2(history.endsWith(last), c.Name);
    // The first text has been dropped.
    QVERIFY2(!history.startsWith(QStringLiteral("<Bob> 0:")), c.Name);
    QVERIFY2(history.count(QLatin1Char('\n')) <= frmChat::MaxHistoryLines, c.Name);
    // Allows one whole text beyond the character cap, plus its "<Bob> " prefix and newline,
    // because the newest line is kept whole.
    QVERIFY2(history.size() <= frmChat::MaxHistoryCharacters + c.Length + 8, c.Name);
  }
}

void tst_NetWindows::addressDialogOffersRecentAndTrims() {
  frmEnterIPAddress probe;
  QCOMPARE(probe.windowTitle(), QStringLiteral("Enter IP Address"));
  // The empty entry is dropped, leaving two items, and the first becomes the current text.
  probe.SetRecentAddresses({QStringLiteral("10.0.0.5"), QStringLiteral("host.lan"), QString()});
  QCOMPARE(probe.cboHostAddress()->count(), 2);
  QCOMPARE(probe.cboHostAddress()->currentText(), QStringLiteral("10.0.0.5"));
  QApplication::clipboard()->setText(QStringLiteral("172.16.0.9"));
  // Paste replaces the edit text with the clipboard contents.
  QTest::mouseClick(probe.cmdPaste(), Qt::LeftButton);
  QCOMPARE(probe.cboHostAddress()->currentText(), QStringLiteral("172.16.0.9"));

  WhenDialogShows([](frmEnterIPAddress &dialog) {
    dialog.cboHostAddress()->setEditText(QStringLiteral("  192.168.1.7 "));
    QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton);
  });
  // Blocks in the modal loop until the scheduled action clicks OK; the returned address has its
  // surrounding spaces trimmed.
  const auto address = frmEnterIPAddress::AskHostAddress(nullptr, {QStringLiteral("10.0.0.5")});
  QVERIFY(address);
  QCOMPARE(*address, QStringLiteral("192.168.1.7"));

  WhenDialogShows(
      [](frmEnterIPAddress &dialog) { QTest::mouseClick(dialog.cmdOK(), Qt::LeftButton); });
  // With the text left untouched, OK returns the only recent address offered.
  QCOMPARE(frmEnterIPAddress::AskHostAddress(nullptr, {QStringLiteral("host.lan")}).value(),
           QStringLiteral("host.lan"));
}

void tst_NetWindows::addressDialogCancelAndCloseBox() {
  WhenDialogShows([](frmEnterIPAddress &dialog) {
    dialog.cboHostAddress()->setEditText(QStringLiteral("1.2.3.4"));
    QTest::mouseClick(dialog.cmdCancel(), Qt::LeftButton);
  });
  // Cancel yields an empty optional even though an address was typed; the close box below behaves
  // the same.
  QVERIFY(!frmEnterIPAddress::AskHostAddress(nullptr, {}));

  WhenDialogShows([](frmEnterIPAddress &dialog) {
    dialog.cboHostAddress()->setEditText(QStringLiteral("1.2.3.4"));
    dialog.close();
  });
  QVERIFY(!frmEnterIPAddress::AskHostAddress(nullptr, {}));
}

void tst_NetWindows::playerListViewShowsRowsColoursAndHidesStatistics() {
  QTreeWidget tree;
  tree.resize(800, 200);
  tree.show();
  QVERIFY(QTest::qWaitForWindowExposed(&tree));
  clsPlayerList players;
  clsPlayerListView view(players, &tree);
  view.CreateColumns();
  // Thirteen columns. Column 8 is headed "11" and column 12 is headed "1".
  QCOMPARE(tree.columnCount(), 13);
  QCOMPARE(tree.headerItem()->text(1), QStringLiteral("Player"));
  QCOMPARE(tree.headerItem()->text(3), QStringLiteral("Tot Sc"));
  QCOMPARE(tree.headerItem()->text(8), QStringLiteral("11"));
  QCOMPARE(tree.headerItem()->text(12), QStringLiteral("1"));
  // The interface language applies.
  LettrixLang::SetLangOffset(LettrixLang::kSpanish);
  view.CreateColumns();
  QVERIFY(tree.headerItem()->text(1) != QStringLiteral("Player"));
  LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  view.CreateColumns();

  players.AddPlayer("Ana");
  players.AddPlayer("<b>Bob</b>");
  players.AddScore(1, 30, 3, {0, 0, 0, 0, 0});
  players.AddScore(2, 12, 4, {0, 0, 0, 0, 0});
  QCOMPARE(tree.topLevelItemCount(), 2);
  QTreeWidgetItem *bob = view.ItemOf(2);
  QVERIFY(bob);
  QCOMPARE(bob->text(1), QStringLiteral("<b>Bob</b>"));
  QCOMPARE(bob->text(0), QStringLiteral("2"));
  QCOMPARE(bob->text(3), QStringLiteral("12"));
  // With Ana at 30 and Bob at 12, Ana's name shows blue and Bob's black.
  QCOMPARE(view.ItemOf(1)->foreground(1).color(), QColor(Qt::blue));
  QCOMPARE(bob->foreground(1).color(), QColor(Qt::black));
  QCOMPARE(bob->foreground(4).color(), QColor(Qt::blue)); // most words
  players.DisconnectPlayer(2);
  // A disconnected player's number column turns red.
  QCOMPARE(bob->foreground(0).color(), QColor(Qt::red));

  // The widths are recorded before hiding so that showing the columns again can be checked against
  // them.
  std::vector<int> widths;
  for (int c = 6; c < 13; ++c)
    widths.push_back(tree.columnWidth(c));
  players.ShowExtendedStatistics(false);
  // Hiding twice must not lose the stored widths.
  players.ShowExtendedStatistics(false);
  for (int c = 6; c < 13; ++c)
    QVERIFY(tree.isColumnHidden(c));
  QVERIFY(!tree.isColumnHidden(5));
  players.ShowExtendedStatistics(true);
  for (int c = 6; c < 13; ++c) {
    QVERIFY(!tree.isColumnHidden(c));
    QCOMPARE(tree.columnWidth(c), widths[static_cast<std::size_t>(c - 6)]);
  }

  // Clearing the list also removes every row from the tree.
  players.Clear();
  QCOMPARE(tree.topLevelItemCount(), 0);
}

QTEST_MAIN(tst_NetWindows)
#include "tst_NetWindows.moc"
