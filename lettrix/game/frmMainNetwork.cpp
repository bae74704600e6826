// The main window's side of a network game: the callbacks through which the
// message processor reports the other players, the network steps of new
// game, game over and cancel, the results and the tournament, and the
// network commands of the menus.

#include "game/frmMain.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPalette>
#include <QPointer>
#include <QTreeWidget>

#include <algorithm>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "game/NetworkGame.h"
#include "game/PictureBox.h"
#include "game/ScreenLayout.h"
#include "locale/LangStrings.h"
#include "net/BeaconIP.h"
#include "net/HostJoin.h"
#include "net/NetStrings.h"
#include "net/WireProtocol.h"
#include "net/clsMsgProcessor.h"
#include "net/frmChat.h"
#include "net/frmEnterIPAddress.h"
#include "options/OptionRules.h"
#include "options/clsGameOptions.h"
#include "options/frmOptions.h"
#include "scoring/LedIcons.h"
#include "scoring/WordlistTreeView.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsPlayerListView.h"
#include "scoring/clsWordlist.h"

namespace {

using LettrixLang::LoadLangString;

// The name labels show a player's state by their background: button face
// normally, green once the player is ready.
void SetLabelColour(QLabel *label, const QColor &colour) {
  // Copies the label's palette and replaces only its Window role, so every other colour of the
  // label stays as it was.
  QPalette palette = label->palette();
  palette.setColor(QPalette::Window, colour);
  label->setPalette(palette);
}

// The button colour of the application palette that applies to this widget; the name labels go
// back to it whenever the players' ready states are cleared.
QColor ButtonFace(const QWidget *widget) {
  return QApplication::palette(widget).color(QPalette::Button);
}

} // namespace

// ---------------------------------------------------------------- set-up

void frmMain::CreateNetworkObjects() {
  // The player list is made before its view, because the view is built on a reference to it; the
  // columns come next, then the extended-statistics choice read from the options.
  m_playerList = std::make_unique<clsPlayerList>();
  m_playerListView = std::make_unique<clsPlayerListView>(*m_playerList, lvPlayers);
  m_playerListView->CreateColumns();
  m_playerList->ShowExtendedStatistics(m_options->ExtStatistics);
  // Views that already exist are kept, so calling this again does not replace them; only empty
  // slots of the four get a view on the matching word-list control and a fresh set of LED icons.
  for (std::size_t i = 0; i < m_wordViews.size(); ++i) {
    if (!m_wordViews[i]) {
      m_wordViews[i] = std::make_unique<WordlistTreeView>(lvWords[i]);
      m_wordViews[i]->setIcons(LedIcons::Make());
    }
  }
  // Every name label starts in button face, the look of a player who is not ready.
  for (QLabel *label : lblPlayerName)
    SetLabelColour(label, ButtonFace(label));

  connect(mnuClear, &QAction::triggered, this, &frmMain::ClearAllScores);
  connect(mnuDisconnect, &QAction::triggered, this, &frmMain::Disconnect);
  connect(mnuStartAsHost, &QAction::triggered, this, &frmMain::StartAsHost);
  // Join takes an optional address; the menu passes none, so the address comes from the IP service
  // or from the user.
  connect(mnuJoin, &QAction::triggered, this, [this] { Join(); });
  connect(mnuMinichat, &QAction::triggered, this, &frmMain::ShowChat);
  connect(mnuCopyIP, &QAction::triggered, this, &frmMain::CopyLocalIP);

  m_beacon = new clsBeaconIP(this);
  // The beacon's waiting loops look at the shared Exiting flag, so they end once the window
  // unloads.
  m_beacon->SetExitingCheck([] { return frmMain::Exiting; });
  // Replies of the service may still arrive while the window unloads.
  m_beacon->SetMessageSink([this](const QString &text) {
    if (!m_unloaded)
      QMessageBox::warning(this, LoadLangString(2), text);
  });
  m_beacon->SetStatusSink([this](const QString &text) {
    if (!m_unloaded)
      lblStatus->setText(text);
  });
  // Both faces of the ready control take a press, but it counts only while the ready button is
  // visible and enabled; any other click is ignored.
  for (PictureBox *face : picReadyGo) {
    connect(face, &PictureBox::mouseDown, this, [this] {
      if (m_readyButton.Visible() && m_readyButton.Enabled())
        ReadyPressed();
    });
  }
  // Found words go to the other players only during an internet game that has a processor; in a
  // solo game the call does nothing.
  SendWord = [this](const std::string &word) {
    if (m_status.InternetGame && m_msgProcessor)
      m_msgProcessor->SendWord(word);
  };
}

