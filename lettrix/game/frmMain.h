#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/BoardView.h"
#include "game/clsMotif.h"
#include "game/clsReadyButton.h"
#include "game/session/GameView.h"
#include "game/session/clsGameStatus.h"
#include "net/NetworkConnection.h"
#include "net/clsICallBackForm.h"
#include "scoring/Scoring.h"

class BoardPathOverlay;
class GameSession;
class ISecretStore;
class PictureBox;
class QAction;
class QLabel;
class QMenu;
class QTimer;
class QTreeWidget;
class WordEntryFilter;
class WordlistTreeView;
class clsGameOptions;
class clsPlayerListView;
class clsWordlist;
class frmChat;
class frmOptions;
class frmRecords;
class frmSolverResult;

// The game's main window: the view of a GameSession. It owns the session,
// the network connection and the options for the whole run, turns menus,
// keys, the mouse and its 500 ms clock into the session's and the
// connection's commands, hands the message processor's callbacks straight to
// the session's network round, and shows what the session reports: the
// board, the clock, the score, the players and their word lists, and the
// connection's texts and questions in its dialogs. Releasing it saves the
// options.
class frmMain final : public QMainWindow, public clsICallBackForm, private GameView {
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

  // A network start asked for on the command line (see NetworkConnection).
  using NetworkStart = NetworkConnection::Start;

  explicit frmMain(QWidget *parent = nullptr);
  explicit frmMain(Setup setup, QWidget *parent = nullptr);
  ~frmMain() override;

  // Set when the window unloads; every loop that waits with the events
  // running ends when it is set.
  static bool Exiting;

  // The game below the window.
  GameSession &Session() { return *m_session; }
  // The connection to the other players below the window.
  NetworkConnection &Connection() { return *m_connection; }
  const clsReadyButton &ReadyButton() const { return m_readyButton; }

  void DoNewGame();
  bool ConfirmCancelCurrentGame();
  void CancelCurrentGame();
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

  // Word entry. KeyPress takes a typed character while a game runs and
  // answers whether the key was the game's.
  bool KeyPress(const QString &text);
  // The tile whose inner part (a tenth in from each side) holds the point of
  // the board's area; -1 if none.
  int HitTestTile(QPoint point) const;
  // Mouse entry, with points in the board's area (the window's client area).
  void TileMouseDown(QPoint point);
  void TileMouseMove(QPoint point, bool buttonHeld);
  void TileMouseUp();
  void CommitWord();
  // What slot 0..11 of the selection strip shows ("Qu" for a QU tile).
  QString StripLetter(int slot) const;

  void LookUpDefinition(const QString &word);
  // The Solver menu: the last results again, or a new run.
  void ShowSolverResults();
  void RunSolverNow();
  frmSolverResult *SolverResult() const { return m_solverResult; }

  clsGameOptions &Options() { return *m_options; }
  // The value last drawn in the score box.
  std::int32_t ShownScore() const;

  // What the other players' messages do: the session's network round
  // reacts.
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
  // The end of a network or computer game: results and tournament.
  void ShowAllWords();
  void ShowTournamentResult(const std::vector<std::string> &topPlayers);
  void ShowChat();
  // The Options command: the options dialog, then what it changed.
  void ShowOptions();
  // The options dialog while it is open (null otherwise).
  frmOptions *OptionsDialog() const { return m_optionsDialog; }
  void StartAsHost();
  // Join with the address given, or the one asked for (none: ask).
  void Join(const std::optional<QString> &address = std::nullopt);
  void Disconnect();
  void ClearAllScores();
  void CopyLocalIP();
  void ReadyPressed();
  // Carries out a start-up request once the window is shown.
  void StartNetwork(const NetworkStart &request);
  frmChat *ChatWindow() const { return m_chat; }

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

  // The computer opponent. level 0 is off, 1 to 3 the strengths; the choice
  // is stored with the options.
  void SetComputerOpponent(int level);

