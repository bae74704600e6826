/*
 * The main game window. It builds the board tiles, the letter strip, the timer, score and ready
 * button, four word lists and the player ranking, and lays them out in twips scaled to the window.
 * Keys and board mouse events reach it through the word-entry filter, and menus call its slots;
 * both mostly forward to the GameSession or its network part. The session reports back through
 * this class's view methods (Status, StripLetter, DrawBoard, Score and others). The constructor
 * order matters: controls, then options, then connection and session, then the objects attached to
 * them. Unload tears down network, game objects and options once.
 */
#include "game/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHostInfo>
#include <QIcon>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QRandomGenerator>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <utility>

#include "board/BoardCode.h"
#include "board/BoardLanguage.h"
#include "board/clsBoard.h"
#include "board/frmPlayBoardCode.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "dictionary/clsDictionary.h"
#include "game/BoardPathOverlay.h"
#include "game/BoardView.h"
#include "game/MainCommands.h"
#include "game/WordEntry.h"
#include "game/session/GameClock.h"
#include "game/session/GameSession.h"
#include "game/session/NetworkGame.h"
#include "locale/LangStrings.h"
#include "locale/SoundEvents.h"
#include "locale/TraceLog.h"
#include "locale/frmAbout.h"
#include "net/NetStrings.h"
#include "net/frmChat.h"
#include "net/frmEnterIPAddress.h"
#include "options/OptionRules.h"
#include "options/clsGameOptions.h"
#include "options/frmOptions.h"
#include "records/GameHistory.h"
#include "records/frmRecords.h"
#include "scoring/LedIcons.h"
#include "scoring/WordlistTreeView.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsPlayerListView.h"
#include "scoring/clsWordlist.h"
#include "tracing/RunSolver.h"
#include "tracing/Solver.h"
#include "tracing/frmSolverResult.h"
#include "ui/BackgroundCanvas.h"
#include "ui/PictureBox.h"
#include "ui/Pictures.h"
#include "ui/ScreenLayout.h"

// Set when unloading starts and never cleared; the network connection reads it through its exiting
// callback.
bool frmMain::Exiting = false;

namespace {

using LettrixLang::LoadLangString;

// Milliseconds from the steady clock, the default game clock; this clock does not jump when the
// wall clock is changed.
std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Design positions and sizes of the board side, in twips.
constexpr double kTileLeft = 240, kTileTop = 840, kTileStep = 960, kTileWidth = 875,
                 kTileHeight = 825;
// The placcard's left edge stays fixed at this design position; resizeEvent lets only its width
// and height follow the window.
constexpr double kPlaccardLeft = 5160;
// Side of a player's LED square; the name label beside it uses the same height.
constexpr double kLedTwips = 255;

// The computer menu's levels in order, with their captions; level 0 is off.
constexpr int kLevelCaptions[4] = {261, 262, 263, 264};
// String id of the computer player's name, passed to the session each time the computer menu is
// localized.
constexpr int kComputerName = 265;

// The options' sound list is in the order of the events.
int SoundIndex(SoundEvent sound) {
  // Maps each sound event to its row in the options' sound list. The final return only covers
  // values outside the enum.
  switch (sound) {
  case SoundEvent::Connected: return 0;
  case SoundEvent::PlayerJoined: return 1;
  case SoundEvent::Chat: return 2;
  case SoundEvent::NewGame: return 3;
  case SoundEvent::GameOver: return 4;
  case SoundEvent::TooShort: return 5;
  case SoundEvent::AlreadyInList: return 6;
  case SoundEvent::NotAWord: return 7;
  case SoundEvent::PlayerReady: return 8;
  case SoundEvent::TournamentWon: return 9;
  }
  return 0;
}

} // namespace

// Delegates with an empty Setup, so the clock, program folder and sound player take their defaults
// in the other constructor.
frmMain::frmMain(QWidget *parent) : frmMain(Setup{}, parent) {}

frmMain::frmMain(Setup setup, QWidget *parent) : QMainWindow(parent), m_setup(std::move(setup)) {
  // A supplied clock is kept; an empty one falls back to the steady clock. Every game time then
  // goes through m_setup.clock.
  if (!m_setup.clock)
    m_setup.clock = steadyMilliseconds;
  if (m_setup.programFolder.isEmpty())
    m_setup.programFolder = ProgramFolders::programFolder();
  setWindowIcon(Pictures::ProgramIcon());

  // The 640×440 pixel minimum is the board side's size, which resizeEvent also keeps.
  m_canvas = new BackgroundCanvas(this);
  m_canvas->setMinimumSize(640, 440);
  setCentralWidget(m_canvas);
  CreateControls();
  // The board view takes the tile pointers, so it can only be made after CreateControls has filled
  // LetterTile.
  m_boardView = std::make_unique<BoardView>(LetterTile, m_motif);
  CreateMenus();
  CreateRecordsControls();

  // Loading: the options first, as the session plays by them; the game
  // objects before the network ones, which attach to the session's players.
  mnuSolver->setEnabled(false);
  // An explicit settings path opens that file; otherwise the store is named after the game.
  SettingsStore store = m_setup.settingsPath.isEmpty()
                            ? SettingsStore(QStringLiteral("Lettrix"))
                            : SettingsStore::atPath(m_setup.settingsPath);
  // The options get the language offset and program folder they resolve paths and texts with.
  m_options = std::make_unique<clsGameOptions>(
      std::move(store), clsGameOptions::Context{LettrixLang::LangOffset(), m_setup.programFolder},
      m_setup.secrets);
  m_options->SetSoundPlayer(m_setup.soundPlayer ? m_setup.soundPlayer
                                                : LettrixSound::DesktopSoundPlayer());
  GameSession::Setup session;
  session.rules = m_options.get();
  session.clock = m_setup.clock;
  session.ownName = [this] { return cp1252::fromQString(m_options->NickName); };
  // Without an injected seed, each game's computer opponent draws a fresh 64-bit seed from the
  // global generator.
  session.opponentSeed = m_setup.opponentSeed ? m_setup.opponentSeed : [] {
    return QRandomGenerator::global()->generate64();
  };
  session.traceEnabled = [] { return TraceLog().Enabled; };
  session.trace = [](const std::string &entry) { TraceLog().Add(entry); };
  NetworkConnection::Setup connection;
  connection.options = m_options.get();
  // Lets the connection see that the window is unloading, through the static flag.
  connection.exiting = [] { return frmMain::Exiting; };
  connection.view.status = [this](const QString &text) { lblStatus->setText(text); };
  connection.view.warning = [this](const QString &text) {
    QMessageBox::warning(this, LoadLangString(2), text);
  };
  connection.view.ownName = [this](const QString &name) { lblPlayerName[0]->setText(name); };
  connection.view.newGameEnabled = [this](bool enabled) { mnuNew->setEnabled(enabled); };
  connection.view.askHostAddress = [this](const QStringList &latest) {
    return frmEnterIPAddress::AskHostAddress(this, latest);
  };
  m_connection = std::make_unique<NetworkConnection>(std::move(connection));
  // The session reports to this window through the GameView interface and sends through the
  // connection's link. The connection is attached to the session's player list and network part
  // only afterwards, because they exist only once the session does.
  m_session = std::make_unique<GameSession>(std::move(session), static_cast<GameView &>(*this),
                                            m_connection->Link());
  m_connection->Attach(*this, m_session->PlayerList(), m_session->Network());
  // The faces and motif are wired before anything shows or enables the button. Until then
  // SetVisible and SetEnabled skip the null faces.
  m_readyButton.PicUnpressed = picReadyGo[0];
  m_readyButton.PicPressed = picReadyGo[1];
  m_readyButton.Motif = &m_motif;

  PicWinner[0]->hide();
  PicWinner[1]->hide();
  // The window starts with no game running; the session is told so before the network menus are
  // set up.
  SetGameInProgress(false);
  m_session->Network().ShowConnectionMenus();
  CreateColumns();
  SetUpGameObjects();
  CreateNetworkObjects();
  CreateComputerMenu();

  // An empty nickname becomes the computer's host name. It then counts as the option's value and
  // is written back when the options are released.
  if (m_options->NickName.isEmpty())
    m_options->NickName = QHostInfo::localHostName();
  lblPlayerName[0]->setText(m_options->NickName);

  // The board is set up from the custom cube layout and its language before the first drawing.
  m_session->Board().Init(cp1252::fromQString(m_options->CubeCustomLayout),
                          m_options->CubeLayoutLanguage);
  DrawBoard();
  lblStatus->clear();

  // List i gets LED picture i+1, sized to the label, which is one pixel smaller than its place.
  for (int i = 0; i < 4; ++i) {
    const QSize led = ImgPlayer[static_cast<std::size_t>(i)]->size();
    ImgPlayer[static_cast<std::size_t>(i)]->setPixmap(Pictures::Led(i + 1, led));
  }
  // A 760×500 client area plus the menu bar. The resize event then stretches the placcard to fit.
  resize(760, 500 + menuBar()->sizeHint().height());
  ArrangeScreen();

  // The splash screen closes only once the window is fully built, and the pointer is cleared so
  // this happens once.
  if (m_setup.splash != nullptr) {
    m_setup.splash->close();
    m_setup.splash = nullptr;
  }
  // Centres the frame, title bar included, on the primary screen's available area; with no screen
  // the window stays where it is.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  // Texts come last, because localizing also fills the timer, score and ready button, which need
  // the options and session.
  LocalizeMainForm();
}

