#include "game/WordEntry.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

#include "board/clsBoard.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "dictionary/clsDictionary.h"
#include "game/PictureBox.h"
#include "game/ScreenLayout.h"
#include "game/WordEntryModel.h"
#include "game/frmMain.h"
#include "locale/LangStrings.h"
#include "locale/TraceLog.h"
#include "options/clsGameOptions.h"
#include "scoring/clsWordlist.h"
#include "tracing/PathTree.h"
#include "tracing/clsLetterLinks.h"

namespace {

constexpr int kStripSlots = 12;

std::int16_t columnOf(int tile) {
  return static_cast<std::int16_t>(tile % clsBoard::kSide);
}
std::int16_t rowOf(int tile) {
  return static_cast<std::int16_t>(tile / clsBoard::kSide);
}

clsScoreRules scoreRules(const clsGameOptions &options) {
  return clsScoreRules{options.ScoreMode, options.MaskedWords};
}

} // namespace

namespace WordEntry {

std::string TypedLetter(const QString &text) {
  std::string letter = cp1252::toUpper(cp1252::fromQString(text.left(1)));
  if (letter == "Q")
    letter = "QU";
  return letter;
}

} // namespace WordEntry

WordEntryFilter::WordEntryFilter(frmMain &window, QWidget &board)
    : QObject(&window), m_window(window), m_board(board) {}

bool WordEntryFilter::eventFilter(QObject *watched, QEvent *event) {
  switch (event->type()) {
  case QEvent::KeyPress: {
    auto *widget = qobject_cast<QWidget *>(watched);
    if (widget == nullptr || widget->window() != &m_window)
      return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // Shortcuts and menu keys stay the window's; only characters are letters.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
      return false;
    return m_window.KeyPress(key->text());
  }
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonDblClick:
    if (watched == &m_board) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      if (mouse->button() == Qt::LeftButton)
        m_window.TileMouseDown(mouse->position().toPoint());
    }
    return false;
  case QEvent::MouseMove:
    if (watched == &m_board) {
      auto *mouse = static_cast<QMouseEvent *>(event);
      m_window.TileMouseMove(mouse->position().toPoint(), mouse->buttons() != Qt::NoButton);
    }
    return false;
  case QEvent::MouseButtonRelease:
    if (watched == &m_board && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton)
      m_window.TileMouseUp();
    return false;
  default: return false;
  }
}

bool frmMain::KeyPress(const QString &text) {
  if (!m_status.gameinprogress || text.isEmpty())
    return false;
  if (text.at(0) == QLatin1Char('\r') || text.at(0) == QLatin1Char('\n')) {
    if (!m_status.CurrentWord.empty()) {
      ClearLevels();
      CommitWord();
    }
    return true;
  }
  const std::string letter = WordEntry::TypedLetter(text);
  const WordEntryModel::LetterStep step =
      WordEntryModel::AddTypedLetter(*EntryLevels, *m_board, !m_status.CurrentWord.empty(), letter);
  if (!step.accepted)
    return true;
  m_status.CurrentWord += letter;
  lblStatus->clear();
  for (const int tile : step.tiles)
    SelectTile(letter, tile, false, step.ambiguous);
  return true;
}

void frmMain::SelectTile(const std::string &letter, int tile, bool greyOthers, bool underline) {
  if (tile < 0 || tile >= clsBoard::kTileCount)
    return;
  const int slot = WordEntryModel::LetterPositions(m_status.CurrentWord) - 1;
  if (slot >= 0 && slot < kStripSlots && !letter.empty()) {
    PictureBox *box = PicSelLetter[static_cast<std::size_t>(slot)];
    box->RepaintPicture();
    const bool isQ = letter[0] == 'Q';
    const QString first = cp1252::toQString(letter.substr(0, 1));
    const QFontMetrics metrics(box->font());
    int width = metrics.horizontalAdvance(first);
    if (isQ)
      width += metrics.horizontalAdvance(QLatin1Char('u'));
    const int left = (box->width() - width) / 2;
    const int top = 1 + static_cast<int>(std::lround(50 / TwipsPerPixelY(this)));
    {
      QPainter painter(&box->Canvas());
      painter.setRenderHint(QPainter::TextAntialiasing);
      painter.setFont(box->font());
      painter.setPen(Qt::black);
      painter.drawText(left, top + metrics.ascent(), first);
      if (isQ)
        painter.drawText(left + metrics.horizontalAdvance(first), top + metrics.ascent(),
                         QStringLiteral("u"));
    }
    box->Painted();
    box->show();
    m_stripLetters[static_cast<std::size_t>(slot)] = isQ ? first + QStringLiteral("u") : first;
  }

  if (underline)
    m_board->SetTileUnderlined(columnOf(tile), rowOf(tile), true);
  else
    m_board->SetTileVisible(columnOf(tile), rowOf(tile), false);

  for (int t = 0; t < clsBoard::kTileCount; ++t) {
    const int dc = std::abs(columnOf(t) - columnOf(tile)), dr = std::abs(rowOf(t) - rowOf(tile));
    if (dc <= 1 && dr <= 1 && t != tile)
      m_board->SetTileGreyed(columnOf(t), rowOf(t), false);
    else if (greyOthers)
      m_board->SetTileGreyed(columnOf(t), rowOf(t), true);
  }
  DrawBoard();
}

