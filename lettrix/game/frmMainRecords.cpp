// Learning from each board: a word's path shown on the board after the game,
// board codes to share a board and play it again, and the record of finished
// games with its window.
#include "game/frmMain.h"

#include <QAction>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTreeWidget>

#include "board/BoardCode.h"
#include "board/clsBoard.h"
#include "board/frmPlayBoardCode.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "dictionary/clsDictionary.h"
#include "game/BoardPathOverlay.h"
#include "game/NetworkGame.h"
#include "game/PictureBox.h"
#include "game/ScreenLayout.h"
#include "locale/LangStrings.h"
#include "options/clsGameOptions.h"
#include "records/GameHistory.h"
#include "records/frmRecords.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

namespace {

using LettrixLang::LoadLangString;

// Each entry pairs a board code language with a shipped dictionary's base name. The same table is
// read both ways, by languageOfDictionary and dictionaryOfLanguage.
struct LanguageDictionary {
  BoardCode::Language language;
  const char16_t *name; // the shipped dictionary's base name
};
constexpr LanguageDictionary kDictionaries[] = {
    {BoardCode::Language::English, u"English"},
    {BoardCode::Language::Spanish, u"Español"},
    {BoardCode::Language::Italian, u"Italiano"},
};

// The language of a shipped dictionary, by its base name.
std::optional<BoardCode::Language> languageOfDictionary(const QString &dictionary) {
  // Only the last part of the path is compared, ignoring case. A dictionary name missing from the
  // table, such as one of the player's own, yields nullopt.
  const QString name = QFileInfo(dictionary).fileName();
  for (const auto &entry : kDictionaries)
    if (name.compare(QString::fromUtf16(entry.name), Qt::CaseInsensitive) == 0)
      return entry.language;
  return std::nullopt;
}

QString dictionaryOfLanguage(BoardCode::Language language) {
  for (const auto &entry : kDictionaries)
    if (entry.language == language)
      return QString::fromUtf16(entry.name);
  // An empty name comes back for a language that has no entry in the table.
  return {};
}

// Turns a board code parse error into the language-string id of its message.
int errorText(BoardCode::Error error) {
  switch (error) {
  case BoardCode::Error::Empty: return 243;
  case BoardCode::Error::UnknownLanguage: return 244;
  case BoardCode::Error::WrongLength: return 245;
  case BoardCode::Error::BadLetter: return 246;
  case BoardCode::Error::BadCheck: return 247;
  }
  // A value outside the listed errors gets the empty-code message.
  return 243;
}

} // namespace

// Puts the three actions and a separator just before Exit in the Game menu. Play Board Code is
// enabled or disabled afresh each time the menu opens. Every word list is watched so that
// selecting a word shows its path.
void frmMain::CreateRecordsControls() {
  mnuCopyBoardCode = new QAction(this);
  mnuCopyBoardCode->setObjectName(QStringLiteral("mnuCopyBoardCode"));
  connect(mnuCopyBoardCode, &QAction::triggered, this, &frmMain::CopyBoardCode);
  mnuPlayBoardCode = new QAction(this);
  mnuPlayBoardCode->setObjectName(QStringLiteral("mnuPlayBoardCode"));
  connect(mnuPlayBoardCode, &QAction::triggered, this, &frmMain::PlayBoardCode);
  mnuRecords = new QAction(this);
  mnuRecords->setObjectName(QStringLiteral("mnuRecords"));
  connect(mnuRecords, &QAction::triggered, this, &frmMain::ShowRecords);
  mnuGame->insertActions(mnuExit, {mnuCopyBoardCode, mnuPlayBoardCode, mnuRecords});
  mnuGame->insertSeparator(mnuExit);
  // A code is played alone: not while other players are connected.
  connect(mnuGame, &QMenu::aboutToShow, this,
          [this] { mnuPlayBoardCode->setEnabled(!m_status.InternetGame); });

  // The overlay asks for a tile's rectangle by index whenever it draws, so the index must lie
  // within LetterTile.
  m_pathOverlay = new BoardPathOverlay(m_canvas, [this](int tile) {
    return LetterTile[static_cast<std::size_t>(tile)]->geometry();
  });
  for (QTreeWidget *list : lvWords)
    WatchWordSelection(list);
}