// Unload runs once, whether it came from closeEvent or from here.
frmMain::~frmMain() {
  if (!m_unloaded)
    Unload();
}

// Converts a design rectangle in twips to pixels at this window's scale, rounding each value;
// width and height are at least one pixel. Example: at 15 twips per pixel, a tile of 875×825 twips
// at 240,840 becomes 58×55 pixels at 16,56.
QRect frmMain::TwipsRect(double left, double top, double width, double height) const {
  const double tpx = TwipsPerPixelX(this), tpy = TwipsPerPixelY(this);
  return QRect(static_cast<int>(std::lround(left / tpx)), static_cast<int>(std::lround(top / tpy)),
               std::max(1, static_cast<int>(std::lround(width / tpx))),
               std::max(1, static_cast<int>(std::lround(height / tpy))));
}

// Creates every control as a child of the canvas and places it at its design position.
// ArrangeScreen later moves and sizes the right-hand side.
void frmMain::CreateControls() {
  imgPlaccard = new PictureBox(m_canvas);
  imgPlaccard->setObjectName(QStringLiteral("imgPlaccard"));
  imgPlaccard->setPicture(&Pictures::Placcard);
  // The placcard goes to the back, so the lists and labels made after it sit on top of it.
  imgPlaccard->lower();

  // All 25 tiles share the motif's font; BoardView paints their letters.
  const QFont tileFont = NamedFont(m_motif.LeftTiles.FontFace.c_str(), 26.25, true);
  for (int i = 0; i < 25; ++i) {
    auto *tile = new PictureBox(m_canvas);
    tile->setObjectName(QStringLiteral("LetterTile%1").arg(i));
    tile->setFont(tileFont);
    tile->setPicture(&Pictures::TileFace);
    LetterTile[static_cast<std::size_t>(i)] = tile;
  }
  // Twelve strip slots show the letters of the word being built. They stay hidden until
  // StripLetter draws one.
  for (int i = 0; i < 12; ++i) {
    auto *slot = new PictureBox(m_canvas);
    slot->setObjectName(QStringLiteral("PicSelLetter%1").arg(i));
    slot->setFont(NamedFont("Arial Black", 9.75, true));
    slot->setPicture(&Pictures::StripFace);
    slot->hide();
    PicSelLetter[static_cast<std::size_t>(i)] = slot;
  }

  lblStatus = new QLabel(m_canvas);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setFont(NamedFont("Arial", 15, true));
  lblStatus->setAlignment(Qt::AlignCenter);
  // Plain text, so player names and words shown in the status are never read as markup.
  lblStatus->setTextFormat(Qt::PlainText);
  lblStatus->setWordWrap(true);
  lblStatus->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  picTimer = new PictureBox(m_canvas);
  picTimer->setObjectName(QStringLiteral("picTimer"));
  picTimer->setFont(NamedFont("Arial", 15, true));
  picTimer->setPicture(&Pictures::CaptionBox);
  PicScore = new PictureBox(m_canvas);
  PicScore->setObjectName(QStringLiteral("PicScore"));
  PicScore->setFont(NamedFont("Arial", 15, true));
  PicScore->setPicture(&Pictures::CaptionBox);

  for (int i = 0; i < 2; ++i) {
    auto *face = new PictureBox(m_canvas);
    face->setObjectName(QStringLiteral("picReadyGo%1").arg(i));
    face->setFont(NamedFont("Arial", 11.25, true));
    // Face 1 is drawn pressed. Both faces start hidden, and EnableNetworkMenus shows them while
    // connected.
    face->setPicture([pressed = i == 1](QSize size) { return Pictures::ReadyFace(size, pressed); });
    face->hide();
    // A press raises the pressed face and a release the unpressed one. CreateNetworkObjects also
    // connects the ready action to the press.
    connect(face, &PictureBox::mouseDown, this, [this] { m_readyButton.MouseDown(); });
    connect(face, &PictureBox::mouseUp, this, [this] { m_readyButton.MouseUp(); });
    picReadyGo[static_cast<std::size_t>(i)] = face;
  }
  for (int i = 0; i < 2; ++i) {
    auto *banner = new PictureBox(m_canvas);
    banner->setObjectName(QStringLiteral("PicWinner%1").arg(i));
    banner->setFont(NamedFont("Arial", 21.75, true));
    banner->setPicture(&Pictures::Banner);
    PicWinner[static_cast<std::size_t>(i)] = banner;
  }

  for (int i = 0; i < 4; ++i) {
    auto *list = new QTreeWidget(m_canvas);
    list->setObjectName(QStringLiteral("lvWords%1").arg(i));
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setAlternatingRowColors(true);
    lvWords[static_cast<std::size_t>(i)] = list;

    auto *name = new QLabel(m_canvas);
    name->setObjectName(QStringLiteral("lblPlayerName%1").arg(i));
    name->setFont(NamedFont("MS Sans Serif", 8.25, true));
    name->setAlignment(Qt::AlignCenter);
    name->setTextFormat(Qt::PlainText);
    name->setFrameShape(QFrame::Box);
    name->setAutoFillBackground(true);
    lblPlayerName[static_cast<std::size_t>(i)] = name;

    auto *led = new QLabel(m_canvas);
    led->setObjectName(QStringLiteral("ImgPlayer%1").arg(i));
    ImgPlayer[static_cast<std::size_t>(i)] = led;
  }
  lvPlayers = new QTreeWidget(m_canvas);
  lvPlayers->setObjectName(QStringLiteral("lvPlayers"));
  lvPlayers->setRootIsDecorated(false);

  TmrTimerRedraw = new QTimer(this);
  TmrTimerRedraw->setObjectName(QStringLiteral("TmrTimerRedraw"));
  // Every half second the timer passes the clock to the session, which then reports the time left.
  TmrTimerRedraw->setInterval(500);
  connect(TmrTimerRedraw, &QTimer::timeout, this, &frmMain::TimerRedrawTick);

  PlaceBoardSide();
  // Design places of the right-hand side; ArrangeScreen moves them.
  imgPlaccard->setGeometry(TwipsRect(kPlaccardLeft, 120, 4320, 6300));
  const double listLefts[4] = {5220, 7320, 5220, 7320};
  const double listTops[4] = {480, 480, 2940, 2940};
  for (std::size_t i = 0; i < 4; ++i) {
    lvWords[i]->setGeometry(TwipsRect(listLefts[i], listTops[i], 2055, 2175));
    ImgPlayer[i]->setGeometry(
        TwipsRect(listLefts[i], listTops[i] - kLedTwips, kLedTwips, kLedTwips));
    // The LED pictures are one pixel smaller than their place.
    ImgPlayer[i]->resize(ImgPlayer[i]->width() - 1, ImgPlayer[i]->height() - 1);
  }
  lvPlayers->setGeometry(TwipsRect(5220, 5160, 4155, 1215));
}

