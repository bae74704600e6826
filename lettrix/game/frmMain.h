#pragma once

#include <QMainWindow>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

#include "game/clsGameStatus.h"
#include "game/clsMotif.h"
#include "game/clsReadyButton.h"

class ISecretStore;
class PictureBox;
class QAction;
class QLabel;
class QListWidget;
class QMenu;
class QTimer;
class QTreeWidget;
class clsBoard;
class clsGameOptions;

// The game's main window. It owns every game object for the whole run (the
// board, the options, the state of play, the motif and the ready button),
// runs the local game from New through the 500 ms clock to Game Over or
// Cancel, and draws the board, the clock and the score. Releasing it saves
// the options.
class frmMain final : public QMainWindow {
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

  clsBoard &Board() { return *m_board; }
  clsGameOptions &Options() { return *m_options; }
  clsGameStatus &Status() { return m_status; }
  const clsMotif &Motif() const { return m_motif; }
  clsReadyButton &ReadyButton() { return m_readyButton; }
  std::int32_t ShownScore() const { return m_shownScore; }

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
  // Commits the word being entered; word entry fills this in.
  void CommitWord();
  void ShowAbout();
  void Unload();
  std::int64_t Now() const;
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
  bool m_unloaded = false;
  bool m_shownOnce = false;
};
