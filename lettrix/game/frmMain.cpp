#include "game/frmMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHostInfo>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>
#include <QTreeWidget>

#include <chrono>
#include <cmath>
#include <utility>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "dictionary/clsDictionary.h"
#include "game/GameClock.h"
#include "game/MainCommands.h"
#include "game/PictureBox.h"
#include "game/Pictures.h"
#include "game/ScreenLayout.h"
#include "locale/LangStrings.h"
#include "locale/SoundEvents.h"
#include "locale/frmAbout.h"
#include "net/clsMsgProcessor.h"
#include "options/clsGameOptions.h"
#include "options/frmOptions.h"
#include "scoring/WordlistTreeView.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsPlayerListView.h"
#include "scoring/clsWordlist.h"
#include "tracing/clsLetterLinks.h"
#include "tracing/frmSolverResult.h"

bool frmMain::Exiting = false;

namespace {

using LettrixLang::LoadLangString;

// The client area: the window background stretched over it.
class BackgroundCanvas final : public QWidget {
public:
  explicit BackgroundCanvas(QWidget *parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
  }

protected:
  void paintEvent(QPaintEvent *) override {
    if (m_picture.size() != size())
      m_picture = Pictures::Background(size());
    QPainter(this).drawPixmap(0, 0, m_picture);
  }

private:
  QPixmap m_picture;
};

QFont namedFont(const char *family, double points, bool bold) {
  QFont font;
  // Ask for the design's face and let fontconfig substitute a similar one.
  font.setFamilies({QString::fromLatin1(family), QStringLiteral("DejaVu Sans")});
  font.setPointSizeF(points);
  font.setBold(bold);
  return font;
}

std::int64_t steadyMilliseconds() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// Design positions and sizes of the board side, in twips.
constexpr double kTileLeft = 240, kTileTop = 840, kTileStep = 960, kTileWidth = 875,
                 kTileHeight = 825;
constexpr double kPlaccardLeft = 5160;
constexpr double kLedTwips = 255;

} // namespace

frmMain::frmMain(QWidget *parent) : frmMain(Setup{}, parent) {}

frmMain::frmMain(Setup setup, QWidget *parent) : QMainWindow(parent), m_setup(std::move(setup)) {
  if (!m_setup.clock)
    m_setup.clock = steadyMilliseconds;
  if (m_setup.programFolder.isEmpty())
    m_setup.programFolder = ProgramFolders::programFolder();
  setWindowIcon(Pictures::ProgramIcon());

  m_canvas = new BackgroundCanvas(this);
  m_canvas->setMinimumSize(640, 440);
  setCentralWidget(m_canvas);
  CreateControls();
  CreateMenus();
  CreateRecordsControls();

  // Loading, in the order the game has always followed.
  mnuSolver->setEnabled(false);
  m_board = std::make_unique<clsBoard>();
  SettingsStore store = m_setup.settingsPath.isEmpty()
                            ? SettingsStore(QStringLiteral("Lettrix"))
                            : SettingsStore::atPath(m_setup.settingsPath);
  m_options = std::make_unique<clsGameOptions>(
      std::move(store), clsGameOptions::Context{LettrixLang::LangOffset(), m_setup.programFolder},
      m_setup.secrets);
  m_options->SetSoundPlayer(m_setup.soundPlayer ? m_setup.soundPlayer
                                                : LettrixSound::DesktopSoundPlayer());
  m_readyButton.PicUnpressed = picReadyGo[0];
  m_readyButton.PicPressed = picReadyGo[1];
  m_readyButton.Motif = &m_motif;

  PicWinner[0]->hide();
  PicWinner[1]->hide();
  SetGameInProgress(false);
  EnableNetworkMenus(true);
  CreateColumns();
  SetUpGameObjects();
  CreateNetworkObjects();
  CreateComputerMenu();

  if (m_options->NickName.isEmpty())
    m_options->NickName = QHostInfo::localHostName();
  lblPlayerName[0]->setText(m_options->NickName);

  m_board->Init(cp1252::fromQString(m_options->CubeCustomLayout), m_options->CubeLayoutLanguage);
  DrawBoard();
  lblStatus->clear();

  for (int i = 0; i < 4; ++i) {
    const QSize led = ImgPlayer[static_cast<std::size_t>(i)]->size();
    ImgPlayer[static_cast<std::size_t>(i)]->setPixmap(Pictures::Led(i + 1, led));
  }
  resize(760, 500 + menuBar()->sizeHint().height());
  ArrangeScreen();

  if (m_setup.splash != nullptr) {
    m_setup.splash->close();
    m_setup.splash = nullptr;
  }
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  LocalizeMainForm();
}