// Places the 25 tiles as a 5×5 grid: tile i goes to column i%5 and row i/5, with 960 twips between
// them. Example: tile 7 is column 2, row 1, at 2160,1800 twips.
void frmMain::PlaceBoardSide() {
  for (int i = 0; i < 25; ++i)
    LetterTile[static_cast<std::size_t>(i)]->setGeometry(TwipsRect(
        kTileLeft + kTileStep * (i % 5), kTileTop + kTileStep * (i / 5), kTileWidth, kTileHeight));
  for (int i = 0; i < 12; ++i)
    PicSelLetter[static_cast<std::size_t>(i)]->setGeometry(TwipsRect(240 + 405 * i, 180, 400, 435));
  lblStatus->setGeometry(TwipsRect(120, 180, 4965, 660));
  picTimer->setGeometry(TwipsRect(240, 5580, 1635, 795));
  PicScore->setGeometry(TwipsRect(3360, 5580, 1575, 795));
  for (PictureBox *face : picReadyGo)
    face->setGeometry(TwipsRect(1900, 5820, 1395, 435));
  PicWinner[0]->setGeometry(TwipsRect(240, 120, 4695, 675));
  PicWinner[1]->setGeometry(TwipsRect(60, 2400, 5115, 555));
}

// Actions without a handler here get one in CreateNetworkObjects (connection, chat, clear, copy
// address) or SetUpGameObjects (solver). All texts come from LocalizeMainForm.
void frmMain::CreateMenus() {
  mnuGame = menuBar()->addMenu(QString());
  mnuNew = mnuGame->addAction(QString(), this, &frmMain::DoNewGame);
  mnuNew->setShortcut(QKeySequence(Qt::Key_F2));
  mnuClear = mnuGame->addAction(QString());
  mnuCancel = mnuGame->addAction(QString(), this, [this] {
    if (ConfirmCancelCurrentGame())
      CancelCurrentGame();
  });
  mnuDisconnect = mnuGame->addAction(QString());
  mnuGame->addSeparator();
  mnuExit = mnuGame->addAction(QString(), this, &QWidget::close);

  mnuPreferences = menuBar()->addMenu(QString());
  mnuOptions = mnuPreferences->addAction(QString(), this, &frmMain::ShowOptions);

  mnuOpponent = menuBar()->addMenu(QString());
  mnuStartAsHost = mnuOpponent->addAction(QString());
  mnuJoin = mnuOpponent->addAction(QString());
  mnuOpponent->addSeparator();
  mnuMinichat = mnuOpponent->addAction(QString());

  mnuHelp = menuBar()->addMenu(QString());
  mnuCopyIP = mnuHelp->addAction(QString());
  mnuSolver = mnuHelp->addAction(QString());
  mnuHelp->addSeparator();
  mnuAbout = mnuHelp->addAction(QString(), this, &frmMain::ShowAbout);

  const std::pair<QObject *, const char *> names[] = {
      {mnuGame, "mnuGame"},
      {mnuNew, "mnuNew"},
      {mnuClear, "mnuClear"},
      {mnuCancel, "mnuCancel"},
      {mnuDisconnect, "mnuDisconnect"},
      {mnuExit, "mnuExit"},
      {mnuPreferences, "mnuPreferences"},
      {mnuOptions, "mnuOptions"},
      {mnuOpponent, "mnuOpponent"},
      {mnuStartAsHost, "mnuStartAsHost"},
      {mnuJoin, "mnuJoin"},
      {mnuMinichat, "mnuMinichat"},
      {mnuHelp, "mnuHelp"},
      {mnuCopyIP, "mnuCopyIP"},
      {mnuSolver, "mnuSolver"},
      {mnuAbout, "mnuAbout"},
  };
  // Object names let each menu and action be found with findChild.
  for (const auto &[object, name] : names)
    object->setObjectName(QLatin1String(name));
}

void frmMain::CreateColumns() {
  // The score column as wide as its heading and values, the word the rest of
  // the list's width as the list grows and shrinks: a long word with the
  // shared-word LED before it shows whole, with no sideways scrolling.
  for (QTreeWidget *list : lvWords) {
    list->setColumnCount(2);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    list->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  }
  static constexpr double playerWidths[] = {0.05, 0.3, 0.177, 0.2, 0.177, 0.2, 0.19,
                                            0.22, 0.1, 0.1,   0.1, 0.1,   0.1};
  // Thirteen columns, sized as fractions of the ranking's design width at this point; the
  // fractions add up to about twice that width.
  lvPlayers->setColumnCount(static_cast<int>(std::size(playerWidths)));
  lvPlayers->header()->setStretchLastSection(false);
  const int width = lvPlayers->width();
  for (int c = 0; c < lvPlayers->columnCount(); ++c)
    lvPlayers->setColumnWidth(c, static_cast<int>(width * playerWidths[c]));
  // Columns 8 to 12 get fixed numeric headings that are not translated. Column 0 stays blank, and
  // LocalizeMainForm fills columns 1 to 7.
  QStringList fixedHeaders(lvPlayers->columnCount());
  fixedHeaders[8] = QStringLiteral("11");
  fixedHeaders[9] = QStringLiteral("5");
  fixedHeaders[10] = QStringLiteral("3");
  fixedHeaders[11] = QStringLiteral("2");
  fixedHeaders[12] = QStringLiteral("1");
  lvPlayers->setHeaderLabels(fixedHeaders);
}

// Reapplies every text from the language strings. It runs at start-up and again after the options
// change the language.
void frmMain::LocalizeMainForm() {
  setWindowTitle(LoadLangString(2));
  for (QTreeWidget *list : lvWords)
    list->setHeaderLabels({LoadLangString(100), LoadLangString(101)});
  // Ranking headings go to columns 1 to 7 only, leaving column 0 and the numeric headings
  // untouched.
  const int playerHeaders[] = {102, 101, 103, 104, 105, 106, 107};
  for (int c = 0; c < 7; ++c)
    lvPlayers->headerItem()->setText(c + 1, LoadLangString(playerHeaders[c]));

  mnuGame->setTitle(LoadLangString(110));
  mnuNew->setText(LoadLangString(111));
  mnuClear->setText(LoadLangString(112));
  mnuCancel->setText(LoadLangString(113));
  mnuDisconnect->setText(LoadLangString(114));
  mnuExit->setText(LoadLangString(115));
  mnuPreferences->setTitle(LoadLangString(116));
  mnuOptions->setText(LoadLangString(117));
  mnuOpponent->setTitle(LoadLangString(118));
  mnuStartAsHost->setText(LoadLangString(119));
  mnuJoin->setText(LoadLangString(120));
  mnuMinichat->setText(LoadLangString(121));
  mnuHelp->setTitle(LoadLangString(122));
  mnuCopyIP->setText(LoadLangString(123));
  mnuSolver->setText(LoadLangString(124));
  mnuAbout->setText(LoadLangString(125));

  // The timer box shows the full game duration from the options.
  UpdateDurationLabel();
  // The own word list's score arrives with the word lists; until then the
  // score box keeps what it last showed.
  ShowScore(m_session->Score());
  // Setting the caption reprints it on both ready faces in the colour of the current enabled
  // state.
  m_readyButton.SetCaption(LoadLangString(126));
  LocalizeRecordsMenus();
  LocalizeComputerMenu();
}

void frmMain::SetGameInProgress(bool inProgress) {
  m_session->SetGameInProgress(inProgress);
}