void frmMain::ReleaseNetworkObjects() {
  // SendWord is cleared first, so no word is sent through a processor that is about to be
  // released.
  SendWord = nullptr;
  // The chat is deleted before the processor goes, because ShowChat hands the chat a pointer to
  // the processor.
  if (m_chat != nullptr) {
    delete m_chat;
    m_chat = nullptr;
  }
  m_msgProcessor.reset();
  // Values given for this run only are not saved, unless the user has
  // changed them since.
  if (m_options) {
    // Example: the settings held port 4000 and the command line gave 5000. If the options still
    // say 5000, 4000 is put back before they are saved; if the user set 6000 in the meantime, 6000
    // stays.
    if (m_runServerPort && m_savedServerPort && m_options->ServerPort == *m_runServerPort)
      m_options->ServerPort = *m_savedServerPort;
    if (m_runNickName && m_savedNickName && m_options->NickName == *m_runNickName)
      m_options->NickName = *m_savedNickName;
  }
  // Slot 0, the local player's own list, is kept; only the other players' lists are released.
  for (std::size_t i = 1; i < WordLists.size(); ++i)
    WordLists[i].reset();
}

clsScoreRules frmMain::ScoreRules() const {
  // Built from the current options on every call, so settings taken from a host's new game apply
  // to every later word and score.
  return clsScoreRules{m_options->ScoreMode, m_options->MaskedWords};
}

QString frmMain::EffectiveNickName() const {
  return m_options->NickName;
}

// The processor is made only once per connection; later calls just pass the new status. It reports
// socket errors to OnSocketError.
void frmMain::EnsureMsgProcessor(int status) {
  if (!m_msgProcessor) {
    m_msgProcessor = std::make_unique<clsMsgProcessor>(*this, *m_playerList);
    m_msgProcessor->SetExitingCheck([] { return frmMain::Exiting; });
    connect(m_msgProcessor.get(), &clsMsgProcessor::socketError, this,
            [this](int, const QString &description, const QString &source) {
              OnSocketError(description, source);
            });
  }
  m_msgProcessor->ChangeStatus(status);
}

void frmMain::ResetPlayersToSelf() {
  // Returns the list to the local player alone, under the current nickname, and empties the three
  // other slots: their word lists, list controls and name labels. All labels go back to button
  // face and the count to one.
  m_playerList->Clear();
  m_playerList->AddPlayer(cp1252::fromQString(EffectiveNickName()));
  for (std::size_t i = 1; i < WordLists.size(); ++i) {
    WordLists[i].reset();
    lvWords[i]->clear();
    lblPlayerName[i]->clear();
  }
  for (QLabel *label : lblPlayerName)
    SetLabelColour(label, ButtonFace(label));
  SetPlayerCount(1);
}

// ---------------------------------------------------------------- commands

bool frmMain::UsesBeaconIP() {
  // Besides answering, this hands the configured service to the beacon, so it must run before
  // PublishBeaconIP or FetchBeaconIP.
  if (!m_options->UseBeaconIP)
    return false;
  // Without the service's host names the option cannot be changed in the
  // options dialog; a value left on from before must not lock hosting out.
  const BeaconService service = BeaconService::FromSettings(m_options->Store());
  if (!service.Configured())
    return false;
  m_beacon->SetService(service);
  return true;
}

