#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/clsGameStatus.h"
#include "game/clsMotif.h"
#include "game/clsReadyButton.h"
#include "net/clsICallBackForm.h"
#include "opponent/ComputerOpponent.h"
#include "opponent/WordTiers.h"
#include "scoring/Scoring.h"

class BoardPathOverlay;
class ISecretStore;
class PictureBox;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTimer;
class QTreeWidget;
class clsBeaconIP;
class clsBoard;
class clsColLevelLetterLinks;
class clsDictionary;
class clsGameOptions;
class clsMsgProcessor;
class clsPlayerList;
class clsPlayerListView;
class frmChat;
class frmOptions;
class clsWordlist;
class frmRecords;
class frmSolverResult;
class WordlistTreeView;

// The game's main window. It owns every game object for the whole run (the
// board, the options, the state of play, the motif and the ready button),
// runs the local game from New through the 500 ms clock to Game Over or
// Cancel, and draws the board, the clock and the score. Releasing it saves
// the options.
class frmMain final : public QMainWindow, public clsICallBackForm {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmMain)

public:
  // What the window is built from; every field has a working default so the
  // program passes only what it has, and tests swap in their own parts.
  struct Setup {
    // The settings file; empty means the user's own Lettrix settings.
    QString settingsPath;
    // Where the options keep the service password; null keeps it scrambled in
    // the settings file.
    ISecretStore *secrets = nullptr;
    // Monotonic milliseconds for the game clock.
    std::function<std::int64_t()> clock;
    // Folder of the executables and bundled data; empty means this program's.
    QString programFolder;
    // Closed once the window has loaded.
    QWidget *splash = nullptr;
    // Plays a sound event by name; empty means the desktop's event sounds.
    std::function<void(const QString &)> soundPlayer;
    // The seed of each game against the computer; empty means a random one.
    std::function<std::uint64_t()> opponentSeed;
  };

  // A network start asked for on the command line: the menu command it
  // stands for, with a port and a nickname that hold for this run only.
  struct NetworkStart {
    enum class Kind { Host, Join };
    Kind kind = Kind::Host;
    QString address; // Join: the host to connect to
    std::optional<std::int32_t> port;
    std::optional<QString> nickName;
  };

  explicit frmMain(QWidget *parent = nullptr);
  explicit frmMain(Setup setup, QWidget *parent = nullptr);
  ~frmMain() override;

  // Set when the window unloads; every loop that waits with the events
  // running ends when it is set.
  static bool Exiting;

  void DoNewGame();
  bool ConfirmCancelCurrentGame();
  void CancelCurrentGame();
  void StartGame();
  void UpdateDurationLabel();
  void DrawBoard();
  void ArrangeScreen();
  void LocalizeMainForm();
  void SetGameInProgress(bool inProgress);
  void EnableNetworkMenus(bool notConnected);
  void ShowTimeLeft(std::int64_t seconds);
  void ShowScore(std::int32_t score);
  // One tick of the clock timer (also called by tests with their own clock).
  void TimerRedrawTick();
  // Draws letter i of the word being entered in the selection strip.
  void ShowSelectedLetter(int slot, const QString &letter);

  // Word entry (WordEntry.cpp). KeyPress takes a typed character while a game
  // runs and answers whether the key was the game's.
  bool KeyPress(const QString &text);
  void SelectTile(const std::string &letter, int tile, bool greyOthers, bool underline);
  // The tile whose inner part (a tenth in from each side) holds the point of
  // the board's area; -1 if none.
  int HitTestTile(QPoint point) const;
  // Mouse entry, with points in the board's area (the window's client area).
  void TileMouseDown(QPoint point);
  void TileMouseMove(QPoint point, bool buttonHeld);
  void TileMouseUp();
  void CommitWord();
  void MarkSharedWord(const std::string &word, std::int32_t player);
  // What slot 0..11 of the selection strip shows ("Qu" for a QU tile).
  QString StripLetter(int slot) const;
  // Set by the network flow while connected: sends an accepted own word to
  // the other players.
  std::function<void(const std::string &word)> SendWord;

  // Commands (MainCommands.cpp).
  void LookUpDefinition(const QString &word);
  // The Solver menu: the last results again, or a new run.
  void ShowSolverResults();
  void RunSolverNow();
  clsDictionary &Dictionary() { return *m_dictionary; }
  frmSolverResult *SolverResult() const { return m_solverResult; }
  // The players' word lists (index = player number - 1); entry 0 is the own.
  std::array<std::unique_ptr<clsWordlist>, 4> WordLists;

  clsBoard &Board() { return *m_board; }
  clsGameOptions &Options() { return *m_options; }
  clsGameStatus &Status() { return m_status; }
  const clsMotif &Motif() const { return m_motif; }
  clsReadyButton &ReadyButton() { return m_readyButton; }
  std::int32_t ShownScore() const { return m_shownScore; }

  // Network play (frmMainNetwork.cpp): what the other players' messages do
  // to this window, and the network commands of the menus.
  void CancelGame() override;
  void NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
               int TournamentM, int TournamentScore) override;
  void WordReceived(const std::string &Word, int PlayerNum) override;
  void NewPlayer(const std::string &PlayerName, int PlayerNum) override;
  void GameOver(int score, int PlayerNum) override;
  void PlayerReady(int PlayerNum) override;
  void PlayerNameChanged(const std::string &newName, int PlayerNum) override;
  void CommunicationError(int PlayerNum) override;
  void ChatReceived(const std::string &text, int PlayerNum) override;
  void ResetScore() override;
  void ShowAllWords();
  void ShowTournamentResult(const std::vector<std::string> &topPlayers);
  void ShowChat();
  // The Options command: the options dialog, then what it changed.
  void ShowOptions();
  // The options dialog while it is open (null otherwise).
  frmOptions *OptionsDialog() const { return m_optionsDialog; }
  void EnsureMsgProcessor(int status);
  void StartAsHost();
  // Join with the address given, or the one asked for (none: ask).
  void Join(const std::optional<QString> &address = std::nullopt);
  void Disconnect();
  void ClearAllScores();
  void CopyLocalIP();
  // The ready button was pressed.
  void ReadyPressed();
  // Carries out a start-up request once the window is shown.
  void StartNetwork(const NetworkStart &request);
  clsPlayerList &PlayerList() { return *m_playerList; }
  clsMsgProcessor *MsgProcessor() const { return m_msgProcessor.get(); }
  frmChat *ChatWindow() const { return m_chat; }
  // The client of the IP publishing service (owned by the window).
  clsBeaconIP *BeaconIP() const { return m_beacon; }
  // Scoring and masking as the options stand.
  clsScoreRules ScoreRules() const;

  // Paths, board codes and the record of games (frmMainRecords.cpp).
  // After a game, the path of a word selected in any word list or the
  // solver's; nothing while a game runs.
  void ShowWordPath(const QString &word);
  void ClearWordPath();
  BoardPathOverlay *PathOverlay() const { return m_pathOverlay; }
  // The current board's code, named by the dictionary's language.
  QString BoardCodeText() const;
  void CopyBoardCode();
  // Asks for a code and plays it.
  void PlayBoardCode();
  // Starts a solo game on the code's board with its language's dictionary;
  // false when it cannot (the player has been told why).
  bool PlayBoardCodeText(const QString &code);
  void ShowRecords();
  frmRecords *RecordsWindow() const { return m_records; }
  // The file of finished games under the user's data folder.
  static QString HistoryPath();
  QAction *mnuCopyBoardCode = nullptr;
  QAction *mnuPlayBoardCode = nullptr;
  QAction *mnuRecords = nullptr;
  // The computer opponent (frmMainOpponent.cpp). level 0 is off, 1 to 3 the
  // strengths; the choice is stored with the options.
  void SetComputerOpponent(int level);
  // The level New plays against: off while this run has hosted or joined.
  int ComputerOpponentInEffect() const;
  // Local games are played against the computer, player 2.
  bool PlaysComputer() const { return m_computerGame; }
  // The computer's plan for the game running or last played.
  const std::vector<ComputerOpponent::FoundWord> &ComputerPlan() const { return m_computerPlan; }

  // Players shown on the right-hand side (1 to 4); the player list sets it
  // as players come and go.
  int PlayerCount() const { return m_playerCount; }
  void SetPlayerCount(int players);

  // How often each tile's face and letter were painted (tests of DrawBoard).
  struct TilePaints {
    int faces = 0;
    int letters = 0;
  };
  TilePaints TilePaintCount(int tile) const;
  void ResetTilePaintCounts();

  // Controls, named as the game has always named them.
  std::array<PictureBox *, 25> LetterTile{};
  std::array<PictureBox *, 12> PicSelLetter{};
  QLabel *lblStatus = nullptr;
  PictureBox *picTimer = nullptr;
  PictureBox *PicScore = nullptr;
  std::array<PictureBox *, 2> picReadyGo{};
  std::array<PictureBox *, 2> PicWinner{};
  PictureBox *imgPlaccard = nullptr;
  std::array<QTreeWidget *, 4> lvWords{};
  std::array<QLabel *, 4> lblPlayerName{};
  std::array<QLabel *, 4> ImgPlayer{};
  QTreeWidget *lvPlayers = nullptr;
  QListWidget *lstScoreList = nullptr;
  QTimer *TmrTimerRedraw = nullptr;

  QMenu *mnuGame = nullptr;
  QAction *mnuNew = nullptr;
  QAction *mnuClear = nullptr;
  QAction *mnuCancel = nullptr;
  QAction *mnuDisconnect = nullptr;
  QAction *mnuExit = nullptr;
  QMenu *mnuPreferences = nullptr;
  QAction *mnuOptions = nullptr;
  QAction *mnuMotif = nullptr;
  QMenu *mnuOpponent = nullptr;
  QAction *mnuStartAsHost = nullptr;
  QAction *mnuJoin = nullptr;
  QAction *mnuMinichat = nullptr;
  // Computer opponent: Off, Beginner, Intermediate, Expert.
  QMenu *mnuComputer = nullptr;
  std::array<QAction *, 4> mnuComputerLevel{};
  QMenu *mnuHelp = nullptr;
  QAction *mnuCopyIP = nullptr;
  QAction *mnuSolver = nullptr;
  QAction *mnuAbout = nullptr;

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  void CreateControls();
  void CreateMenus();
  void CreateColumns();
  void PlaceBoardSide();
  void LoadDictionary();
  // Creates the dictionary, the word lists and their views, the solver
  // window and the word-entry event filter; ReleaseGameObjects undoes it.
  void SetUpGameObjects();
  void ReleaseGameObjects();
  void ClearLevels();
  void ShowAbout();
  void Unload();
  void CreateRecordsControls();
  void LocalizeRecordsMenus();
  void WatchWordSelection(QTreeWidget *list);
  // Appends a finished solo game to the history file.
  void RecordFinishedGame();
  std::int64_t Now() const;
  void CreateNetworkObjects();
  // False when the game cannot start (the player has been told why).
  bool NetworkNewGameSteps();
  // Whether the options and the new board make a game the other players can
  // be sent; if not, tells the player why.
  bool CanSendNewGame();
  void ShowNewGameProblem();
  void NetworkGameOverSteps();
  void NetworkCancelSteps();
  void ReleaseNetworkObjects();
  void CreateComputerMenu();
  void LocalizeComputerMenu();
  // New against the computer: sets up player 2 when needed and plans its game.
  void ComputerNewGameSteps();
  // Adds the computer's words due by elapsedMs into the game.
  void DeliverComputerWords(std::int64_t elapsedMs);
  void ComputerGameOverSteps();
  // Back to solo play: the computer's list, name and row go.
  void LeaveComputerGame();
  // Hosting or joining: no computer for the rest of this run.
  void TurnComputerOffForSession();
  void ResetPlayersToSelf();
  // Whether the IP publishing service is to be used; if so, points the
  // client at the service the settings name.
  bool UsesBeaconIP();
  void OnSocketError(const QString &description, const QString &source);
  QString EffectiveNickName() const;
  QRect TwipsRect(double left, double top, double width, double height) const;

  std::unique_ptr<clsBoard> m_board;
  std::unique_ptr<clsGameOptions> m_options;
  clsGameStatus m_status;
  clsMotif m_motif;
  clsReadyButton m_readyButton;
  Setup m_setup;
  QWidget *m_canvas = nullptr;
  std::int32_t m_shownScore = 0;
  int m_playerCount = 1;
  int m_playersHeightTwips = 1215;
  std::array<TilePaints, 25> m_tilePaints{};
  std::unique_ptr<clsDictionary> m_dictionary;
  std::array<std::unique_ptr<WordlistTreeView>, 4> m_wordViews;
  std::unique_ptr<clsColLevelLetterLinks> EntryLevels;
  std::array<QString, 12> m_stripLetters;
  frmSolverResult *m_solverResult = nullptr;
  std::unique_ptr<clsWordlist> m_solverWords;
  // The button went down on a tile: moves extend the word, release commits.
  bool m_mouseWord = false;
  bool m_unloaded = false;
  bool m_shownOnce = false;
  std::unique_ptr<clsPlayerList> m_playerList;
  std::unique_ptr<clsPlayerListView> m_playerListView;
  std::unique_ptr<clsMsgProcessor> m_msgProcessor;
  frmChat *m_chat = nullptr;
  clsBeaconIP *m_beacon = nullptr;
  frmOptions *m_optionsDialog = nullptr;
  // Values of the options a start-up request replaced for this run only,
  // given back before the options are saved.
  std::optional<std::int32_t> m_savedServerPort;
  std::optional<QString> m_savedNickName;
  std::optional<std::int32_t> m_runServerPort;
  std::optional<QString> m_runNickName;
  // A network game was started and its results are not shown yet.
  bool m_resultsPending = false;
  BoardPathOverlay *m_pathOverlay = nullptr;
  frmRecords *m_records = nullptr;
  // The board the next solo game is played on instead of a new one.
  std::optional<std::string> m_nextBoard;
  bool m_computerGame = false;
  bool m_computerOffForSession = false;
  std::vector<ComputerOpponent::FoundWord> m_computerPlan;
  std::size_t m_computerNext = 0;
  std::unique_ptr<WordTiers> m_tiers;
  std::string m_tiersDictionary;
};