// Menu state for a running or stopped game. Clear is offered only to a network host between games.
// Cancel is offered during a game to everyone except a network client.
void frmMain::PlayState(bool inProgress) {
  const clsGameStatus &status = m_session->Status();
  m_readyButton.SetEnabled(!inProgress);
  mnuNew->setEnabled(!inProgress);
  mnuClear->setEnabled(!inProgress && status.InternetGame && status.IsServer);
  mnuCancel->setEnabled(inProgress && !(status.InternetGame && !status.IsServer));
}

// The argument is true when no connection exists. Hosting, joining and the computer opponent are
// offered only then; disconnect, chat and the ready button only while connected.
void frmMain::EnableNetworkMenus(bool notConnected) {
  mnuDisconnect->setEnabled(!notConnected);
  mnuJoin->setEnabled(notConnected);
  mnuStartAsHost->setEnabled(notConnected);
  if (mnuComputer != nullptr)
    mnuComputer->setEnabled(notConnected);
  mnuMinichat->setEnabled(!notConnected);
  m_readyButton.SetVisible(!notConnected);
}

void frmMain::NetworkMenus(bool notConnected) {
  EnableNetworkMenus(notConnected);
}

// No question is asked when the session needs none. Otherwise only Yes confirms; No and Cancel
// both keep the game.
bool frmMain::ConfirmCancelCurrentGame() {
  if (!m_session->NeedsConfirmToCancel())
    return true;
  const auto answer = QMessageBox::question(
      this, LoadLangString(2), LoadLangString(139),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  return answer == QMessageBox::Yes;
}

// A refused cancel also tells the session to drop the board queued for the next game.
void frmMain::DoNewGame() {
  if (!ConfirmCancelCurrentGame()) {
    m_session->DropNextBoard();
    return;
  }
  m_session->NewGame();
}

// Clears any word path, lays out the window for the current player count, and takes focus so that
// typed letters reach this window.
void frmMain::GameStarting() {
  ClearWordPath();
  ArrangeScreen();
  setFocus();
  activateWindow();
}

// Hands the current clock reading to the session on each tick.
void frmMain::TimerRedrawTick() {
  m_session->Tick(m_setup.clock());
}

void frmMain::ClockRunning(bool running) {
  if (running)
    TmrTimerRedraw->start();
  else
    TmrTimerRedraw->stop();
}

void frmMain::CancelCurrentGame() {
  m_session->Cancel();
}

// The duration is in minutes, multiplied by 60 to get seconds. Before the options exist, 2 minutes
// is shown.
void frmMain::UpdateDurationLabel() {
  ShowTimeLeft(static_cast<std::int64_t>(m_options ? m_options->Duration : 2) * 60);
}

void frmMain::ShowTimeLeft(std::int64_t seconds) {
  PrintShadowed(LoadLangString(109) + LettrixLang::LineBreak() +
                    QString::fromStdString(GameClock::FormatTimeLeft(seconds)),
                picTimer);
}

void frmMain::TimeLeft(std::int64_t seconds) {
  ShowTimeLeft(seconds);
}

void frmMain::Score(std::int32_t score) {
  ShowScore(score);
}

void frmMain::ShowScore(std::int32_t score) {
  PrintShadowed(LoadLangString(108) + LettrixLang::LineBreak() +
                    QString::fromStdString(GameClock::FormatScore(score)),
                PicScore);
}

// Slots outside 0 to 11 are ignored.
void frmMain::ShowSelectedLetter(int slot, const QString &letter) {
  if (slot < 0 || slot >= 12)
    return;
  PrintShadowed(letter, PicSelLetter[static_cast<std::size_t>(slot)]);
}

// When no word is being built, the strip is hidden as well, so a redraw leaves no old letters
// showing.
void frmMain::DrawBoard() {
  m_boardView->Draw(m_session->Board());
  if (m_session->Status().CurrentWord.empty()) {
    for (PictureBox *slot : PicSelLetter)
      slot->hide();
  }
}

void frmMain::BoardChanged() {
  DrawBoard();
}

void frmMain::PlayersChanged(int) {
  ArrangeScreen();
}

// Keeps the client area at least 640×440 by growing the window by the shortfall, then stretches
// the placcard. Its top and bottom margins are 8/440 of the height and its right margin 8/640 of
// the width. Example: a client 880 pixels wide at 15 twips per pixel is 13200 twips, so the
// placcard is 13200−5160−165 = 7875 twips wide.
void frmMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  // Minimized windows are skipped, and so is any resize before CreateControls has made the
  // placcard.
  if (isMinimized() || imgPlaccard == nullptr)
    return;
  const QSize client = m_canvas->size();
  if (client.width() < 640 || client.height() < 440) {
    // The client area never gets smaller than the board side needs.
    resize(width() + std::max(0, 640 - client.width()),
           height() + std::max(0, 440 - client.height()));
    // The resize brings a new resize event, which then does the layout.
    return;
  }
  const double tpx = TwipsPerPixelX(this), tpy = TwipsPerPixelY(this);
  const double w = client.width() * tpx, h = client.height() * tpy;
  const double top = h * 8 / 440;
  const double height = h - h * 16 / 440;
  const double width = w - kPlaccardLeft - w * 8 / 640;
  imgPlaccard->setGeometry(TwipsRect(kPlaccardLeft, top, width, height));
  ArrangeScreen();
}

// Lays out the right-hand side inside the placcard, in twips. There are two columns of word lists,
// each with an LED and a name label above it, and the ranking below. With three or more players
// all four lists show, in two rows; otherwise only the first two.
void frmMain::ArrangeScreen() {
  if (imgPlaccard == nullptr)
    return;
  const double tpx = TwipsPerPixelX(this), tpy = TwipsPerPixelY(this);
  const double clientW = m_canvas->width() * tpx, clientH = m_canvas->height() * tpy;
  const QRect plac = imgPlaccard->geometry();
  const double placLeft = plac.left() * tpx, placWidth = plac.width() * tpx;
  const double ledW = kLedTwips, ledH = kLedTwips, labelH = ledH;

  const double left0 = clientW * 6 / 640 + placLeft;
  // Each list takes half the placcard width less 3 pixels, minus the left inset, so the inset
  // repeats on the right.
  const double listW = (placWidth - 3 * tpx) * 0.5 - (left0 - placLeft);
  const double labelW = listW - ledW;
  const double left1 = listW + left0 + 3 * tpx;
  const double lefts[4] = {left0, left1, left0, left1};
  const double playersW = 2 * listW + 3 * tpx;

  // The ranking shows the heading and a row for every player the layout has
  // room for without scrolling up or down, whatever the font and scale: its
  // design height, or more when that is too low.
  const bool fourUp = m_session->PlayerCount() >= 3;
  // Rows to fit: the ranking's item count, at least 4 with four lists shown and at least 2
  // otherwise, and never more than 4.
  const int rows = std::clamp(lvPlayers->topLevelItemCount(), fourUp ? 4 : 2, 4);
  const double rowsH =
      m_playerListView
          ? m_playerListView->HeightForRows(rows, static_cast<int>(std::lround(playersW / tpx))) *
                tpy
          : 0.0;
  // The ranking height in twips is at least 1200 with four lists or 800 with two, or more when the
  // ranking view needs more. It is rounded up.
  m_playersHeightTwips = static_cast<int>(std::ceil(std::max(fourUp ? 1200.0 : 800.0, rowsH)));
  const double playersH = m_playersHeightTwips;
  // Scales the 440-pixel design height, less the ranking, to what the client has left; label tops
  // are 240 twips times this factor.
  const double f = ((clientH - playersH) / tpy) / (440 - playersH / tpy);
  const double labelTop01 = f * 240;
  const double listTop01 = labelTop01 + labelH + 2 * tpy;

  double listH = 0, labelTop23 = 0, listTop23 = 0, playersTop = 0;
  if (fourUp) {
    // Two rows of labelled lists above the ranking.
    listH = (clientH - playersH - 700 - 2 * labelTop01) * 0.5;
    labelTop23 = listTop01 + listH + 2 * tpy;
    listTop23 = labelTop23 + labelH + 2 * tpy;
    playersTop = listTop23 + listH + 2 * tpy;
  } else {
    listH = clientH - playersH - labelH - 2 * labelTop01;
    playersTop = listTop01 + listH + 2 * tpy;
  }

  for (std::size_t i = 0; i < 4; ++i) {
    const double labelTop = i < 2 ? labelTop01 : labelTop23;
    const double listTop = i < 2 ? listTop01 : listTop23;
    lvWords[i]->setGeometry(TwipsRect(lefts[i], listTop, listW, listH));
    lblPlayerName[i]->setGeometry(TwipsRect(lefts[i % 2] + ledW, labelTop, labelW, labelH));
    const QRect led = TwipsRect(lefts[i], labelTop, ledW, ledH);
    // The LED is one pixel smaller than its place in each direction, as in CreateControls.
    ImgPlayer[i]->setGeometry(led.x(), led.y(), led.width() - 1, led.height() - 1);
    // Lists 2 and 3, with their labels and LEDs, hide when fewer than three players take part.
    const bool shown = i < 2 || fourUp;
    lvWords[i]->setVisible(shown);
    lblPlayerName[i]->setVisible(shown);
    ImgPlayer[i]->setVisible(shown);
  }
  lvPlayers->setGeometry(TwipsRect(left0, playersTop, playersW, playersH));
}