void frmMain::StartAsHost() {
  // Publishing the address through the IP service comes first when it is
  // used; without it the players are told the address by other means.
  if (UsesBeaconIP()) {
    // Publishing may wait with events running, and the window can be closed meanwhile; the guarded
    // pointer is checked before any member is touched again.
    const QPointer<frmMain> self(this);
    const bool published =
        m_beacon->PublishBeaconIP(m_options->BeaconIPUser, m_options->BeaconIPPwd);
    if (!self || m_unloaded || !published)
      return;
  }
  // The flags are set before the processor is made or has its status changed, so everything that
  // follows sees a hosted internet game.
  TurnComputerOffForSession();
  m_status.IsServer = true;
  m_status.InternetGame = true;
  EnsureMsgProcessor(3);
  // The port is clamped to what quint16 holds, so the cast never wraps: 70000 becomes 65535 and -1
  // becomes 0.
  const auto port = static_cast<quint16>(std::clamp(m_options->ServerPort, 0, 65535));
  if (!m_msgProcessor->InitListen(port, cp1252::fromQString(EffectiveNickName()))) {
    // A failed listen undoes all of the above: both flags are cleared and the processor dropped,
    // and the menus were not yet touched.
    m_status.IsServer = false;
    m_status.InternetGame = false;
    m_msgProcessor.reset();
    QMessageBox::warning(this, LoadLangString(2), NetStrings::NetText(128));
    return;
  }
  EnableNetworkMenus(false);
  // While hosting, New stays off; a game starts once everybody here is ready (see PlayerReady).
  mnuNew->setEnabled(false);
  lblStatus->setText(NetStrings::NetText(127));
  ResetPlayersToSelf();
}

void frmMain::Join(const std::optional<QString> &address) {
  QString host;
  if (address) {
    // An address given on the command line is the user's own choice.
    host = *address;
  } else {
    if (UsesBeaconIP()) {
      // Fetching may wait with events running; the same window and unload check as in StartAsHost
      // follows.
      const QPointer<frmMain> self(this);
      host = m_beacon->FetchBeaconIP(m_options->BeaconIPUser, m_options->BeaconIPPwd);
      if (!self || m_unloaded)
        return;
    }
    // An unreachable service answers nothing: the user types the address.
    if (host.isEmpty()) {
      // The recent host addresses are offered; if the dialog is cancelled, nothing has been
      // changed yet.
      QStringList latest;
      for (int i = 0; i < clsGameOptions::kHostAddressCount; ++i)
        latest << m_options->LatestHostAddresses(i);
      const std::optional<QString> asked = frmEnterIPAddress::AskHostAddress(this, latest);
      if (!asked)
        return;
      host = *asked;
    }
  }
  TurnComputerOffForSession();
  m_status.IsServer = false;
  m_status.InternetGame = true;
  // The connection below reads the address back from slot 0 of the recent list, not from the local
  // variable.
  m_options->AddHostAddress(host.trimmed());
  EnsureMsgProcessor(2);
  mnuNew->setEnabled(false);
  EnableNetworkMenus(false);
  ResetPlayersToSelf();
  lblStatus->setText(NetStrings::NetText(132));

  // Connect may wait with events running, so the window, the unload flag and the processor are all
  // checked afterwards.
  const QPointer<frmMain> self(this);
  const auto port = static_cast<quint16>(std::clamp(m_options->ServerPort, 0, 65535));
  const bool connected = m_msgProcessor->Connect(m_options->LatestHostAddresses(0), port,
                                                 cp1252::fromQString(EffectiveNickName()));
  // The window may have been closed while the connection was being made.
  if (!self || m_unloaded || !m_msgProcessor)
    return;
  if (connected) {
    // On success the client is idle and may say ready at once.
    lblStatus->setText(NetStrings::NetText(133));
    m_options->PlaySound(0);
    m_msgProcessor->ChangeStatus(0);
    m_readyButton.SetEnabled(true);
    return;
  }
  // On failure the menus come back and the processor is dropped; IsServer is already false.
  lblStatus->setText(NetStrings::NetText(134));
  m_status.InternetGame = false;
  mnuNew->setEnabled(true);
  EnableNetworkMenus(true);
  m_msgProcessor.reset();
}

void frmMain::Disconnect() {
  // The game is cancelled while the processor still exists, so CancelCurrentGame can still reach
  // it; only then is the processor dropped and the list emptied.
  for (QLabel *label : lblPlayerName)
    SetLabelColour(label, ButtonFace(label));
  CancelCurrentGame();
  m_status.InternetGame = false;
  m_msgProcessor.reset();
  m_playerList->Clear();
  EnableNetworkMenus(true);
}

void frmMain::ClearAllScores() {
  // Each side clears its own list; only the host also tells the others to reset theirs.
  m_playerList->ClearScore();
  if (m_msgProcessor && m_status.IsServer)
    m_msgProcessor->ResetScore();
}

