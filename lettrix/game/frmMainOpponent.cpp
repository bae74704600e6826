// The main window's side of a solo game against the computer. The computer
// plays as player 2 through the network game's own machinery: its words
// arrive like a peer's (masked, or hidden, until the end), shared words are
// marked and scored the same way, the results and the tournament are the
// network game's, and the solver marks its words too. Only the planning of
// its words (ComputerOpponent) is its own.

#include "game/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QLabel>
#include <QMenu>
#include <QRandomGenerator>
#include <QTreeWidget>

#include <limits>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "dictionary/clsDictionary.h"
#include "locale/LangStrings.h"
#include "opponent/WordTiers.h"
#include "options/OptionRules.h"
#include "options/clsGameOptions.h"
#include "scoring/WordlistTreeView.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"

namespace {

using LettrixLang::LoadLangString;

// The menu's levels in order, with their captions; level 0 is off.
constexpr int kLevelCaptions[4] = {261, 262, 263, 264};
constexpr int kComputerName = 265;

ComputerOpponent::Level LevelOf(int level) {
  switch (level) {
  case 1: return ComputerOpponent::Level::Beginner;
  case 3: return ComputerOpponent::Level::Expert;
  default: return ComputerOpponent::Level::Intermediate;
  }
}

} // namespace

void frmMain::CreateComputerMenu() {
  mnuOpponent->addSeparator();
  mnuComputer = mnuOpponent->addMenu(QString());
  mnuComputer->setObjectName(QStringLiteral("mnuComputer"));
  auto *group = new QActionGroup(mnuComputer);
  for (int level = 0; level < 4; ++level) {
    QAction *action = mnuComputer->addAction(QString());
    action->setCheckable(true);
    action->setObjectName(QStringLiteral("mnuComputerLevel%1").arg(level));
    group->addAction(action);
    connect(action, &QAction::triggered, this, [this, level] { SetComputerOpponent(level); });
    mnuComputerLevel[static_cast<std::size_t>(level)] = action;
  }
  const int stored = OptionRules::ComputerOpponent.OrDefault(m_options->ComputerOpponent);
  mnuComputerLevel[static_cast<std::size_t>(stored)]->setChecked(true);
  LocalizeComputerMenu();
}

void frmMain::LocalizeComputerMenu() {
  if (mnuComputer == nullptr)
    return;
  mnuComputer->setTitle(LoadLangString(260));
  for (std::size_t level = 0; level < mnuComputerLevel.size(); ++level)
    mnuComputerLevel[level]->setText(LoadLangString(kLevelCaptions[level]));
  if (m_computerGame) {
    const QString name = LoadLangString(kComputerName);
    lblPlayerName[1]->setText(name);
    m_playerList->ChangeName(2, cp1252::fromQString(name));
  }
}

void frmMain::SetComputerOpponent(int level) {
  level = OptionRules::ComputerOpponent.OrDefault(level);
  m_options->ComputerOpponent = level;
  m_computerOffForSession = false;
  mnuComputerLevel[static_cast<std::size_t>(level)]->setChecked(true);
  // Turned off between games, the window goes back to solo play at once;
  // a game under way is played out against the computer.
  if (level == 0 && !m_status.gameinprogress)
    LeaveComputerGame();
}

int frmMain::ComputerOpponentInEffect() const {
  if (m_computerOffForSession || m_status.InternetGame)
    return 0;
  return OptionRules::ComputerOpponent.OrDefault(m_options->ComputerOpponent);
}

void frmMain::TurnComputerOffForSession() {
  m_computerOffForSession = true;
  mnuComputerLevel[0]->setChecked(true);
  LeaveComputerGame();
}

void frmMain::LeaveComputerGame() {
  m_computerPlan.clear();
  m_computerNext = 0;
  if (!m_computerGame)
    return;
  m_computerGame = false;
  m_resultsPending = false;
  m_playerList->Clear();
  WordLists[1].reset();
  lvWords[1]->clear();
  lblPlayerName[1]->clear();
  SetPlayerCount(1);
}

void frmMain::ComputerNewGameSteps() {
  const int level = ComputerOpponentInEffect();
  if (level == 0) {
    LeaveComputerGame();
    return;
  }
  // The first game against the computer sets up its place; later ones keep
  // the player list, so totals and a tournament run on from game to game.
  if (!m_computerGame || m_playerList->NumberOfPlayers() != 2 || !WordLists[1]) {
    const QString name = LoadLangString(kComputerName);
    m_playerList->Clear();
    m_playerList->AddPlayer(cp1252::fromQString(EffectiveNickName()));
    m_playerList->AddPlayer(cp1252::fromQString(name));
    WordLists[1] = std::make_unique<clsWordlist>();
    WordLists[1]->setLstView(m_wordViews[1].get());
    lvWords[1]->clear();
    lblPlayerName[1]->setText(name);
    m_computerGame = true;
    SetPlayerCount(2);
  }
  m_playerList->ResetPlayerStatus();
  m_resultsPending = true;

  // The commonness of words comes from the tier file beside the dictionary,
  // read once per dictionary.
  const std::string &dictionary = m_dictionary->DictionaryPath();
  if (!m_tiers || m_tiersDictionary != dictionary) {
    m_tiers = std::make_unique<WordTiers>(ComputerOpponent::LoadTiersBeside(dictionary));
    m_tiersDictionary = dictionary;
  }
  ComputerOpponent::Settings settings;
  settings.level = LevelOf(level);
  settings.gameSeconds = m_options->Duration * 60;
  settings.seed =
      m_setup.opponentSeed ? m_setup.opponentSeed() : QRandomGenerator::global()->generate64();
  m_computerPlan = ComputerOpponent::PlanForBoard(*m_board, *m_dictionary, m_tiers.get(), settings);
  m_computerNext = 0;
}

void frmMain::DeliverComputerWords(std::int64_t elapsedMs) {
  if (!m_resultsPending)
    return;
  while (m_computerNext < m_computerPlan.size() &&
         static_cast<std::int64_t>(m_computerPlan[m_computerNext].second) * 1000 <= elapsedMs) {
    // The computer's words come in as a peer's would.
    WordReceived(m_computerPlan[m_computerNext].word, 2);
    ++m_computerNext;
  }
}

void frmMain::ComputerGameOverSteps() {
  // Every planned word lies within the game, so all have arrived by now.
  DeliverComputerWords(std::numeric_limits<std::int64_t>::max());
  if (WordLists[1])
    WordLists[1]->completed = true;
  GameOver(m_shownScore, 1);
  // Games against the computer count in the record of one's games as well.
  RecordFinishedGame();
}