void frmMain::ShowAbout() {
  frmAbout about(this);
  about.exec();
}

// The dictionary loads once, after the first show, through the event loop, so the window is
// painted before loading starts.
void frmMain::showEvent(QShowEvent *event) {
  QMainWindow::showEvent(event);
  if (!m_shownOnce) {
    m_shownOnce = true;
    QTimer::singleShot(0, this, &frmMain::LoadDictionary);
  }
}

void frmMain::closeEvent(QCloseEvent *event) {
  Unload();
  event->accept();
}

// Runs once. It sets Exiting first so that the network teardown sees the shutdown, stops the clock
// timer, then releases the network, the game objects and finally the options.
void frmMain::Unload() {
  if (m_unloaded)
    return;
  m_unloaded = true;
  Exiting = true;
  TmrTimerRedraw->stop();
  ReleaseNetworkObjects();
  ReleaseGameObjects();
  // Releasing the options writes every value back.
  m_options.reset();
}

// Runs the options dialog modally and applies the changes afterwards. m_optionsDialog is set only
// while the dialog runs, so ShowChat can postpone the chat until it closes.
void frmMain::ShowOptions() {
  const std::int16_t duration = m_options->Duration;
  const std::int32_t langOffset = LettrixLang::LangOffset();
  frmOptions::Setup setup;
  setup.programFolder = m_setup.programFolder;
  setup.playSound = m_setup.soundPlayer;
  frmOptions dialog(*m_options, &m_session->Dictionary(), &m_session->Board(), std::move(setup),
                    this);
  // The settings that travel with a game stay as they are while it runs.
  dialog.SetGameInProgress(m_session->Status().gameinprogress);
  m_optionsDialog = &dialog;
  dialog.exec();
  m_optionsDialog = nullptr;

  // A changed language reloads every text of the window.
  if (LettrixLang::LangOffset() != langOffset)
    LocalizeMainForm();
  if (dialog.ShowChatOnUnload)
    ShowChat();
  GameSession::OptionsChange change;
  // The label still shows the old name here, so comparing with it tells whether the nickname
  // changed; the label is updated after the session is told.
  change.ownName = m_options->NickName != lblPlayerName[0]->text();
  change.durationBefore = duration;
  m_session->OptionsChanged(change);
  lblPlayerName[0]->setText(m_options->NickName);
  m_session->PlayerList().ShowExtendedStatistics(m_options->ExtStatistics);
}

// ---------------------------------------------------------------- what the session reports

