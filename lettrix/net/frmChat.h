#pragma once

#include <QPointer>
#include <QWidget>

#include <string>

class QPlainTextEdit;
class QPushButton;
class clsMsgProcessor;
class clsPlayerList;

// The small chat window of a network game ("MiniChat"): the history of
// lines, an input box and Send. A sent text is shown at once and goes to
// every other player; texts from others arrive through AddText. Everything
// is plain text, whatever a peer sends.
class frmChat final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmChat)

public:
  // The player number of a system line (no name in front).
  static constexpr int SystemLine = 9;
  // The history keeps the newest lines only: at most this many, and no more
  // characters than the second limit (one whole message always fits).
  static constexpr int MaxHistoryLines = 500;
  static constexpr int MaxHistoryCharacters = 200000;

  explicit frmChat(QWidget *parent = nullptr);
  ~frmChat() override;

  // Handed over by the main window; either may be null (no network game).
  void SetMessageProcessor(clsMsgProcessor *processor);
  void SetPlayerList(const clsPlayerList *players);

  // Appends "<name> text" for a player, or the bare text for SystemLine.
  void AddText(int playerNum, const std::string &text);

  QPlainTextEdit *txtChatHistory() const { return m_history; }
  QPlainTextEdit *txtMsg() const { return m_input; }
  QPushButton *cmdSend() const { return m_send; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Send();
  // Drops the oldest lines beyond the history's limits.
  void TrimHistory();
  int Twips(int twips) const;

  QPlainTextEdit *m_history = nullptr;
  QPlainTextEdit *m_input = nullptr;
  QPushButton *m_send = nullptr;
  QPointer<clsMsgProcessor> m_processor;
  const clsPlayerList *m_players = nullptr;
};