void frmMain::CopyLocalIP() {
  QString address;
  // The processor's local address is preferred, being the one the connection actually uses; with
  // no processor or a null address, HostJoin's guess is copied.
  if (m_msgProcessor) {
    const QHostAddress local = m_msgProcessor->LocalAddress();
    if (!local.isNull())
      address = local.toString();
  }
  if (address.isEmpty())
    address = HostJoin::LocalIpAddress();
  QGuiApplication::clipboard()->setText(address);
}

void frmMain::ShowChat() {
  // Over an open options dialog the chat waits until the dialog closes.
  if (m_optionsDialog != nullptr && m_optionsDialog->isVisible()) {
    // The dialog is told to open the chat when it unloads, and nothing is shown now.
    m_optionsDialog->ShowChatOnUnload = true;
    return;
  }
  if (m_chat == nullptr) {
    m_chat = new frmChat(this);
    m_chat->SetPlayerList(m_playerList.get());
  }
  // The processor is made anew for every connection.
  m_chat->SetMessageProcessor(m_msgProcessor.get());
  m_chat->show();
  if (m_chat->isMinimized())
    m_chat->showNormal();
}

void frmMain::ReadyPressed() {
  // A ready message goes out only when other players are present. The local player is then marked
  // through the same path as a remote ready, which can start the game on the host.
  if (m_playerList->NumberOfPlayers() > 1 && m_msgProcessor)
    m_msgProcessor->SendReadyMessage();
  m_readyButton.SetEnabled(false);
  PlayerReady(1);
}

void frmMain::StartNetwork(const NetworkStart &request) {
  // The value that was stored is remembered beside the one given for this run, so
  // ReleaseNetworkObjects can restore it.
  if (request.port) {
    m_savedServerPort = m_options->ServerPort;
    m_runServerPort = *request.port;
    m_options->ServerPort = *request.port;
  }
  if (request.nickName) {
    m_savedNickName = m_options->NickName;
    m_runNickName = *request.nickName;
    m_options->NickName = *request.nickName;
    lblPlayerName[0]->setText(*request.nickName);
  }
  switch (request.kind) {
  case NetworkStart::Kind::Host: StartAsHost(); return;
  case NetworkStart::Kind::Join: Join(request.address); return;
  }
}

void frmMain::OnSocketError(const QString &description, const QString &source) {
  // A broken connection ends the game and the internet state and gives the network menus back
  // before the user is told.
  m_status.InternetGame = false;
  SetGameInProgress(false);
  EnableNetworkMenus(true);
  QMessageBox::warning(this, LoadLangString(2),
                       HostJoin::CommunicationErrorText(description, source));
}

// ---------------------------------------------------------------- game steps

bool frmMain::NetworkNewGameSteps() {
  // Worked out before the board is made. The host always generates a new board, even alone.
  const bool hostsOthers = m_status.IsServer && !NetworkGame::HostPlaysAlone(*m_playerList);
  if (m_status.IsServer)
    m_board->Generate();
  // The settings are checked before any label or ready state changes, so a refused game leaves
  // everything as it was.
  if (hostsOthers && !CanSendNewGame())
    return false;
  for (QLabel *label : lblPlayerName)
    SetLabelColour(label, ButtonFace(label));
  m_playerList->ResetPlayerStatus();
  EnsureMsgProcessor(1);
  // While this is set, GameOver collects the players' ends of game; the results wait for all of
  // them.
  m_resultsPending = true;
  if (!m_status.IsServer)
    return true; // a client plays on the board that came with the game
  if (!hostsOthers) {
    // Alone, or everybody who joined has left: the game is played locally.
    m_status.InternetGame = false;
    m_resultsPending = false;
    m_playerList->Clear();
    return true;
  }
  if (!m_msgProcessor->SendNewGame(m_options->MaskedWords, m_options->ScoreUniqueWords,
                                   m_options->Duration, m_options->TournamentMode,
                                   m_options->ScoreLimit, m_board->SerializeBoard())) {
    // A failed send undoes the pending results and puts the processor back to idle.
    m_resultsPending = false;
    EnsureMsgProcessor(0);
    ShowNewGameProblem();
    return false;
  }
  mnuNew->setEnabled(false);
  return true;
}