void frmMain::StripLetter(int slot, const std::string &letter) {
  // Draws one strip letter by hand. A Q is followed by a lower-case u, the pair centred together,
  // 50 twips plus one pixel below the top. Empty letters and slots outside the strip are ignored.
  if (slot < 0 || slot >= static_cast<int>(PicSelLetter.size()) || letter.empty())
    return;
  PictureBox *box = PicSelLetter[static_cast<std::size_t>(slot)];
  // Repaints the blank face first, so the new letter does not land on the old one.
  box->RepaintPicture();
  const bool isQ = letter[0] == 'Q';
  const QString first = cp1252::toQString(letter.substr(0, 1));
  const QFontMetrics metrics(box->font());
  int width = metrics.horizontalAdvance(first);
  if (isQ)
    width += metrics.horizontalAdvance(QLatin1Char('u'));
  // Centres the text. Example: a 27-pixel box and a 13-pixel letter give a left edge of 7.
  const int left = (box->width() - width) / 2;
  const int top = 1 + static_cast<int>(std::lround(50 / TwipsPerPixelY(this)));
  {
    // The painter is scoped so that it ends before Painted is called.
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
  // Remembers what each slot shows, "Qu" for Q, for the accessor overload of StripLetter.
  m_stripLetters[static_cast<std::size_t>(slot)] = isQ ? first + QStringLiteral("u") : first;
}

void frmMain::StripCleared() {
  m_stripLetters.fill(QString());
  for (PictureBox *slot : PicSelLetter)
    slot->hide();
}

// Word messages put the word in quotes before the reason, for example 'CAT': followed by the text.
// Messages with a name or dictionary put detail in place of |1 in the language string.
void frmMain::Status(StatusText text, const std::string &detail) {
  const QString quoted = QLatin1Char('\'') + cp1252::toQString(detail) + QStringLiteral("': ");
  switch (text) {
  case StatusText::Clear: lblStatus->clear(); return;
  case StatusText::GameStarted: lblStatus->setText(LoadLangString(140)); return;
  case StatusText::GameOver: lblStatus->setText(LoadLangString(135)); return;
  case StatusText::GameCancelled: lblStatus->setText(LoadLangString(141)); return;
  case StatusText::TooShort: lblStatus->setText(quoted + LoadLangString(136)); return;
  case StatusText::AlreadyInList: lblStatus->setText(quoted + LoadLangString(138)); return;
  case StatusText::NotAWord: lblStatus->setText(quoted + LoadLangString(137)); return;
  case StatusText::PlayerReady:
    lblStatus->setText(LoadLangString(131, {{QStringLiteral("|1"), cp1252::toQString(detail)}}));
    return;
  case StatusText::HostLost: lblStatus->setText(LoadLangString(153)); return;
  case StatusText::RefusedByHost: lblStatus->setText(quoted + LoadLangString(155)); return;
  case StatusText::OtherDictionary:
    lblStatus->setText(LoadLangString(156, {{QStringLiteral("|1"), cp1252::toQString(detail)}}));
    return;
  case StatusText::WaitingForNextGame: lblStatus->setText(LoadLangString(157)); return;
  case StatusText::HostNeverEnded: lblStatus->setText(LoadLangString(159)); return;
  case StatusText::NameShownAs:
    lblStatus->setText(LoadLangString(158, {{QStringLiteral("|1"), cp1252::toQString(detail)}}));
    return;
  }
}

// Indexes outside the four lists are ignored. A new list is emptied; otherwise only its click-sort
// state is dropped.
void frmMain::ListCleared(int index, bool newList) {
  if (index < 0 || index >= static_cast<int>(lvWords.size()))
    return;
  QTreeWidget *list = lvWords[static_cast<std::size_t>(index)];
  if (newList)
    list->clear();
  else
    MainCommands::SortOff(list);
}

// Players are numbered from 1, so player n uses label n−1; numbers outside 1 to 4 are ignored.
void frmMain::PlayerName(int player, const std::string &name) {
  if (player < 1 || player > static_cast<int>(lblPlayerName.size()))
    return;
  lblPlayerName[static_cast<std::size_t>(player - 1)]->setText(cp1252::toQString(name));
}

// Normal gives the label the button-face colour and Ready gives it green; the numbering is the
// same as in PlayerName.
void frmMain::PlayerLookChanged(int player, PlayerLook look) {
  if (player < 1 || player > static_cast<int>(lblPlayerName.size()))
    return;
  QLabel *label = lblPlayerName[static_cast<std::size_t>(player - 1)];
  switch (look) {
  case PlayerLook::Normal: SetLabelColour(label, ButtonFace(label)); return;
  case PlayerLook::Ready: SetLabelColour(label, QColor(Qt::green)); return;
  }
}

void frmMain::ReadyEnabled(bool enabled) {
  m_readyButton.SetEnabled(enabled);
}

// Checks the matching level. The exclusive action group unchecks the others, and levels out of
// range are ignored.
void frmMain::ComputerLevelShown(int level) {
  if (level >= 0 && level < static_cast<int>(mnuComputerLevel.size()) &&
      mnuComputerLevel[static_cast<std::size_t>(level)] != nullptr)
    mnuComputerLevel[static_cast<std::size_t>(level)]->setChecked(true);
}

// Both banners are hidden first, so an empty result leaves none showing.
void frmMain::TournamentResult(const std::vector<std::string> &topPlayers) {
  PicWinner[0]->hide();
  PicWinner[1]->hide();
  if (topPlayers.empty())
    return;
  ShowTournamentResult(topPlayers);
}

// More than one top player shows only the first banner, with the shared-win text. A single winner
// fills both banners, with the name in the first.
void frmMain::ShowTournamentResult(const std::vector<std::string> &topPlayers) {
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
}

// Plays the sound through the options at the event's row in the sound list.
void frmMain::PlaySound(SoundEvent sound) {
  m_options->PlaySound(SoundIndex(sound));
}

// When the solver becomes unavailable, an open result window is hidden but kept.
void frmMain::SolverAvailable(bool available) {
  mnuSolver->setEnabled(available);
  if (!available && m_solverResult != nullptr)
    m_solverResult->hide();
}

void frmMain::SolverWanted() {
  RunSolverNow();
}

void frmMain::GameFinished() {
  RecordFinishedGame();
}

// A chat line brings up the chat window before its text is added.
void frmMain::ChatLine(int player, const std::string &text) {
  ShowChat();
  m_chat->AddText(player, text);
}

// A lost player is noted only in a chat window that is already open.
void frmMain::PlayerLost(int, const std::string &name) {
  if (m_chat != nullptr && m_chat->isVisible())
    m_chat->AddText(frmChat::SystemLine,
                    cp1252::fromQString(NetStrings::NetText(150, cp1252::toQString(name))));
}

void frmMain::WordRejected(int, const std::string &name, const std::string &word) {
  lblStatus->setText(LoadLangString(154, {{QStringLiteral("|1"), cp1252::toQString(name)},
                                          {QStringLiteral("|2"), cp1252::toQString(word)}}));
}

// Fills the duration and score limits from OptionRules into the message, shows it in the status
// and in a warning.
void frmMain::NewGameProblem() {
  const QString problem =
      LoadLangString(152, {{QStringLiteral("|1"), QString::number(OptionRules::Duration.Min)},
                           {QStringLiteral("|2"), QString::number(OptionRules::Duration.Max)},
                           {QStringLiteral("|3"), QString::number(OptionRules::ScoreLimit.Max)}});
  lblStatus->setText(problem);
  // Not modal: the other players' messages go on arriving.
  ShowNonModalWarning(QStringLiteral("NewGameProblem"), problem);
}

// A non-modal warning that deletes itself when closed; the object name lets it be found.
void frmMain::ShowNonModalWarning(const QString &objectName, const QString &text) {
  auto *box = new QMessageBox(QMessageBox::Warning, LoadLangString(2), text, QMessageBox::Ok, this);
  box->setObjectName(objectName);
  box->setTextFormat(Qt::PlainText);
  box->setAttribute(Qt::WA_DeleteOnClose);
  box->setModal(false);
  box->show();
}

// ---------------------------------------------------------------- accessors

std::int32_t frmMain::ShownScore() const {
  return m_session->Score();
}

// ---------------------------------------------------------------- word entry

bool frmMain::KeyPress(const QString &text) {
  // Keys count only during a game and only when non-empty. Returning false lets the window handle
  // the key.
  if (!m_session->Status().gameinprogress || text.isEmpty())
    return false;
  // Return or Enter commits the word. Any other character is taken as a letter, with Q becoming
  // QU.
  if (text.at(0) == QLatin1Char('\r') || text.at(0) == QLatin1Char('\n'))
    m_session->EnterPressed();
  else
    m_session->TypeLetter(WordEntry::TypedLetter(text));
  return true;
}

// Finds the tile under a point, counting only the inner part of each tile; returns -1 when there
// is none. Example: a 58×55 tile has side margins of 5.5 pixels and top and bottom margins of 5.8.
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
  if (!m_session->Status().gameinprogress)
    return;
  // A press needs the full tile rectangle and a visible tile; the first such tile starts the word.
  for (int i = 0; i < clsBoard::kTileCount; ++i)
    if (LetterTile[static_cast<std::size_t>(i)]->geometry().contains(point) &&
        m_session->Board().TileVisible(i % clsBoard::kSide, i / clsBoard::kSide)) {
      m_session->PressTile(i);
      return;
    }
}

void frmMain::TileMouseMove(QPoint point, bool buttonHeld) {
  // Moves matter only during a game and while a word is being built.
  if (!m_session->Status().gameinprogress || m_session->Status().CurrentWord.empty())
    return;
  if (!buttonHeld) {
    // The pointer passing over the board commits a typed word.
    for (int i = 0; i < clsBoard::kTileCount; ++i)
      if (m_session->Board().TileVisible(i % clsBoard::kSide, i / clsBoard::kSide) &&
          LetterTile[static_cast<std::size_t>(i)]->geometry().contains(point)) {
        m_session->PointerOverTile();
        return;
      }
    return;
  }
  // With a button held, the inner hit test decides, and -1 is passed on when the pointer is
  // between tiles.
  m_session->DragOverTile(HitTestTile(point));
}

void frmMain::TileMouseUp() {
  m_session->Release();
}

void frmMain::CommitWord() {
  m_session->Commit();
}

// Returns what the drawing overload stored; empty for slots out of range or never drawn.
QString frmMain::StripLetter(int slot) const {
  if (slot < 0 || slot >= static_cast<int>(m_stripLetters.size()))
    return {};
  return m_stripLetters[static_cast<std::size_t>(slot)];
}

// ---------------------------------------------------------------- game objects and commands

void frmMain::SetUpGameObjects() {
  // Tracing starts off each time the game objects are set up.
  TraceLog().Enabled = false;
  // One icon set is shared by all four views.
  const QHash<QString, QIcon> icons = LedIcons::Make();
  std::array<IWordlistView *, 4> views{};
  for (std::size_t i = 0; i < lvWords.size(); ++i) {
    QTreeWidget *list = lvWords[i];
    // Each list gets a view adapter that the session writes word rows through.
    m_wordViews[i] = std::make_unique<WordlistTreeView>(list);
    m_wordViews[i]->setIcons(icons);
    views[i] = m_wordViews[i].get();
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setSectionsClickable(true);
    connect(list->header(), &QHeaderView::sectionClicked, this,
            [list](int column) { MainCommands::SortByClickedColumn(list, column); });
    connect(list, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
      // A masked row stands for an opponent's word that must stay hidden.
      if (item != nullptr && item->text(0) != QLatin1String(clsWordlist::kMask))
        LookUpDefinition(item->text(0));
    });
  }
  m_session->AttachListViews(views);
  lvPlayers->header()->setSectionsClickable(true);
  connect(lvPlayers->header(), &QHeaderView::sectionClicked, this,
          [this](int column) { MainCommands::SortByClickedColumn(lvPlayers, column); });

  connect(mnuSolver, &QAction::triggered, this, &frmMain::ShowSolverResults);

  // The tiles let the pointer through to the board's area, which keeps the
  // mouse for the whole drag even when the tile it went down on disappears.
  for (PictureBox *tile : LetterTile)
    tile->setAttribute(Qt::WA_TransparentForMouseEvents);
  // Mouse tracking on the canvas delivers moves with no button held, which commit a typed word.
  m_canvas->setMouseTracking(true);
  WordEntryFilter::Entry entry;
  entry.key = [this](const QString &text) { return KeyPress(text); };
  entry.press = [this](QPoint point) { TileMouseDown(point); };
  entry.move = [this](QPoint point, bool buttonHeld) { TileMouseMove(point, buttonHeld); };
  entry.release = [this] { TileMouseUp(); };
  // Installed on the application, the filter sees the keys for every widget of the window;
  // installed on the canvas, it sees the board's mouse events.
  m_entryFilter = new WordEntryFilter(*this, *m_canvas, std::move(entry));
  m_canvas->installEventFilter(m_entryFilter);
  qApp->installEventFilter(m_entryFilter);
}