frmMain::~frmMain() {
  if (!m_unloaded)
    Unload();
}

std::int64_t frmMain::Now() const {
  return m_setup.clock();
}

QRect frmMain::TwipsRect(double left, double top, double width, double height) const {
  const double tpx = TwipsPerPixelX(this), tpy = TwipsPerPixelY(this);
  return QRect(static_cast<int>(std::lround(left / tpx)), static_cast<int>(std::lround(top / tpy)),
               std::max(1, static_cast<int>(std::lround(width / tpx))),
               std::max(1, static_cast<int>(std::lround(height / tpy))));
}

void frmMain::CreateControls() {
  imgPlaccard = new PictureBox(m_canvas);
  imgPlaccard->setPicture(&Pictures::Placcard);
  imgPlaccard->lower();

  const QFont tileFont = namedFont(m_motif.LeftTiles.FontFace.c_str(), 26.25, true);
  for (int i = 0; i < 25; ++i) {
    auto *tile = new PictureBox(m_canvas);
    tile->setObjectName(QStringLiteral("LetterTile%1").arg(i));
    tile->setFont(tileFont);
    tile->setPicture(&Pictures::TileFace);
    LetterTile[static_cast<std::size_t>(i)] = tile;
  }
  for (int i = 0; i < 12; ++i) {
    auto *slot = new PictureBox(m_canvas);
    slot->setFont(namedFont("Arial Black", 9.75, true));
    slot->setPicture(&Pictures::StripFace);
    slot->hide();
    PicSelLetter[static_cast<std::size_t>(i)] = slot;
  }

  lblStatus = new QLabel(m_canvas);
  lblStatus->setObjectName(QStringLiteral("lblStatus"));
  lblStatus->setFont(namedFont("Arial", 15, true));
  lblStatus->setAlignment(Qt::AlignCenter);
  lblStatus->setTextFormat(Qt::PlainText);
  lblStatus->setWordWrap(true);
  lblStatus->setStyleSheet(QStringLiteral("color: white; background: transparent;"));

  picTimer = new PictureBox(m_canvas);
  picTimer->setFont(namedFont("Arial", 15, true));
  picTimer->setPicture(&Pictures::CaptionBox);
  PicScore = new PictureBox(m_canvas);
  PicScore->setFont(namedFont("Arial", 15, true));
  PicScore->setPicture(&Pictures::CaptionBox);

  for (int i = 0; i < 2; ++i) {
    auto *face = new PictureBox(m_canvas);
    face->setFont(namedFont("Arial", 11.25, true));
    face->setPicture([pressed = i == 1](QSize size) { return Pictures::ReadyFace(size, pressed); });
    face->hide();
    connect(face, &PictureBox::mouseDown, this, [this] { m_readyButton.MouseDown(); });
    connect(face, &PictureBox::mouseUp, this, [this] { m_readyButton.MouseUp(); });
    picReadyGo[static_cast<std::size_t>(i)] = face;
  }
  for (int i = 0; i < 2; ++i) {
    auto *banner = new PictureBox(m_canvas);
    banner->setFont(namedFont("Arial", 21.75, true));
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
    name->setFont(namedFont("MS Sans Serif", 8.25, true));
    name->setAlignment(Qt::AlignCenter);
    name->setTextFormat(Qt::PlainText);
    name->setFrameShape(QFrame::Box);
    name->setAutoFillBackground(true);
    lblPlayerName[static_cast<std::size_t>(i)] = name;

    auto *led = new QLabel(m_canvas);
    ImgPlayer[static_cast<std::size_t>(i)] = led;
  }
  lvPlayers = new QTreeWidget(m_canvas);
  lvPlayers->setObjectName(QStringLiteral("lvPlayers"));
  lvPlayers->setRootIsDecorated(false);
  lstScoreList = new QListWidget(m_canvas);
  lstScoreList->setSortingEnabled(true);
  lstScoreList->hide();

  TmrTimerRedraw = new QTimer(this);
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
  mnuMotif = mnuPreferences->addAction(QStringLiteral("Motif"));
  mnuMotif->setVisible(false);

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
}

