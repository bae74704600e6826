/*
 * Runs the chat tool window: a read-only history, an input box and a Send button. Send turns line
 * breaks into CRLF, encodes to CP1252, bounds the bytes with ChatText::Bounded and shows them as
 * player 1's line. It sends them through the message processor only when the player list holds
 * more than one player. AddText prefixes each line with its player's name, except SystemLine text.
 * The history is capped both by line count and by character count. Closing only hides the window
 * and empties it, and widget geometry is given in twips scaled to the screen's DPI.
 */
#include "net/frmChat.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "common/Cp1252Qt.h"
#include "net/ChatText.h"
#include "net/NetStrings.h"
#include "net/clsMsgProcessor.h"
#include "scoring/clsPlayerList.h"

namespace {

// Wire texts carry Windows line breaks; the history shows any break as one.
QString DisplayText(const std::string &bytes) {
  QString text = cp1252::toQString(bytes);
  // CRLF pairs are replaced first; doing the lone CR afterwards keeps "a\r\nb" as "a\nb" rather
  // than two breaks.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

} // namespace

frmChat::frmChat(QWidget *parent) : QWidget(parent, Qt::Window) {
  setWindowTitle(QStringLiteral("MiniChat"));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPointSizeF(9.75);
  setFont(font);

  m_history = new QPlainTextEdit(this);
  m_history->setObjectName(QStringLiteral("txtChatHistory"));
  m_history->setReadOnly(true);
  m_history->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Other players can send without end; the window keeps what can be read.
  // The last block is the empty one after the newest line break.
  m_history->setMaximumBlockCount(MaxHistoryLines + 1);
  m_input = new QPlainTextEdit(this);
  m_input->setObjectName(QStringLiteral("txtMsg"));
  // The filter catches Enter before the text box sees it.
  m_input->installEventFilter(this);
  m_send = new QPushButton(NetStrings::NetText(151), this);
  m_send->setObjectName(QStringLiteral("cmdSend"));
  m_send->setDefault(true);
  m_send->setEnabled(false);

  connect(m_input, &QPlainTextEdit::textChanged, this,
          [this] { m_send->setEnabled(!m_input->toPlainText().isEmpty()); });
  connect(m_send, &QPushButton::clicked, this, &frmChat::Send);

  setMinimumHeight(Twips(2000));
  resize(Twips(4710), Twips(3885));
}

frmChat::~frmChat() = default;

void frmChat::SetMessageProcessor(clsMsgProcessor *processor) {
  m_processor = processor;
}

void frmChat::SetPlayerList(const clsPlayerList *players) {
  m_players = players;
}

void frmChat::AddText(int playerNum, const std::string &text) {
  QString line;
  if (playerNum == SystemLine) {
    line = DisplayText(text);
  } else {
    // Without a player list the name is empty and the line reads "<> text".
    const std::string name = m_players ? m_players->GetPlayer(playerNum) : std::string{};
    line = QLatin1Char('<') + DisplayText(name) + QLatin1String("> ") + DisplayText(text);
  }
  QTextCursor cursor = m_history->textCursor();
  cursor.movePosition(QTextCursor::End);
  cursor.insertText(line + QLatin1Char('\n'));
  // Trimming runs after the insert, so the new line itself counts toward the limit.
  TrimHistory();
  cursor.movePosition(QTextCursor::End);
  m_history->setTextCursor(cursor);
  m_history->ensureCursorVisible();
}

void frmChat::TrimHistory() {
  QTextDocument *document = m_history->document();
  // The newest line and the empty block after it always stay.
  while (document->characterCount() > MaxHistoryCharacters && document->blockCount() > 2) {
    QTextCursor oldest(document->firstBlock());
    // Selecting from the first block's start to the next block's start removes the oldest line
    // together with its break.
    oldest.movePosition(QTextCursor::NextBlock, QTextCursor::KeepAnchor);
    oldest.removeSelectedText();
  }
}

void frmChat::Send() {
  const QString input = m_input->toPlainText();
  if (input.isEmpty())
    return;
  QString wireText = input;
  wireText.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  // The local echo is built from the same bounded bytes that go on the wire, so what is shown
  // matches what was sent.
  const std::string bytes = ChatText::Bounded(cp1252::fromQString(wireText));
  AddText(1, ChatText::ForDisplay(bytes));
  // With no other player the line is only shown locally.
  if (m_processor && m_players && m_players->NumberOfPlayers() > 1)
    m_processor->SendChatMessage(bytes);
  m_input->clear();
  m_input->setFocus();
}

void frmChat::closeEvent(QCloseEvent *event) {
  // The close box only hides the window; the next opening starts empty.
  event->ignore();
  hide();
  m_history->clear();
}

void frmChat::resizeEvent(QResizeEvent *event) {
  QWidget::resizeEvent(event);
  if (isMinimized())
    return;
  const int w = width();
  const int h = height();
  const int margin = Twips(120);
  // The input's top sits 1065 twips above the bottom edge; the history ends 165 twips above it.
  const int inputTop = h - Twips(1065);
  m_history->setGeometry(margin, margin, w - Twips(360), inputTop - Twips(165));
  m_input->setGeometry(margin, inputTop, w - Twips(1030), Twips(945));
  m_send->setGeometry(w - Twips(865), inputTop, Twips(745), Twips(495));
}

bool frmChat::eventFilter(QObject *watched, QEvent *event) {
  // Enter sends, as the window's default button; Shift or Ctrl with Enter
  // starts a new line of the text.
  if (watched == m_input && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier))) {
      // Enter on an empty box is still consumed, so it inserts no newline.
      if (m_send->isEnabled())
        Send();
      return true;
    }
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      // Inserted by hand and consumed, so the box does not also handle the key itself.
      m_input->insertPlainText(QStringLiteral("\n"));
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

int frmChat::Twips(int twips) const {
  const int dpi = logicalDpiX() > 0 ? logicalDpiX() : 96;
  // At 96 DPI 15 twips make one pixel: Twips(120) is 120*96/1440 = 8 px, and at 144 DPI it is 12
  // px. Integer division truncates, and a non-positive DPI falls back to 96.
  return twips * dpi / (15 * 96);
}