void frmMain::ReleaseGameObjects() {
  // The filter is removed from both places before it is deleted.
  if (m_entryFilter != nullptr) {
    qApp->removeEventFilter(m_entryFilter);
    m_canvas->removeEventFilter(m_entryFilter);
    delete m_entryFilter;
    m_entryFilter = nullptr;
  }
  if (m_solverResult != nullptr) {
    // The word list is released before the window whose view it uses.
    m_solverWords.reset();
    delete m_solverResult;
    m_solverResult = nullptr;
  }
  m_solverWords.reset();
}

// Loads the dictionary chosen in the options. A missing path or missing file gives one message,
// and any other load error gives its own text. On any problem the dictionary choice is cleared,
// and the game can still start.
void frmMain::LoadDictionary() {
  if (!m_options)
    return;
  const QString path = m_options->DictionaryPath();
  QString problem;
  if (path.isEmpty()) {
    problem = LoadLangString(142);
  } else if (m_session->Dictionary().LoadCheckedDictionary(QFile::encodeName(path).toStdString()) != 0) {
    problem = m_session->Dictionary().LastLoadError() == clsDictionary::LoadError::Missing
                  ? LoadLangString(142)
                  : QString::fromLocal8Bit(m_session->Dictionary().LastLoadErrorText());
  }
  if (problem.isEmpty())
    return;
  m_options->Dictionary.clear();
  // Not modal: the game still starts, and the message waits to be read.
  ShowNonModalWarning(QStringLiteral("DictionaryProblem"), problem);
}