  // What the tiles show as last drawn, and how often they were painted.
  BoardView &BoardDrawing() { return *m_boardView; }

protected:
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  // What the session reports.
  void BoardChanged() override;
  void StripLetter(int slot, const std::string &letter) override;
  void StripCleared() override;
  void TimeLeft(std::int64_t seconds) override;
  void Score(std::int32_t score) override;
  void Status(StatusText text, const std::string &detail) override;
  void PlayState(bool inProgress) override;
  void ClockRunning(bool running) override;
  void GameStarting() override;
  void ListCleared(int index, bool newList) override;
  void PlayersChanged(int count) override;
  void PlayerName(int player, const std::string &name) override;
  void PlayerLookChanged(int player, PlayerLook look) override;
  void ReadyEnabled(bool enabled) override;
  void NetworkMenus(bool notConnected) override;
  void ComputerLevelShown(int level) override;
  void TournamentResult(const std::vector<std::string> &topPlayers) override;
  void PlaySound(SoundEvent sound) override;
  void SolverAvailable(bool available) override;
  void SolverWanted() override;
  void GameFinished() override;
  void ChatLine(int player, const std::string &text) override;
  void PlayerLost(int player, const std::string &name) override;
  void WordRejected(int player, const std::string &name, const std::string &word) override;
  void NewGameProblem() override;
  void BoardCodeRejected(BoardCode::Error error) override;

  void CreateControls();
  void CreateMenus();
  void CreateColumns();
  void PlaceBoardSide();
  void LoadDictionary();
  // The word lists' views, the solver window and the word-entry event
  // filter; ReleaseGameObjects undoes it.
  void SetUpGameObjects();
  void ReleaseGameObjects();
  void ShowAbout();
  void Unload();
  void CreateRecordsControls();
  void LocalizeRecordsMenus();
  void WatchWordSelection(QTreeWidget *list);
  // Adds a finished game, solo or against the computer, to the history file.
  void RecordFinishedGame();
  void CreateNetworkObjects();
  void ReleaseNetworkObjects();
  void CreateComputerMenu();
  void LocalizeComputerMenu();
  // A warning that does not wait: the game goes on while it is read.
  void ShowNonModalWarning(const QString &objectName, const QString &text);
  QRect TwipsRect(double left, double top, double width, double height) const;

  std::unique_ptr<clsGameOptions> m_options;
  // The lists' views outlive the session's lists, which give them their
  // icons back; the connection, whose link the session sends through,
  // outlives the session and closes its processor before the session goes.
  std::array<std::unique_ptr<WordlistTreeView>, 4> m_wordViews;
  std::unique_ptr<NetworkConnection> m_connection;
  std::unique_ptr<GameSession> m_session;
  clsMotif m_motif;
  clsReadyButton m_readyButton;
  Setup m_setup;
  QWidget *m_canvas = nullptr;
  int m_playersHeightTwips = 1215;
  std::unique_ptr<BoardView> m_boardView;
  std::array<QString, 12> m_stripLetters;
  frmSolverResult *m_solverResult = nullptr;
  std::unique_ptr<clsWordlist> m_solverWords;
  WordEntryFilter *m_entryFilter = nullptr;
  bool m_unloaded = false;
  bool m_shownOnce = false;
  std::unique_ptr<clsPlayerListView> m_playerListView;
  frmChat *m_chat = nullptr;
  frmOptions *m_optionsDialog = nullptr;
  BoardPathOverlay *m_pathOverlay = nullptr;
  frmRecords *m_records = nullptr;

  // The window's controls. Each has its member's name as object name (with
  // the index for those in arrays), so tests find them as the player does.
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
  QTimer *TmrTimerRedraw = nullptr;

  QMenu *mnuGame = nullptr;
  QAction *mnuNew = nullptr;
  QAction *mnuClear = nullptr;
  QAction *mnuCancel = nullptr;
  QAction *mnuDisconnect = nullptr;
  QAction *mnuExit = nullptr;
  QMenu *mnuPreferences = nullptr;
  QAction *mnuOptions = nullptr;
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
  QAction *mnuCopyBoardCode = nullptr;
  QAction *mnuPlayBoardCode = nullptr;
  QAction *mnuRecords = nullptr;
};