void frmMain::CreateColumns() {
  for (QTreeWidget *list : lvWords) {
    const int width = list->viewport()->width() > 0 ? list->width() : 137;
    list->setColumnCount(2);
    list->header()->setStretchLastSection(true);
    list->setColumnWidth(0, static_cast<int>(width * 0.7));
    list->setColumnWidth(1, static_cast<int>(width * 0.37));
  }
  static constexpr double playerWidths[] = {0.05, 0.3, 0.177, 0.2, 0.177, 0.2, 0.19,
                                            0.22, 0.1, 0.1,   0.1, 0.1,   0.1};
  lvPlayers->setColumnCount(static_cast<int>(std::size(playerWidths)));
  lvPlayers->header()->setStretchLastSection(false);
  const int width = lvPlayers->width();
  for (int c = 0; c < lvPlayers->columnCount(); ++c)
    lvPlayers->setColumnWidth(c, static_cast<int>(width * playerWidths[c]));
  QStringList fixedHeaders(lvPlayers->columnCount());
  fixedHeaders[8] = QStringLiteral("11");
  fixedHeaders[9] = QStringLiteral("5");
  fixedHeaders[10] = QStringLiteral("3");
  fixedHeaders[11] = QStringLiteral("2");
  fixedHeaders[12] = QStringLiteral("1");
  lvPlayers->setHeaderLabels(fixedHeaders);
}

void frmMain::LocalizeMainForm() {
  setWindowTitle(LoadLangString(2));
  for (QTreeWidget *list : lvWords)
    list->setHeaderLabels({LoadLangString(100), LoadLangString(101)});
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

  UpdateDurationLabel();
  // The own word list's score arrives with the word lists; until then the
  // score box keeps what it last showed.
  ShowScore(m_shownScore);
  m_readyButton.SetCaption(LoadLangString(126));
  LocalizeRecordsMenus();
  LocalizeComputerMenu();
}

void frmMain::SetGameInProgress(bool inProgress) {
  m_readyButton.SetEnabled(!inProgress);
  mnuNew->setEnabled(!inProgress);
  mnuClear->setEnabled(!inProgress && m_status.InternetGame && m_status.IsServer);
  mnuCancel->setEnabled(inProgress && !(m_status.InternetGame && !m_status.IsServer));
  m_status.gameinprogress = inProgress;
}

void frmMain::EnableNetworkMenus(bool notConnected) {
  mnuDisconnect->setEnabled(!notConnected);
  mnuJoin->setEnabled(notConnected);
  mnuStartAsHost->setEnabled(notConnected);
  if (mnuComputer != nullptr)
    mnuComputer->setEnabled(notConnected);
  mnuMinichat->setEnabled(!notConnected);
  m_readyButton.SetVisible(!notConnected);
}