void frmMain::LocalizeRecordsMenus() {
  mnuCopyBoardCode->setText(LoadLangString(220));
  mnuPlayBoardCode->setText(LoadLangString(221));
  mnuRecords->setText(LoadLangString(222));
  if (m_records != nullptr)
    m_records->ApplyTexts();
}

void frmMain::WatchWordSelection(QTreeWidget *list) {
  // Only the first selected item's first column is traced; an empty selection clears the path.
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
      ClearWordPath();
    else
      ShowWordPath(selected.front()->text(0));
  });
}

// Empty text and masked entries clear the path instead of being traced. The word is converted to
// CP1252 and uppercased before Solver::FirstPath looks for it on the board.
void frmMain::ShowWordPath(const QString &word) {
  if (m_pathOverlay == nullptr)
    return;
  // During a game the path would give words away.
  if (m_status.gameinprogress || word.isEmpty() || word == QLatin1String(clsWordlist::kMask)) {
    ClearWordPath();
    return;
  }
  m_pathOverlay->SetPath(Solver::FirstPath(*m_board, cp1252::toUpper(cp1252::fromQString(word))));
}

void frmMain::ClearWordPath() {
  if (m_pathOverlay != nullptr)
    m_pathOverlay->Clear();
}

// The language comes from the dictionary's name when it is a shipped one. Otherwise the cube
// layout decides, and an unknown layout counts as English. For example, a dictionary called "Mine"
// with the Spanish layout gives a Spanish code.
QString frmMain::BoardCodeText() const {
  std::optional<BoardCode::Language> language = languageOfDictionary(m_options->Dictionary);
  if (!language) {
    // A dictionary of one's own: the cubes tell the language best.
    switch (m_options->CubeLayoutLanguage) {
    case clsBoard::kLayoutItalian: language = BoardCode::Language::Italian; break;
    case clsBoard::kLayoutSpanish: language = BoardCode::Language::Spanish; break;
    default: language = BoardCode::Language::English; break;
    }
  }
  return cp1252::toQString(BoardCode::Make(*language, m_board->SerializeBoard()));
}

// The code is copied to the clipboard and also shown in the status line.
void frmMain::CopyBoardCode() {
  const QString code = BoardCodeText();
  QGuiApplication::clipboard()->setText(code);
  lblStatus->setText(code);
}

void frmMain::PlayBoardCode() {
  if (m_status.InternetGame)
    return;
  frmPlayBoardCode dialog(this);
  // The dialog is filled in beforehand only when the clipboard text already parses to a board.
  const QString clip = QGuiApplication::clipboard()->text().trimmed();
  if (BoardCode::Parse(cp1252::fromQString(clip)).board)
    dialog.SetCode(clip);
  if (dialog.exec() == QDialog::Accepted)
    PlayBoardCodeText(dialog.Code());
}