bool frmMain::CanSendNewGame() {
  // The same check NewGame applies on each client, so the host never starts a game its clients
  // would drop.
  wire::NewGameSettings game;
  game.Duration = m_options->Duration;
  game.TournamentM = m_options->TournamentMode;
  game.TournamentScore = m_options->ScoreLimit;
  game.Board = m_board->SerializeBoard();
  if (wire::IsPlayableGame(game))
    return true;
  ShowNewGameProblem();
  return false;
}

void frmMain::ShowNewGameProblem() {
  // A game the others cannot be sent is not started here either. Everybody
  // stays ready, so once the options are put right the host's Ready starts it.
  m_readyButton.SetEnabled(true);
  // The text's placeholders |1, |2 and |3 take the lowest and highest duration and the highest
  // score limit the options allow.
  const QString problem =
      LoadLangString(152, {{QStringLiteral("|1"), QString::number(OptionRules::Duration.Min)},
                           {QStringLiteral("|2"), QString::number(OptionRules::Duration.Max)},
                           {QStringLiteral("|3"), QString::number(OptionRules::ScoreLimit.Max)}});
  lblStatus->setText(problem);
  // Not modal: the other players' messages go on arriving.
  auto *box =
      new QMessageBox(QMessageBox::Warning, LoadLangString(2), problem, QMessageBox::Ok, this);
  box->setObjectName(QStringLiteral("NewGameProblem"));
  box->setTextFormat(Qt::PlainText);
  // The box deletes itself when closed, so nothing else needs to keep it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

void frmMain::NetworkGameOverSteps() {
  // The local score is sent, then the local end of game is recorded as player 1 through the same
  // path as the others', so the results show once all are in.
  EnsureMsgProcessor(0);
  m_msgProcessor->SendGameOver(m_shownScore);
  GameOver(m_shownScore, 1);
}

void frmMain::NetworkCancelSteps() {
  m_resultsPending = false;
  m_readyButton.SetEnabled(true);
  EnsureMsgProcessor(0);
  // A host with others tells them to cancel; a host alone clears its list; a client does nothing
  // more.
  if (m_status.IsServer && m_playerList->NumberOfPlayers() > 1)
    m_msgProcessor->CancelGame();
  else if (m_status.IsServer)
    m_playerList->Clear();
}

void frmMain::ShowAllWords() {
  m_resultsPending = false;
  m_readyButton.SetEnabled(true);
  // Only four players have slots; players from 2 on have their words revealed.
  const int players = std::min(m_playerList->NumberOfPlayers(), 4);
  const clsScoreRules rules = ScoreRules();
  for (int j = 2; j <= players; ++j) {
    if (WordLists[static_cast<std::size_t>(j - 1)])
      WordLists[static_cast<std::size_t>(j - 1)]->ShowWords(rules);
  }
  // Without masked words the shared words are found only now; they are
  // marked before the scores are entered, so that the unique totals count.
  if (!m_options->MaskedWords) {
    std::vector<clsWordlist *> lists;
    for (int j = 0; j < players; ++j)
      lists.push_back(WordLists[static_cast<std::size_t>(j)].get());
    NetworkGame::MarkAllDuplicates(lists);
  }
  for (int j = 1; j <= players; ++j) {
    const clsWordlist *list = WordLists[static_cast<std::size_t>(j - 1)].get();
    if (list == nullptr)
      continue;
    const NetworkGame::PlayerResult result =
        NetworkGame::ResultOf(*list, m_options->ScoreUniqueWords);
    // Player j's list is in slot j-1.
    m_playerList->AddScore(j, result.Score, result.Words, result.Categories);
  }
  // The local score box is redrawn because marking shared words can lower the unique total.
  if (m_options->ScoreUniqueWords && WordLists[0])
    ShowScore(WordLists[0]->ScoreUnique());
  if (m_options->ShowSolver) {
    // Events run once so the results are drawn before the solver starts; the window may unload
    // during this, so the flag is checked.
    QCoreApplication::processEvents();
    if (m_unloaded)
      return;
    RunSolverNow();
  }
  mnuSolver->setEnabled(true);

  const NetworkGame::TournamentCheck check = NetworkGame::CheckTournament(
      m_options->TournamentMode == 1, m_status.InternetGame || m_computerGame,
      m_playerList->GetTopScore(), m_options->ScoreLimit, m_playerList->GetTopPlayer());
  // Extra time and a winner both show the top players; ShowTournamentResult tells a tie from a
  // single winner by their count.
  switch (check.Outcome) {
  case NetworkGame::TournamentOutcome::GoesOn: return;
  case NetworkGame::TournamentOutcome::ExtraTime:
  case NetworkGame::TournamentOutcome::Winner:
    ShowTournamentResult(m_playerList->GetTopPlayer());
    return;
  }
}

void frmMain::ShowTournamentResult(const std::vector<std::string> &topPlayers) {
  // A tie fills only the first board with its own text and plays no sound.
  if (topPlayers.size() > 1) {
    PrintShadowed(LoadLangString(147), PicWinner[0]);
    PicWinner[0]->show();
    return;
  }
  if (topPlayers.empty())
    return;
  PrintShadowed(LoadLangString(129, {{QStringLiteral("|1"), cp1252::toQString(topPlayers[0])}}),
                PicWinner[0]);
  PrintShadowed(LoadLangString(130), PicWinner[1]);
  PicWinner[0]->show();
  PicWinner[1]->show();
  m_options->PlaySound(9);
}

// ---------------------------------------------------------------- callbacks

void frmMain::NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
                      int TournamentM, int TournamentScore) {
  // The message processor passes on only games within the options' rules;
  // anything else would be played differently here than on the host.
  wire::NewGameSettings game;
  // A game failing the check returns before the board or any option is touched.
  game.Duration = Duration;
  game.TournamentM = TournamentM;
  game.TournamentScore = TournamentScore;
  game.Board = strBoard;
  if (!wire::IsPlayableGame(game))
    return;
  m_board->CreateBoard(strBoard);
  // The host's settings replace the local options and remain in them afterwards.
  m_options->Duration = static_cast<std::int16_t>(Duration);
  m_options->MaskedWords = MaskedWords;
  m_options->ScoreUniqueWords = UniqueWords;
  m_options->TournamentMode = TournamentM;
  m_options->ScoreLimit = TournamentScore;
  EnsureMsgProcessor(1);
  DoNewGame();
}