int frmMain::HitTestTile(QPoint point) const {
  for (int i = 0; i < clsBoard::kTileCount; ++i) {
    const QRect r = LetterTile[static_cast<std::size_t>(i)]->geometry();
    // Tiles are almost square: the side margins are a tenth of the height,
    // the top and bottom ones a tenth of the width.
    const double marginX = r.height() / 10.0, marginY = r.width() / 10.0;
    const double x = point.x(), y = point.y();
    if (x > r.x() + marginX && x < r.x() + r.width() - marginX && y > r.y() + marginY &&
        y < r.y() + r.height() - marginY)
      return i;
  }
  return -1;
}

void frmMain::TileMouseDown(QPoint point) {
  if (!m_status.gameinprogress)
    return;
  int tile = -1;
  for (int i = 0; i < clsBoard::kTileCount && tile < 0; ++i)
    if (LetterTile[static_cast<std::size_t>(i)]->geometry().contains(point) &&
        m_board->TileVisible(columnOf(i), rowOf(i)))
      tile = i;
  if (tile < 0)
    return;
  lblStatus->clear();
  // A new word replaces any word in progress, typed ones included.
  ClearLevels();
  m_board->ResetBoardStatus();
  m_stripLetters.fill(QString());
  for (PictureBox *slot : PicSelLetter)
    slot->hide();
  m_status.CurrentWord = m_board->TileValue(tile);
  m_mouseWord = true;
  SelectTile(m_status.CurrentWord, tile, true, false);
}

void frmMain::TileMouseMove(QPoint point, bool buttonHeld) {
  if (!m_status.gameinprogress || m_status.CurrentWord.empty())
    return;
  if (!buttonHeld) {
    // The pointer passing over the board commits a typed word.
    for (int i = 0; i < clsBoard::kTileCount; ++i)
      if (m_board->TileVisible(columnOf(i), rowOf(i)) &&
          LetterTile[static_cast<std::size_t>(i)]->geometry().contains(point)) {
        CommitWord();
        return;
      }
    return;
  }
  if (!m_mouseWord)
    return;
  const int tile = HitTestTile(point);
  if (tile < 0 || m_board->TileGreyed(columnOf(tile), rowOf(tile)) ||
      !m_board->TileVisible(columnOf(tile), rowOf(tile)))
    return;
  const std::string value = m_board->TileValue(tile);
  m_status.CurrentWord += value;
  SelectTile(value, tile, true, false);
}

void frmMain::TileMouseUp() {
  if (!m_mouseWord)
    return;
  m_mouseWord = false;
  if (m_status.gameinprogress && !m_status.CurrentWord.empty())
    CommitWord();
}

void frmMain::ClearLevels() {
  if (EntryLevels)
    PathTree::ClearLevels(*EntryLevels);
}

void frmMain::CommitWord() {
  if (!m_status.gameinprogress)
    return;
  const std::string word = m_status.CurrentWord;
  m_status.CurrentWord.clear();
  ClearLevels();
  m_stripLetters.fill(QString());
  m_board->ResetBoardStatus();
  DrawBoard();

  using LettrixLang::LoadLangString;
  const QString quoted = QLatin1Char('\'') + cp1252::toQString(word) + QStringLiteral("': ");
  clsWordlist &own = *WordLists[0];
  switch (WordEntryModel::CheckWord(word, own, *m_dictionary)) {
  case WordEntryModel::Verdict::TooShort:
    lblStatus->setText(quoted + LoadLangString(136));
    m_options->PlaySound(5);
    return;
  case WordEntryModel::Verdict::AlreadyInList:
    lblStatus->setText(quoted + LoadLangString(138));
    m_options->PlaySound(6);
    return;
  case WordEntryModel::Verdict::NotAWord:
    if (TraceLog().Enabled) {
      TraceLog().Add("InvalidWord=" + word);
      m_dictionary->DumpStatus();
    }
    lblStatus->setText(quoted + LoadLangString(137));
    m_options->PlaySound(7);
    return;
  case WordEntryModel::Verdict::Valid: break;
  }
  if (TraceLog().Enabled)
    TraceLog().Add("ValidWord=" + word);
  own.AddWord(word, true, scoreRules(*m_options));
  if ((m_status.InternetGame || m_computerGame) && m_options->MaskedWords)
    MarkSharedWord(word, 1);
  ShowScore(m_options->ScoreUniqueWords ? own.ScoreUnique() : own.score());
  lblStatus->clear();
  if (m_status.InternetGame && SendWord)
    SendWord(word);
}

void frmMain::MarkSharedWord(const std::string &word, std::int32_t player) {
  if (player < 1 || player > 4 || !WordLists[static_cast<std::size_t>(player - 1)])
    return;
  clsWordlist &finder = *WordLists[static_cast<std::size_t>(player - 1)];
  const std::int32_t score = scoreRules(*m_options).getScore(word);
  for (std::int32_t i = 1; i <= PlayerCount(); ++i) {
    clsWordlist *other = WordLists[static_cast<std::size_t>(i - 1)].get();
    if (i == player || other == nullptr || other->NotInList(word))
      continue;
    other->MarkDuplicate(word, player, score);
    finder.MarkDuplicate(word, i, score);
  }
}

QString frmMain::StripLetter(int slot) const {
  if (slot < 0 || slot >= kStripSlots)
    return {};
  return m_stripLetters[static_cast<std::size_t>(slot)];
}