// Empty words are ignored. A failed start shows the system's reason in a modal box.
void frmMain::LookUpDefinition(const QString &word) {
  if (word.isEmpty() || !m_options)
    return;
  const MainCommands::StartResult result =
      MainCommands::StartDefinitions(m_options->DefinitionsApp, word);
  if (result.started)
    return;
  QMessageBox box(QMessageBox::Warning, LoadLangString(2), result.error, QMessageBox::Ok, this);
  box.setObjectName(QStringLiteral("DefinitionsProblem"));
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

void frmMain::ShowSolverResults() {
  // An existing result window with words is brought back as it is; otherwise the solver runs
  // again.
  if (m_solverResult != nullptr && m_solverWords && m_solverWords->GetWordCount() > 0) {
    if (m_solverResult->isMinimized())
      m_solverResult->showNormal();
    m_solverResult->show();
    m_solverResult->raise();
    m_solverResult->activateWindow();
    return;
  }
  RunSolverNow();
}

// Makes the result window once, then refreshes its texts and icons and solves the current board
// with the dictionary and score rules, against the lists that took part.
void frmMain::RunSolverNow() {
  if (!m_options)
    return;
  if (m_solverResult == nullptr) {
    m_solverResult = new frmSolverResult(this);
    connect(m_solverResult, &frmSolverResult::LookUpRequested, this, &frmMain::LookUpDefinition);
    WatchWordSelection(m_solverResult->lvWords());
  }
  m_solverResult->ApplyTexts([](int id) { return LoadLangString(id); });
  m_solverResult->setImageList(LedIcons::Make());
  // The old list gives the view its icons back before the new one takes it.
  m_solverWords.reset();
  m_solverWords = std::make_unique<clsWordlist>();

  const std::vector<const clsWordlist *> players = m_session->ListsTakingPart();
  SolverTrace trace{[] { return TraceLog().Enabled; },
                    [](const std::string &entry) { TraceLog().Add(entry); }};
  if (m_session->Dictionary().HasWords()) {
    RunSolver(*m_solverResult, *m_solverWords, m_session->Board(), m_session->Dictionary(),
              m_session->ScoreRules(), players, trace);
  } else {
    // Without a dictionary there is nothing to look up: the window shows none.
    m_solverResult->show();
    m_solverResult->Initialize();
    m_solverWords->setLstView(m_solverResult->wordView());
  }
  // Beside the board: a word picked in the list draws its path there.
  const QRect board(LetterTile.front()->mapToGlobal(QPoint(0, 0)),
                    LetterTile.back()->mapToGlobal(
                        QPoint(LetterTile.back()->width() - 1, LetterTile.back()->height() - 1)));
  PlaceBeside(m_solverResult, this, board);
}

// ---------------------------------------------------------------- network

void frmMain::CreateNetworkObjects() {
  // Until the ranking view exists, ArrangeScreen gives the ranking only its minimum height; after
  // that a change in the height it needs lays the window out again.
  m_playerListView = std::make_unique<clsPlayerListView>(m_session->PlayerList(), lvPlayers);
  m_playerListView->CreateColumns();
  connect(m_playerListView.get(), &clsPlayerListView::HeightNeedChanged, this,
          &frmMain::ArrangeScreen);
  m_session->PlayerList().ShowExtendedStatistics(m_options->ExtStatistics);
  // Name labels start in the button colour, the Normal look.
  for (QLabel *label : lblPlayerName)
    SetLabelColour(label, ButtonFace(label));

  connect(mnuClear, &QAction::triggered, this, &frmMain::ClearAllScores);
  connect(mnuDisconnect, &QAction::triggered, this, &frmMain::Disconnect);
  connect(mnuStartAsHost, &QAction::triggered, this, &frmMain::StartAsHost);
  connect(mnuJoin, &QAction::triggered, this, [this] { Join(); });
  connect(mnuMinichat, &QAction::triggered, this, &frmMain::ShowChat);
  connect(mnuCopyIP, &QAction::triggered, this, &frmMain::CopyLocalIP);

  // A face press also triggers Ready, but only while the button is shown and enabled.
  for (PictureBox *face : picReadyGo) {
    connect(face, &PictureBox::mouseDown, this, [this] {
      if (m_readyButton.Visible() && m_readyButton.Enabled())
        ReadyPressed();
    });
  }
}

void frmMain::ReleaseNetworkObjects() {
  // The chat window is deleted before the connection is released.
  if (m_chat != nullptr) {
    delete m_chat;
    m_chat = nullptr;
  }
  // Closes the processor and gives back the values given for this run only.
  m_connection->Release();
}

void frmMain::StartAsHost() {
  m_connection->StartAsHost();
}

void frmMain::Join(const std::optional<QString> &address) {
  m_connection->Join(address);
}

void frmMain::Disconnect() {
  m_session->Network().Disconnect();
}

void frmMain::ClearAllScores() {
  m_session->Network().ClearAllScores();
}

void frmMain::CopyLocalIP() {
  QGuiApplication::clipboard()->setText(m_connection->LocalAddress());
}

void frmMain::ShowChat() {
  // Over an open options dialog the chat waits until the dialog closes.
  if (m_optionsDialog != nullptr && m_optionsDialog->isVisible()) {
    m_optionsDialog->ShowChatOnUnload = true;
    return;
  }
  // The chat window is made once and keeps its player list.
  if (m_chat == nullptr) {
    m_chat = new frmChat(this);
    m_chat->SetPlayerList(&m_session->PlayerList());
  }
  // The processor is made anew for every connection.
  m_chat->SetMessageProcessor(m_connection->Processor());
  m_chat->show();
  if (m_chat->isMinimized())
    m_chat->showNormal();
}

// These handlers pass the ready press and the network's messages on to the session's network part.
void frmMain::ReadyPressed() {
  m_session->Network().ReadyPressed();
}

void frmMain::ShowAllWords() {
  m_session->ScoreResults();
}

void frmMain::CancelGame() {
  m_session->Network().CancelGame();
}

void frmMain::NewGame(const std::string &strBoard, bool MaskedWords, bool UniqueWords, int Duration,
                      int TournamentM, int TournamentScore) {
  m_session->Network().NewGame(strBoard, MaskedWords, UniqueWords, Duration, TournamentM,
                               TournamentScore);
}

void frmMain::WordReceived(const std::string &Word, int PlayerNum) {
  m_session->Network().WordReceived(Word, PlayerNum);
}

void frmMain::NewPlayer(const std::string &PlayerName, int PlayerNum) {
  m_session->Network().NewPlayer(PlayerName, PlayerNum);
}

void frmMain::GameOver(int score, int PlayerNum) {
  m_session->Network().GameOver(score, PlayerNum);
}

void frmMain::PlayerReady(int PlayerNum) {
  m_session->Network().PlayerReady(PlayerNum);
}

void frmMain::PlayerNameChanged(const std::string &newName, int PlayerNum) {
  m_session->Network().PlayerNameChanged(newName, PlayerNum);
}

void frmMain::CommunicationError(int PlayerNum) {
  m_session->Network().CommunicationError(PlayerNum);
}

void frmMain::ChatReceived(const std::string &text, int PlayerNum) {
  m_session->Network().ChatReceived(text, PlayerNum);
}

void frmMain::ResetScore() {
  m_session->Network().ResetScore();
}

void frmMain::StartNetwork(const NetworkStart &request) {
  m_connection->StartNetwork(request);
}

// ---------------------------------------------------------------- the computer

void frmMain::CreateComputerMenu() {
  // Adds the computer opponent submenu with four exclusive levels; level 0 is off.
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
  // The stored choice, passed through its option rule, starts checked and picks one of the four
  // actions.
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
  // The computer's player name follows the language.
  m_session->SetComputerName(cp1252::fromQString(LoadLangString(kComputerName)));
}

void frmMain::SetComputerOpponent(int level) {
  m_session->ComputerLevelChosen(level);
}

// ---------------------------------------------------------------- paths, board codes, records

void frmMain::CreateRecordsControls() {
  // The board code and records actions go above Exit, followed by a separator.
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
          [this] { mnuPlayBoardCode->setEnabled(!m_session->Status().InternetGame); });

  // The overlay asks for each tile's rectangle on the canvas when it draws a path.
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

// Selecting a row draws that word's path on the board; an empty selection clears it.
void frmMain::WatchWordSelection(QTreeWidget *list) {
  connect(list, &QTreeWidget::itemSelectionChanged, this, [this, list] {
    const QList<QTreeWidgetItem *> selected = list->selectedItems();
    if (selected.isEmpty())
      ClearWordPath();
    else
      ShowWordPath(selected.front()->text(0));
  });
}

// Upper-cases the word in the code page and draws the first path the solver finds for it on the
// current board.
void frmMain::ShowWordPath(const QString &word) {
  if (m_pathOverlay == nullptr)
    return;
  // During a game the path would give words away.
  if (m_session->Status().gameinprogress || word.isEmpty() ||
      word == QLatin1String(clsWordlist::kMask)) {
    ClearWordPath();
    return;
  }
  m_pathOverlay->SetPath(
      Solver::FirstPath(m_session->Board(), cp1252::toUpper(cp1252::fromQString(word))));
}

void frmMain::ClearWordPath() {
  if (m_pathOverlay != nullptr)
    m_pathOverlay->Clear();
}

// The code's language comes from the dictionary and the cube layout language; the board is
// serialized as it stands.
QString frmMain::BoardCodeText() const {
  const BoardCode::Language language =
      BoardLanguage::OfGame(m_options->Dictionary.toStdString(), m_options->CubeLayoutLanguage);
  return cp1252::toQString(BoardCode::Make(language, m_session->Board().SerializeBoard()));
}

// The code is also shown in the status, so the player sees what was copied.
void frmMain::CopyBoardCode() {
  const QString code = BoardCodeText();
  QGuiApplication::clipboard()->setText(code);
  lblStatus->setText(code);
}

// Only a local game can play a code. The dialog is prefilled from the clipboard only when it holds
// a valid code.
void frmMain::PlayBoardCode() {
  if (m_session->Status().InternetGame)
    return;
  frmPlayBoardCode dialog(this);
  const QString clip = QGuiApplication::clipboard()->text().trimmed();
  if (BoardCode::Parse(cp1252::fromQString(clip)).board)
    dialog.SetCode(clip);
  if (dialog.exec() == QDialog::Accepted)
    PlayBoardCodeText(dialog.Code());
}

// Returns true only when a game actually starts on the code's board. An invalid code returns
// false.
bool frmMain::PlayBoardCodeText(const QString &code) {
  const std::optional<BoardCode::Board> board = m_session->PlayBoardCode(cp1252::fromQString(code));
  if (!board)
    return false;
  // The running game ends first, before its dictionary can change.
  if (m_session->Status().gameinprogress) {
    if (!ConfirmCancelCurrentGame()) {
      m_session->DropNextBoard();
      return false;
    }
    CancelCurrentGame();
  }
  // The code's language decides the dictionary, so everybody playing it
  // finds the same words.
  if (BoardLanguage::OfDictionary(m_options->Dictionary.toStdString()) != board->language ||
      !m_session->Dictionary().HasWords()) {
    const QString name = QString::fromStdString(BoardLanguage::DictionaryOf(board->language));
    // When no dictionary file exists for that language, the queued board is dropped and a warning
    // names the dictionary.
    if (clsGameOptions::DictionaryFilePath(name, m_setup.programFolder).isEmpty()) {
      m_session->DropNextBoard();
      ShowNonModalWarning(QStringLiteral("BoardCodeProblem"),
                          LoadLangString(248, {{QStringLiteral("|1"), name}}));
      return false;
    }
    m_options->Dictionary = name;
    LoadDictionary();
  }
  // DoNewGame can still be refused, so success is read back from the session.
  DoNewGame();
  return m_session->Status().gameinprogress;
}

void frmMain::BoardCodeRejected(BoardCode::Error error) {
  ShowNonModalWarning(QStringLiteral("BoardCodeProblem"),
                      LoadLangString(BoardCode::ErrorTextId(error)));
}

// The history file lives in the user's data folder, under lettrix.
QString frmMain::HistoryPath() {
  return ProgramFolders::dataHome() + QStringLiteral("/lettrix/history.tsv");
}

// Builds the record from the finish time as a UTC ISO string, the dictionary's file name and the
// board code. When the session returns no record, nothing is written.
void frmMain::RecordFinishedGame() {
  GameSession::RecordFacts facts;
  facts.date = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
  facts.dictionary = QFileInfo(m_options->Dictionary).fileName().toStdString();
  facts.code = BoardCodeText().toStdString();
  const std::optional<GameHistory::GameRecord> record = m_session->FinishedGameRecord(facts);
  if (!record)
    return;

  const QString path = HistoryPath();
  // The folder is created first, so the append has somewhere to write.
  QDir().mkpath(QFileInfo(path).absolutePath());
  if (!GameHistory::Append(QFile::encodeName(path).toStdString(), *record)) {
    ShowNonModalWarning(QStringLiteral("HistoryProblem"),
                        LoadLangString(249, {{QStringLiteral("|1"), path}}));
    return;
  }
  // An open records window is refreshed to show the new game.
  if (m_records != nullptr && m_records->isVisible())
    m_records->ShowHistoryFile(QFile::encodeName(path).toStdString());
}

// The records window is made once. A played code hides it only when a game started. It is centred
// only when it was not already showing.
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