void frmMain::NewPlayer(const std::string &PlayerName, int PlayerNum) {
  m_options->PlaySound(1);
  // A number above the count is a new player; any other is a known player coming back.
  if (PlayerNum > m_playerList->NumberOfPlayers()) {
    // With an empty list the local player is added first, so that it is player 1.
    if (m_playerList->NumberOfPlayers() == 0)
      m_playerList->AddPlayer(cp1252::fromQString(EffectiveNickName()));
    const int index = m_playerList->NumberOfPlayers();
    // The window has room for four players.
    if (index >= 4)
      return;
    const auto slot = static_cast<std::size_t>(index);
    WordLists[slot] = std::make_unique<clsWordlist>();
    WordLists[slot]->setLstView(m_wordViews[slot].get());
    lvWords[slot]->clear();
    // If the local player was already ready, it says so again so the newcomer knows.
    if (m_playerList->PlayerReady(1) && m_msgProcessor)
      m_msgProcessor->SendReadyMessage();
    // Example: with two players, number 3 arriving gets slot 2 and becomes player 3.
    m_playerList->AddPlayer(PlayerName);
    lblPlayerName[slot]->setText(cp1252::toQString(PlayerName));
    SetLabelColour(lblPlayerName[slot], ButtonFace(lblPlayerName[slot]));
    SetPlayerCount(m_playerList->NumberOfPlayers());
    return;
  }
  // Player 1 is the local player, so a return of it is ignored.
  if (PlayerNum < 2)
    return;
  m_playerList->ReconnectPlayer(PlayerNum);
  if (m_playerList->GetPlayer(PlayerNum) != PlayerName)
    PlayerNameChanged(PlayerName, PlayerNum);
  if (!m_status.IsServer)
    ArrangeScreen();
}

void frmMain::PlayerNameChanged(const std::string &newName, int PlayerNum) {
  // Only players who have a name label, 1 up to the count and at most 4, are renamed.
  if (PlayerNum < 1 || PlayerNum > std::min(m_playerList->NumberOfPlayers(), 4))
    return;
  lblPlayerName[static_cast<std::size_t>(PlayerNum - 1)]->setText(cp1252::toQString(newName));
  m_playerList->ChangeName(PlayerNum, newName);
}