// Returns whether a game is running afterwards. It is false during an internet game, for a code
// that does not parse, when the player keeps the current game, or when the needed dictionary
// cannot be found.
bool frmMain::PlayBoardCodeText(const QString &code) {
  if (m_status.InternetGame)
    return false;
  // Warnings are modeless and deleted on close. They use plain text, so nothing in the message is
  // taken as markup.
  const auto showProblem = [this](const QString &text) {
    auto *box =
        new QMessageBox(QMessageBox::Warning, LoadLangString(2), text, QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("BoardCodeProblem"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
  };
  const BoardCode::Parsed parsed = BoardCode::Parse(cp1252::fromQString(code));
  if (!parsed.board) {
    showProblem(LoadLangString(errorText(parsed.error)));
    return false;
  }
  // The running game ends first, before its dictionary can change.
  if (m_status.gameinprogress) {
    if (!ConfirmCancelCurrentGame())
      return false;
    CancelCurrentGame();
  }
  // The code's language decides the dictionary, so everybody playing it
  // finds the same words.
  if (languageOfDictionary(m_options->Dictionary) != parsed.board->language ||
      !m_dictionary->HasWords()) {
    // The dictionary is switched when the code's language differs from the current one, or when
    // the current dictionary has no words.
    const QString name = dictionaryOfLanguage(parsed.board->language);
    // An empty path means the shipped dictionary is not installed. The options are then left
    // unchanged, and the message names the missing dictionary in place of |1.
    if (clsGameOptions::DictionaryFilePath(name, m_setup.programFolder).isEmpty()) {
      showProblem(LoadLangString(248, {{QStringLiteral("|1"), name}}));
      return false;
    }
    m_options->Dictionary = name;
    LoadDictionary();
  }
  // The code's letters are stored in m_nextBoard before DoNewGame runs. The return value reports
  // whether that call left a game in progress.
  m_nextBoard = parsed.board->letters;
  DoNewGame();
  return m_status.gameinprogress;
}

QString frmMain::HistoryPath() {
  return ProgramFolders::dataHome() + QStringLiteral("/lettrix/history.tsv");
}

// Nothing is recorded without a dictionary that has words, or without the player's word list.
void frmMain::RecordFinishedGame() {
  if (!m_dictionary || !m_dictionary->HasWords() || !WordLists[0])
    return;
  // Every word of the board, scored as the game was, for the share found.
  clsWordlist all;
  const clsScoreRules rules{m_options->ScoreMode, false};
  // The solver fills "all" with every word on the board, scored by the game's score mode. Its
  // total is saved as boardScore, so the score can be compared with what the board held.
  Solver::RunSolverWalk(*m_board, *m_dictionary, all, rules);

  GameHistory::GameRecord record;
  record.date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  record.dictionary = QFileInfo(m_options->Dictionary).fileName().toStdString();
  record.minutes = m_options->Duration;
  record.code = BoardCodeText().toStdString();
  record.score = m_shownScore; // as the game scored it (shared words left out when so set)
  // The words as the game counted them, by the same rule as the score.
  record.words =
      NetworkGame::ResultOf(*WordLists[0], m_computerGame && m_options->ScoreUniqueWords).Words;
  record.opponent = m_computerGame ? GameHistory::Opponent::Computer : GameHistory::Opponent::None;
  record.boardScore = all.score();

  const QString path = HistoryPath();
  // The folder is created first, so the very first game can be appended.
  QDir().mkpath(QFileInfo(path).absolutePath());
  // When the append fails, a warning names the path and the records window is not refreshed.
  if (!GameHistory::Append(QFile::encodeName(path).toStdString(), record)) {
    auto *box =
        new QMessageBox(QMessageBox::Warning, LoadLangString(2),
                        LoadLangString(249, {{QStringLiteral("|1"), path}}), QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("HistoryProblem"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return;
  }
  if (m_records != nullptr && m_records->isVisible())
    m_records->ShowHistoryFile(QFile::encodeName(path).toStdString());
}

// The records window is created on first use and kept. A code played from it hides the window only
// when a game actually starts. The history file is reread each time, and the window is centred
// only when it goes from hidden to shown.
void frmMain::ShowRecords() {
  if (m_records == nullptr) {
    m_records = new frmRecords(this);
    connect(m_records, &frmRecords::PlayCodeRequested, this, [this](const QString &code) {
      if (PlayBoardCodeText(code))
        m_records->hide();
    });
  }
  m_records->ShowHistoryFile(QFile::encodeName(HistoryPath()).toStdString());
  const bool first = !m_records->isVisible();
  m_records->show();
  if (first)
    CenterOnMainForm(m_records, this);
  m_records->raise();
  m_records->activateWindow();
}