bool frmMain::ConfirmCancelCurrentGame() {
  if (m_status.InternetGame || !m_status.gameinprogress)
    return true;
  const auto answer = QMessageBox::question(
      this, LoadLangString(2), LoadLangString(139),
      QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
  return answer == QMessageBox::Yes;
}

void frmMain::DoNewGame() {
  const std::optional<std::string> chosenBoard = std::exchange(m_nextBoard, std::nullopt);
  if (!ConfirmCancelCurrentGame())
    return;
  // After a finished tournament the next game starts a new one.
  if (!PicWinner[1]->isHidden())
    m_playerList->ClearScore();
  PicWinner[0]->hide();
  PicWinner[1]->hide();
  m_options->PlaySound(3);
  mnuSolver->setEnabled(false);
  if (m_solverResult != nullptr)
    m_solverResult->hide();
  if (m_status.InternetGame) {
    if (!NetworkNewGameSteps())
      return;
  } else if (chosenBoard) {
    m_board->CreateBoard(*chosenBoard);
  } else {
    m_board->Generate();
    ComputerNewGameSteps();
  }
  StartGame();
}

void frmMain::StartGame() {
  ClearWordPath();
  lblStatus->setText(LoadLangString(140));
  ArrangeScreen();
  m_status.TicksAtStart = Now();
  SetGameInProgress(true);
  m_status.CurrentWord.clear();
  UpdateDurationLabel();
  ShowScore(0);
  setFocus();
  activateWindow();
  // Nobody joins once a game has started.
  if (m_status.InternetGame && m_status.IsServer && m_msgProcessor)
    m_msgProcessor->StopListening();
  for (std::size_t i = 0; i < WordLists.size(); ++i) {
    if (WordLists[i] && (i == 0 || m_status.InternetGame || m_computerGame)) {
      WordLists[i]->Clear();
      MainCommands::SortOff(lvWords[i]);
    }
  }
  lblStatus->setText(LoadLangString(140));
  TmrTimerRedraw->start();
  DrawBoard();
}

void frmMain::TimerRedrawTick() {
  const std::int64_t remaining =
      GameClock::RemainingSeconds(m_options->Duration, Now(), m_status.TicksAtStart);
  if (m_computerGame)
    DeliverComputerWords(Now() - m_status.TicksAtStart);
  if (remaining >= 0) {
    ShowTimeLeft(remaining);
    return;
  }
  ShowTimeLeft(0);
  TmrTimerRedraw->stop();
  if (!m_status.CurrentWord.empty())
    CommitWord();
  SetGameInProgress(false);
  m_options->PlaySound(4);
  lblStatus->setText(LoadLangString(135));
  if (m_status.InternetGame) {
    NetworkGameOverSteps();
    return;
  }
  if (m_computerGame) {
    ComputerGameOverSteps();
    return;
  }
  if (m_options->ShowSolver)
    RunSolverNow();
  mnuSolver->setEnabled(true);
  RecordFinishedGame();
}

void frmMain::CancelCurrentGame() {
  lblStatus->setText(LoadLangString(141));
  TmrTimerRedraw->stop();
  SetGameInProgress(false);
  if (m_status.InternetGame)
    NetworkCancelSteps();
  else if (m_computerGame)
    m_resultsPending = false;
}

void frmMain::UpdateDurationLabel() {
  ShowTimeLeft(static_cast<std::int64_t>(m_options ? m_options->Duration : 2) * 60);
}

void frmMain::ShowTimeLeft(std::int64_t seconds) {
  PrintShadowed(LoadLangString(109) + LettrixLang::LineBreak() +
                    QString::fromStdString(GameClock::FormatTimeLeft(seconds)),
                picTimer);
}

void frmMain::ShowScore(std::int32_t score) {
  m_shownScore = score;
  PrintShadowed(LoadLangString(108) + LettrixLang::LineBreak() +
                    QString::fromStdString(GameClock::FormatScore(score)),
                PicScore);
}

void frmMain::ShowSelectedLetter(int slot, const QString &letter) {
  if (slot < 0 || slot >= 12)
    return;
  PrintShadowed(letter, PicSelLetter[static_cast<std::size_t>(slot)]);
}

void frmMain::DrawBoard() {
  const QColor bevel = ColorFromRgbNumber(m_motif.LeftTiles.BevelRGB);
  const QColor normal = ColorFromRgbNumber(m_motif.LeftTiles.FontRGB);
  const QColor greyed = ColorFromRgbNumber(m_motif.LeftTiles.GrayedRGB);
  for (int t = 0; t < 25; ++t) {
    const auto column = static_cast<std::int16_t>(t % 5), row = static_cast<std::int16_t>(t / 5);
    PictureBox *tile = LetterTile[static_cast<std::size_t>(t)];
    if (!m_board->TileVisible(column, row)) {
      m_board->SetTileVisiblePrev(column, row, false);
      tile->hide();
      continue;
    }
    const std::string value = m_board->TileValue(column, row);
    const bool isGreyed = m_board->TileGreyed(column, row);
    const bool underlined = m_board->TileUnderlined(column, row);
    const bool wasVisible = m_board->TileVisiblePrev(column, row);
    const bool wasUnderlined = m_board->TileUnderlinedPrev(column, row);
    const bool valueChanged = value != m_board->TileValuePrev(column, row);
    if (!valueChanged && wasVisible && underlined == wasUnderlined &&
        isGreyed == m_board->TileGreyedPrev(column, row))
      continue;
    m_board->SetTileGreyedPrev(column, row, isGreyed);

    // A QU tile shows Q with a lower-case u tucked in close to it.
    const bool isQ = !value.empty() && value[0] == 'Q';
    const QString letter = value.empty() ? QString() : cp1252::toQString(value.substr(0, 1));
    QFont font = tile->font();
    const QFontMetrics metrics(font);
    int letterWidth = metrics.horizontalAdvance(letter);
    if (isQ)
      letterWidth += metrics.horizontalAdvance(QLatin1Char('u')) - 2;
    const int x = (tile->width() - letterWidth) / 2;
    const int baseline = (tile->height() + metrics.capHeight()) / 2;

    auto drawLetter = [&](QPainter &painter, int left, int base) {
      painter.drawText(left, base, letter);
      if (isQ)
        painter.drawText(left + metrics.horizontalAdvance(letter) - 3, base, QStringLiteral("u"));
    };
    auto &paints = m_tilePaints[static_cast<std::size_t>(t)];
    if (valueChanged || (wasUnderlined && !underlined)) {
      tile->RepaintPicture();
      ++paints.faces;
      m_board->SetTileValuePrev(column, row, value);
      QPainter painter(&tile->Canvas());
      painter.setRenderHint(QPainter::TextAntialiasing);
      painter.setFont(font);
      painter.setPen(bevel);
      drawLetter(painter, x, baseline + 1);
    }
    m_board->SetTileUnderlinedPrev(column, row, underlined);
    {
      QPainter painter(&tile->Canvas());
      painter.setRenderHint(QPainter::TextAntialiasing);
      font.setUnderline(underlined);
      painter.setFont(font);
      painter.setPen(isGreyed ? greyed : normal);
      drawLetter(painter, x - 1, baseline);
    }
    ++paints.letters;
    tile->Painted();
    if (!wasVisible) {
      tile->show();
      m_board->SetTileVisiblePrev(column, row, true);
    }
  }
  if (m_status.CurrentWord.empty()) {
    for (PictureBox *slot : PicSelLetter)
      slot->hide();
  }
}

frmMain::TilePaints frmMain::TilePaintCount(int tile) const {
  if (tile < 0 || tile >= 25)
    return {};
  return m_tilePaints[static_cast<std::size_t>(tile)];
}

void frmMain::ResetTilePaintCounts() {
  m_tilePaints.fill(TilePaints{});
}

void frmMain::SetPlayerCount(int players) {
  m_playerCount = std::clamp(players, 1, 4);
  ArrangeScreen();
}

void frmMain::resizeEvent(QResizeEvent *event) {
  QMainWindow::resizeEvent(event);
  if (isMinimized() || imgPlaccard == nullptr)
    return;
  const QSize client = m_canvas->size();
  if (client.width() < 640 || client.height() < 440) {
    // The client area never gets smaller than the board side needs.
    resize(width() + std::max(0, 640 - client.width()),
           height() + std::max(0, 440 - client.height()));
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

void frmMain::ArrangeScreen() {
  if (imgPlaccard == nullptr)
    return;
  const double tpx = TwipsPerPixelX(this), tpy = TwipsPerPixelY(this);
  const double clientW = m_canvas->width() * tpx, clientH = m_canvas->height() * tpy;
  const QRect plac = imgPlaccard->geometry();
  const double placLeft = plac.left() * tpx, placWidth = plac.width() * tpx;
  const double ledW = kLedTwips, ledH = kLedTwips, labelH = ledH;

  const double playersH = m_playersHeightTwips;
  const double f = ((clientH - playersH) / tpy) / (440 - playersH / tpy);
  const double left0 = clientW * 6 / 640 + placLeft;
  const double labelTop01 = f * 240;
  const double listTop01 = labelTop01 + labelH + 2 * tpy;
  const double listW = (placWidth - 3 * tpx) * 0.5 - (left0 - placLeft);
  const double labelW = listW - ledW;
  const double left1 = listW + left0 + 3 * tpx;
  const double lefts[4] = {left0, left1, left0, left1};

  double listH = 0, labelTop23 = 0, listTop23 = 0, playersTop = 0;
  const bool fourUp = m_playerCount >= 3;
  if (fourUp) {
    m_playersHeightTwips = 1200;
    listH = (clientH - 1900 - 2 * labelTop01) * 0.5;
    labelTop23 = listTop01 + listH + 2 * tpy;
    listTop23 = labelTop23 + labelH + 2 * tpy;
    playersTop = listTop23 + listH + 2 * tpy;
  } else {
    m_playersHeightTwips = 800;
    listH = clientH - m_playersHeightTwips - labelH - 2 * labelTop01;
    playersTop = listTop01 + listH + 2 * tpy;
  }

  for (std::size_t i = 0; i < 4; ++i) {
    const double labelTop = i < 2 ? labelTop01 : labelTop23;
    const double listTop = i < 2 ? listTop01 : listTop23;
    lvWords[i]->setGeometry(TwipsRect(lefts[i], listTop, listW, listH));
    lblPlayerName[i]->setGeometry(TwipsRect(lefts[i % 2] + ledW, labelTop, labelW, labelH));
    const QRect led = TwipsRect(lefts[i], labelTop, ledW, ledH);
    ImgPlayer[i]->setGeometry(led.x(), led.y(), led.width() - 1, led.height() - 1);
    const bool shown = i < 2 || fourUp;
    lvWords[i]->setVisible(shown);
    lblPlayerName[i]->setVisible(shown);
    ImgPlayer[i]->setVisible(shown);
  }
  lvPlayers->setGeometry(TwipsRect(left0, playersTop, 2 * listW + 3 * tpx, m_playersHeightTwips));
}

void frmMain::ShowAbout() {
  frmAbout about(this);
  about.exec();
}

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

void frmMain::ShowOptions() {
  const std::int16_t duration = m_options->Duration;
  const std::int32_t langOffset = LettrixLang::LangOffset();
  frmOptions::Setup setup;
  setup.programFolder = m_setup.programFolder;
  setup.playSound = m_setup.soundPlayer;
  frmOptions dialog(*m_options, m_dictionary.get(), m_board.get(), std::move(setup), this);
  // The settings that travel with a game stay as they are while it runs.
  dialog.SetGameInProgress(m_status.gameinprogress);
  m_optionsDialog = &dialog;
  dialog.exec();
  m_optionsDialog = nullptr;

  if (LettrixLang::LangOffset() != langOffset)
    LocalizeMainForm();
  if (dialog.ShowChatOnUnload)
    ShowChat();
  if (m_options->NickName != lblPlayerName[0]->text() && m_status.InternetGame && m_msgProcessor) {
    m_msgProcessor->ChangePlayerName(cp1252::fromQString(m_options->NickName));
    m_playerList->ChangeName(1, cp1252::fromQString(m_options->NickName));
  } else if (m_options->NickName != lblPlayerName[0]->text() && m_computerGame) {
    m_playerList->ChangeName(1, cp1252::fromQString(m_options->NickName));
  }
  lblPlayerName[0]->setText(m_options->NickName);
  if (m_playerList)
    m_playerList->ShowExtendedStatistics(m_options->ExtStatistics);
  if (m_options->Duration != duration)
    UpdateDurationLabel();
}
