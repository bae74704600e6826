#pragma once

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMouseEvent>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <string_view>
#include <vector>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "options/clsGameOptions.h"
#include "tstsupport_GameWindow.h"
#include "ui/PictureBox.h"

// The fixed board of the solo-game tests, in tile order (Q is the QU tile):
//   S A T G X
//   M O A N E
//   Q I D R Y
//   B C L F H
//   J K V W P
// With data/solo.lex it holds GNAT, MOAT, QUID and TANG and nothing else.
inline constexpr std::string_view kSoloBoard = "SATGXMOANEQIDRYBCLFHJKVWP";

// A shown main window with the test dictionary as its English.lex, sounds
// recorded by name, and the clock in the test's hands.
struct SoloGame {
  // Where the test dictionary is put as English.lex.
  enum class Dictionary { ProgramFolder, UserData, None };

  explicit SoloGame(Dictionary where = Dictionary::ProgramFolder) {
    const QString bin = fixture.home.path() + QStringLiteral("/bin");
    const QString userData = fixture.home.path() + QStringLiteral("/data/lettrix");
    QDir().mkpath(bin);
    QDir().mkpath(userData);
    const bool withDictionary = where != Dictionary::None;
    if (withDictionary)
      QFile::copy(QStringLiteral(TEST_DATA_DIR "/solo.lex"),
                  (where == Dictionary::ProgramFolder ? bin : userData) +
                      QStringLiteral("/English.lex"));
    qputenv("XDG_STATE_HOME", (fixture.home.path() + QStringLiteral("/state")).toUtf8());
    window = fixture.Open();
    auto &options = window->Options();
    options.SetSound(5, QStringLiteral("too-short"));
    options.SetSound(6, QStringLiteral("already-in-list"));
    options.SetSound(7, QStringLiteral("not-a-word"));
    options.SetSoundPlayer([this](const QString &name) { sounds.push_back(name); });
    window->show();
    exposed = QTest::qWaitForWindowExposed(window.get());
    if (withDictionary)
      loaded = QTest::qWaitFor([this] { return window->Session().Dictionary().HasWords(); });
  }

  void Start() {
    window->DoNewGame();
    window->Session().Board().CreateBoard(kSoloBoard);
    window->DrawBoard();
    sounds.clear();
  }
  void Type(const QString &letters) { QTest::keyClicks(window.get(), letters); }
  void Enter() { QTest::keyClick(window.get(), Qt::Key_Return); }
  void EndClock() {
    now() += static_cast<std::int64_t>(window->Options().Duration) * 60000 + 1000;
    window->TimerRedrawTick();
  }
  std::int64_t &now() { return fixture.now; }

  QWidget *Board() const { return window->centralWidget(); }
  QPoint Centre(int tile) const {
    return MainControl<PictureBox>(*window, "LetterTile", static_cast<std::size_t>(tile))
        ->geometry()
        .center();
  }
  void Mouse(QEvent::Type type, QPoint point, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, point, Board()->mapToGlobal(point), button, held, Qt::NoModifier);
    QApplication::sendEvent(Board(), &event);
  }
  void Press(int tile) {
    Mouse(QEvent::MouseButtonPress, Centre(tile), Qt::LeftButton, Qt::LeftButton);
  }
  void DragTo(int tile) { Mouse(QEvent::MouseMove, Centre(tile), Qt::NoButton, Qt::LeftButton); }
  void Release(QPoint point) {
    Mouse(QEvent::MouseButtonRelease, point, Qt::LeftButton, Qt::NoButton);
  }

  bool Visible(int t) const { return window->Session().Board().TileAt(t).Visible; }
  bool Greyed(int t) const { return window->Session().Board().TileAt(t).Greyed; }
  bool Underlined(int t) const { return window->Session().Board().TileAt(t).Underlined; }
  std::string Word() const { return window->Session().Status().CurrentWord; }
  QString StatusLine() const { return MainControl<QLabel>(*window, "lblStatus")->text(); }
  QStringList OwnWords() const {
    QStringList words;
    for (int i = 0; i < MainControl<QTreeWidget>(*window, "lvWords", 0)->topLevelItemCount(); ++i)
      words << MainControl<QTreeWidget>(*window, "lvWords", 0)->topLevelItem(i)->text(0);
    return words;
  }

  GameWindowFixture fixture;
  std::unique_ptr<frmMain> window;
  std::vector<QString> sounds;
  bool exposed = false;
  bool loaded = false;
};