void frmMain::PlayerReady(int PlayerNum) {
  // The sound plays before the range check, so an ignored message still sounds.
  m_options->PlaySound(8);
  if (PlayerNum < 1 || PlayerNum > std::min(m_playerList->NumberOfPlayers(), 4))
    return;
  // A player announces itself ready again when somebody joins; counting it
  // twice would start the game before everybody is ready.
  if (!m_playerList->PlayerReady(PlayerNum))
    m_playerList->SetPlayerReady(PlayerNum);
  // Once everyone is ready the host starts the game instead of colouring the label.
  if (m_status.InternetGame && m_status.IsServer &&
      NetworkGame::EveryoneHereIsReady(*m_playerList)) {
    DoNewGame();
    return;
  }
  if (PlayerNum != 1)
    lblStatus->setText(LoadLangString(
        131, {{QStringLiteral("|1"), cp1252::toQString(m_playerList->GetPlayer(PlayerNum))}}));
  SetLabelColour(lblPlayerName[static_cast<std::size_t>(PlayerNum - 1)], QColor(Qt::green));
}

void frmMain::WordReceived(const std::string &Word, int PlayerNum) {
  // Only other players' words are taken, and a word already in the list is dropped.
  if (PlayerNum < 2 || PlayerNum > std::min(m_playerList->NumberOfPlayers(), 4))
    return;
  clsWordlist *list = WordLists[static_cast<std::size_t>(PlayerNum - 1)].get();
  if (list == nullptr || !list->NotInList(Word))
    return;
  list->AddWord(Word, false, ScoreRules());
  // With masked words the shared words are marked as they arrive, and the unique score is updated
  // at once.
  if (m_options->MaskedWords) {
    MarkSharedWord(Word, PlayerNum);
    if (m_options->ScoreUniqueWords && WordLists[0])
      ShowScore(WordLists[0]->ScoreUnique());
  }
}

void frmMain::GameOver(int, int PlayerNum) {
  // The score argument is ignored: scores are worked out from the lists in ShowAllWords.
  const int players = std::min(m_playerList->NumberOfPlayers(), 4);
  if (!m_resultsPending || PlayerNum < 1 || PlayerNum > players)
    return;
  if (clsWordlist *list = WordLists[static_cast<std::size_t>(PlayerNum - 1)].get())
    list->completed = true;
  // Example: with three players, if 1 and 2 are done and 3 is disconnected, the results show.
  for (int j = 1; j <= players; ++j) {
    const clsWordlist *list = WordLists[static_cast<std::size_t>(j - 1)].get();
    // A lost player sends no end of game; the others do not wait for it.
    const bool done =
        list == nullptr || list->completed || (j > 1 && m_playerList->IsPlayerDisconnected(j));
    if (!done)
      return;
  }
  ShowAllWords();
}

void frmMain::CancelGame() {
  // The game is stopped first, then cancelled only if ConfirmCancelCurrentGame agrees.
  SetGameInProgress(false);
  if (ConfirmCancelCurrentGame())
    CancelCurrentGame();
}

void frmMain::ResetScore() {
  m_playerList->ClearScore();
}

void frmMain::ChatReceived(const std::string &text, int PlayerNum) {
  // The sound plays, the chat is shown, then the line is added.
  m_options->PlaySound(2);
  ShowChat();
  m_chat->AddText(PlayerNum, text);
}

void frmMain::CommunicationError(int PlayerNum) {
  // A player out of range or already disconnected is ignored, so repeated errors act only once.
  if (PlayerNum < 1 || PlayerNum > m_playerList->NumberOfPlayers() ||
      m_playerList->IsPlayerDisconnected(PlayerNum))
    return;
  m_playerList->DisconnectPlayer(PlayerNum);
  // The notice is added only while the chat is visible.
  if (m_chat != nullptr && m_chat->isVisible())
    m_chat->AddText(frmChat::SystemLine,
                    cp1252::fromQString(NetStrings::NetText(
                        150, cp1252::toQString(m_playerList->GetPlayer(PlayerNum)))));
  // The results may have waited only for this player.
  if (m_resultsPending && WordLists[0] && WordLists[0]->completed)
    GameOver(0, 1);
  // So may the next game, when everybody else had already said ready.
  else if (m_status.InternetGame && m_status.IsServer && !m_status.gameinprogress &&
           !m_resultsPending && !NetworkGame::HostPlaysAlone(*m_playerList) &&
           NetworkGame::EveryoneHereIsReady(*m_playerList))
    DoNewGame();
}
