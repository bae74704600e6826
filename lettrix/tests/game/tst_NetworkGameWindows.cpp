#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "board/clsBoard.h"
#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/clsDictionary.h"
#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "net/WireProtocol.h"
#include "net/clsMsgProcessor.h"
#include "net/frmChat.h"
#include "options/SecretStore.h"
#include "options/clsGameOptions.h"
#include "scoring/clsPlayerList.h"
#include "scoring/clsWordlist.h"
#include "tstsupport_GameWindow.h"
#include "ui/PictureBox.h"

// Whole network games between real game windows in one process, over real
// sockets on 127.0.0.1. Each window has its own settings; all share a clock
// the test moves by hand, so nothing waits for the game time.
class tst_NetworkGameWindows final : public QObject {
  Q_OBJECT

  // A board with a path for every word of the test dictionary the games
  // below play.
  static constexpr const char *kWordsBoard = "OTCAAAGMISAPESASROLLORBIS";

  using Words = std::map<QString, std::vector<std::string>>;

  struct Program {
    QString Name;
    std::unique_ptr<frmMain> Window;
  };
  using Group = std::vector<Program>;

  QString SettingsPath(const QString &name) const {
    return m_home.path() + QStringLiteral("/") + QString::number(qHash(name)) +
           QStringLiteral(".conf");
  }

  std::unique_ptr<frmMain> Open(const QString &name) {
    frmMain::Setup setup;
    setup.settingsPath = SettingsPath(name);
    setup.secrets = &m_keyring;
    setup.clock = [this] { return m_now; };
    setup.programFolder = m_home.path() + QStringLiteral("/bin");
    auto window = std::make_unique<frmMain>(setup);
    window->Options().NickName = name;
    MainControl<QLabel>(*window, "lblPlayerName", 0)->setText(name);
    window->Options().ShowSolver = false;
    window->Options().SoundActive = false;
    window->Options().Duration = 1;
    if (window->Session().Dictionary().LoadDictionary(m_lexPath.toStdString()) != 0)
      qWarning("dictionary not loaded");
    return window;
  }

  // A host and its clients, every handshake done.
  Group Connect(const QStringList &names) {
    Group group;
    group.push_back({names[0], Open(names[0])});
    frmMain &host = *group[0].Window;
    host.Options().ServerPort = 0; // any free port
    // Every word the tests play lies along a path of the host's boards, which
    // checks them as it does any other player's words.
    std::string layout;
    for (const char letter : std::string_view(kWordsBoard))
      layout.append(clsBoard::kFaces, letter);
    host.Session().Board().SetCustomLayout(layout);
    host.Session().Board().SetRandomSource([] { return 0.0; });
    host.StartAsHost();
    if (!host.Connection().Processor() || !host.Connection().Processor()->IsListening())
      return {};
    const int port = host.Connection().Processor()->ListeningPort();
    for (int i = 1; i < names.size(); ++i) {
      group.push_back({names[i], Open(names[i])});
      frmMain &client = *group.back().Window;
      client.Options().ServerPort = port;
      client.Join(QStringLiteral("127.0.0.1"));
      if (!client.Session().Status().InternetGame)
        return {};
      // Joins one after the other, so the numbers are known in advance.
      if (!QTest::qWaitFor([&] { return host.Session().PlayerList().NumberOfPlayers() == i + 1; },
                           10000))
        return {};
    }
    const bool all = QTest::qWaitFor(
        [&] {
          for (const Program &p : group)
            if (p.Window->Session().PlayerList().NumberOfPlayers() != names.size())
              return false;
          return true;
        },
        10000);
    return all ? std::move(group) : Group{};
  }

  // The number a program gives the named player; 0 when unknown. The label
  // and the player list must agree.
  static int NumberOf(frmMain &window, const QString &name) {
    for (int k = 1; k <= window.Session().PlayerList().NumberOfPlayers(); ++k) {
      if (window.Session().PlayerList().GetPlayer(k) == cp1252::fromQString(name)) {
        if (MainControl<QLabel>(window, "lblPlayerName", static_cast<std::size_t>(k - 1))->text() !=
            name)
          return -1;
        return k;
      }
    }
    return 0;
  }

  // Everybody presses Ready (the host last), the host starts the game, each
  // program enters its words through the normal commit, every clock runs
  // out, and the results are shown everywhere.
  bool PlayGame(Group &group, const Words &words) {
    for (std::size_t i = group.size(); i-- > 0;)
      group[i].Window->ReadyPressed();
    if (!QTest::qWaitFor(
            [&] {
              for (const Program &p : group)
                if (!p.Window->Session().Status().gameinprogress)
                  return false;
              return true;
            },
            10000))
      return false;
    for (Program &p : group) {
      const auto found = words.find(p.Name);
      if (found == words.end())
        continue;
      for (const std::string &word : found->second) {
        p.Window->Session().Status().CurrentWord = word;
        p.Window->CommitWord();
      }
    }
    // Every word has reached every program before the clocks run out.
    if (!QTest::qWaitFor(
            [&] {
              for (Program &p : group) {
                for (const auto &[name, list] : words) {
                  const int k = NumberOf(*p.Window, name);
                  if (k <= 0 || p.Window->Session().List(k - 1)->GetWordCount() !=
                                    static_cast<std::int32_t>(list.size()))
                    return false;
                }
              }
              return true;
            },
            10000))
      return false;
    m_now += 10 * 60000;
    for (Program &p : group)
      p.Window->TimerRedrawTick();
    return QTest::qWaitFor(
        [&] {
          for (const Program &p : group)
            if (!MainControl<QAction>(*p.Window, "mnuSolver")->isEnabled())
              return false;
          return true;
        },
        10000);
  }

  // The other end of a connection, played frame by frame by the test.
  struct ScriptedPeer {
    QTcpSocket *Socket = nullptr;
    std::string Buffer;
    std::vector<std::string> Bodies;

    void Send(const std::string &body, int origin = 2) {
      const std::optional<std::string> frame = wire::BuildFrame(body, origin);
      Socket->write(frame->data(), static_cast<qint64>(frame->size()));
      Socket->flush();
    }
    bool Received(wire::MsgCommand command) {
      const QByteArray data = Socket->readAll();
      Buffer.append(data.constData(), static_cast<std::size_t>(data.size()));
      wire::FrameParseResult parsed = wire::ParseFrames(Buffer);
      Buffer.erase(0, parsed.Consumed);
      for (const wire::Frame &frame : parsed.Frames)
        Bodies.push_back(frame.Body);
      for (const std::string &body : Bodies)
        if (wire::CommandOf(body) == command)
          return true;
      return false;
    }
    bool WaitFor(wire::MsgCommand command) {
      return QTest::qWaitFor([&] { return Received(command); }, 10000);
    }
  };

  static std::string PlayableGame() {
    wire::NewGameSettings game;
    game.Duration = 1;
    game.TournamentScore = 200;
    game.Board = "CASAMESAPERROLIBROSILLAGA";
    return *wire::BuildNewGame(game);
  }

  // A host window and one scripted client that joined and is in its first
  // game.
  bool HostWithScriptedClient(std::unique_ptr<frmMain> &host, ScriptedPeer &peer) {
    host = Open(QStringLiteral("Real Host"));
    host->Options().ServerPort = 0;
    host->StartAsHost();
    if (!host->Connection().Processor() || !host->Connection().Processor()->IsListening())
      return false;
    peer.Socket = new QTcpSocket(host.get());
    peer.Socket->connectToHost(QHostAddress::LocalHost,
                               host->Connection().Processor()->ListeningPort());
    if (!peer.WaitFor(wire::MsgCommand::Greeting))
      return false;
    peer.Send(wire::BuildPlayer("Mallory"));
    if (!QTest::qWaitFor([&] { return host->Session().PlayerList().NumberOfPlayers() == 2; },
                         10000))
      return false;
    peer.Send(wire::BuildReady());
    if (!QTest::qWaitFor([&] { return host->Session().PlayerList().PlayerReady(2); }, 10000))
      return false;
    host->ReadyPressed();
    return host->Session().Status().gameinprogress && peer.WaitFor(wire::MsgCommand::NewGame);
  }

  static const clsPlayerList::Row &RowOf(frmMain &window, const QString &name) {
    return window.Session()
        .PlayerList()
        .Rows()[static_cast<std::size_t>(NumberOf(window, name) - 1)];
  }

private slots:
  // Closing a window marks the program as exiting; each test starts anew.
  void init() { frmMain::Exiting = false; }

  void initTestCase() {
    QVERIFY(m_home.isValid());
    qputenv("XDG_CONFIG_HOME", (m_home.path() + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_DATA_HOME", (m_home.path() + QStringLiteral("/data")).toUtf8());
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
    const auto lex = LexBuilder::BuildLex("arboles\ncamisa\ncasa\ncasas\ngato\nlibro\nlibros\n"
                                          "mesa\nmesas\nperro\nperros\nsilla\nsillas\n",
                                          LexBuilder::Language::Spanish, "test words");
    m_lexPath = m_home.path() + QStringLiteral("/words.lex");
    QFile file(m_lexPath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(lex.bytes.data(), static_cast<qint64>(lex.bytes.size()));
  }

  // Host and three clients, masked words off, only unique words scored:
  // after the game every program shows every player's words under the right
  // name, with the shared words marked by the finder's number as that
  // program knows it, and the unique scores in the player list.
  void fourPlayersSeeEveryWordUnderTheRightName() {
    Group group = Connect({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy"),
                           QStringLiteral("Dee")});
    QCOMPARE(group.size(), std::size_t{4});
    frmMain &host = *group[0].Window;
    host.Options().MaskedWords = false;
    host.Options().ScoreUniqueWords = true;
    host.Options().Duration = 3;
    // The clients play with the host's options, whatever their own.
    for (std::size_t i = 1; i < group.size(); ++i) {
      group[i].Window->Options().MaskedWords = true;
      group[i].Window->Options().Duration = 5;
    }
    // Four lists: the right side is laid out for four players everywhere.
    for (const Program &p : group) {
      QCOMPARE(p.Window->Session().PlayerCount(), 4);
      QVERIFY(!MainControl<QTreeWidget>(*p.Window, "lvWords", 3)->isHidden());
    }

    const Words words{
        {QStringLiteral("Ann"), {"CASA", "CASAS", "PERRO"}},
        {QStringLiteral("Bob"), {"CASA", "GATO", "MESAS", "CAMISA"}},
        {QStringLiteral("Cy"), {"CASA", "PERRO", "LIBROS"}},
        {QStringLiteral("Dee"), {"GATO", "ARBOLES", "MESA"}},
    };
    // Unique words only: Ann CASAS 2; Bob MESAS 2 + CAMISA 3; Cy LIBROS 3;
    // Dee ARBOLES 5 + MESA 1.
    const std::map<QString, std::int64_t> uniqueScores{{QStringLiteral("Ann"), 2},
                                                       {QStringLiteral("Bob"), 5},
                                                       {QStringLiteral("Cy"), 3},
                                                       {QStringLiteral("Dee"), 6}};
    QVERIFY(PlayGame(group, words));

    for (Program &p : group) {
      frmMain &w = *p.Window;
      QCOMPARE(w.Options().MaskedWords, false);
      QCOMPARE(w.Options().Duration, std::int16_t{3});
      QCOMPARE(NumberOf(w, p.Name), 1);
      for (const auto &[name, list] : words) {
        const int k = NumberOf(w, name);
        QVERIFY2(k >= 1, qPrintable(p.Name + QStringLiteral(" knows ") + name));
        const clsWordlist &shown = *w.Session().List(k - 1);
        QCOMPARE(shown.GetWordCount(), static_cast<std::int32_t>(list.size()));
        QCOMPARE(MainControl<QTreeWidget>(w, "lvWords", static_cast<std::size_t>(k - 1))
                     ->topLevelItemCount(),
                 static_cast<int>(list.size()));
        for (const clsWordlist::Row &row : shown.Rows()) {
          QCOMPARE(row.Text, row.Tag); // revealed
          QVERIFY(std::find(list.begin(), list.end(), row.Tag) != list.end());
          // The icon: none, the only other finder's number here, or neutral.
          std::vector<int> finders;
          for (const auto &[other, otherList] : words)
            if (other != name &&
                std::find(otherList.begin(), otherList.end(), row.Tag) != otherList.end())
              finders.push_back(NumberOf(w, other));
          const std::string expected = finders.empty()       ? ""
                                       : finders.size() == 1 ? "led" + std::to_string(finders[0])
                                                             : "led";
          QVERIFY2(row.Icon == expected,
                   qPrintable(p.Name + QStringLiteral(": ") + name + QStringLiteral(" ") +
                              QString::fromStdString(row.Tag + " " + row.Icon)));
        }
        const clsPlayerList::Row &result = RowOf(w, name);
        QCOMPARE(result.Score, uniqueScores.at(name));
        QCOMPARE(result.TotalScore, uniqueScores.at(name));
      }
    }
    // The own score box shows the own unique score.
    QCOMPARE(host.ShownScore(), 2);
    QCOMPARE(group[3].Window->ShownScore(), 6);
  }

  // Masked words on: the opponents' words arrive hidden, shared words are
  // marked as they come, and the words show in the same rows at the end.
  void maskedWordsAreMarkedAsTheyArrive() {
    Group group = Connect({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    QCOMPARE(group.size(), std::size_t{3});
    frmMain &host = *group[0].Window;
    host.Options().MaskedWords = true;
    host.Options().ScoreUniqueWords = true;
    for (const Program &p : group)
      QCOMPARE(p.Window->Session().PlayerCount(), 3);

    const Words words{
        {QStringLiteral("Ann"), {"CASA", "SILLAS"}},
        {QStringLiteral("Bob"), {"CASA", "PERROS"}},
        {QStringLiteral("Cy"), {"SILLAS", "MESA"}},
    };
    // Check the hidden state on the way: Ann's words at Bob's end.
    for (std::size_t i = group.size(); i-- > 0;)
      group[i].Window->ReadyPressed();
    QVERIFY(
        QTest::qWaitFor([&] { return group[2].Window->Session().Status().gameinprogress; }, 10000));
    QVERIFY(QTest::qWaitFor([&] {
      for (const Program &p : group)
        if (!p.Window->Session().Status().gameinprogress)
          return false;
      return true;
    }));
    for (Program &p : group)
      for (const std::string &word : words.at(p.Name)) {
        p.Window->Session().Status().CurrentWord = word;
        p.Window->CommitWord();
      }
    frmMain &bob = *group[1].Window;
    const int annAtBob = NumberOf(bob, QStringLiteral("Ann"));
    QVERIFY(QTest::qWaitFor([&] { return bob.Session().List(annAtBob - 1)->GetWordCount() == 2; }));
    for (const clsWordlist::Row &row : bob.Session().List(annAtBob - 1)->Rows())
      QCOMPARE(row.Text, std::string(clsWordlist::kMask));
    // Let everything arrive, then end the game everywhere.
    QVERIFY(QTest::qWaitFor([&] {
      for (Program &p : group)
        for (const auto &[name, list] : words) {
          const int k = NumberOf(*p.Window, name);
          if (p.Window->Session().List(k - 1)->GetWordCount() !=
              static_cast<std::int32_t>(list.size()))
            return false;
        }
      return true;
    }));
    m_now += 10 * 60000;
    for (Program &p : group)
      p.Window->TimerRedrawTick();
    QVERIFY(QTest::qWaitFor([&] {
      for (const Program &p : group)
        if (!MainControl<QAction>(*p.Window, "mnuSolver")->isEnabled())
          return false;
      return true;
    }));
    const std::map<QString, std::int64_t> uniqueScores{
        {QStringLiteral("Ann"), 0}, {QStringLiteral("Bob"), 3}, {QStringLiteral("Cy"), 1}};
    for (Program &p : group) {
      frmMain &w = *p.Window;
      for (const auto &[name, list] : words) {
        const int k = NumberOf(w, name);
        const auto &rows = w.Session().List(k - 1)->Rows();
        QCOMPARE(rows.size(), list.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
          QCOMPARE(rows[r].Tag, list[r]);
          QCOMPARE(rows[r].Text, list[r]);
        }
        QCOMPARE(RowOf(w, name).Score, uniqueScores.at(name));
      }
      // Ann's SILLAS carries Cy's number as this program knows Cy.
      const int ann = NumberOf(w, QStringLiteral("Ann"));
      QCOMPARE(w.Session().List(ann - 1)->Rows()[1].Icon,
               "led" + std::to_string(NumberOf(w, QStringLiteral("Cy"))));
    }
  }

  // A tournament to 5 points between two programs: exactly 5 does not end
  // it, a tie above it is extra time, a single leader above it wins, and the
  // next game starts a new tournament.
  void tournamentEndsWithOneWinner() {
    Group group = Connect({QStringLiteral("Ann"), QStringLiteral("Bob")});
    QCOMPARE(group.size(), std::size_t{2});
    frmMain &host = *group[0].Window;
    host.Options().MaskedWords = true;
    host.Options().ScoreUniqueWords = false;
    host.Options().TournamentMode = 1;
    host.Options().ScoreLimit = 5;
    const QString ann = QStringLiteral("Ann"), bob = QStringLiteral("Bob");
    auto banners = [&](bool winner, bool end) {
      for (const Program &p : group) {
        if (MainControl<PictureBox>(*p.Window, "PicWinner", 0)->isHidden() == winner ||
            MainControl<PictureBox>(*p.Window, "PicWinner", 1)->isHidden() == end)
          return false;
      }
      return true;
    };

    // Ann at exactly the limit.
    QVERIFY(PlayGame(group, {{ann, {"CASA", "CASAS", "PERRO"}}, {bob, {"GATO"}}}));
    QCOMPARE(RowOf(*group[1].Window, ann).TotalScore, std::int64_t{5});
    QCOMPARE(group[1].Window->Options().TournamentMode, 1);
    QCOMPARE(group[1].Window->Options().ScoreLimit, 5);
    QVERIFY(banners(false, false));

    // Both at 6: extra time, the scores stay.
    QVERIFY(PlayGame(group, {{ann, {"MESA"}}, {bob, {"ARBOLES"}}}));
    QCOMPARE(RowOf(host, bob).TotalScore, std::int64_t{6});
    QVERIFY(banners(true, false));

    // Ann alone at 7: she wins.
    QVERIFY(PlayGame(group, {{ann, {"GATO"}}, {bob, {}}}));
    QCOMPARE(RowOf(*group[1].Window, ann).TotalScore, std::int64_t{7});
    QVERIFY(banners(true, true));
    QCOMPARE(host.Session().PlayerList().GetTopPlayer(), std::vector<std::string>{"Ann"});

    // The next game starts a new tournament everywhere.
    QVERIFY(PlayGame(group, {{ann, {}}, {bob, {"SILLA"}}}));
    for (const Program &p : group) {
      QCOMPARE(RowOf(*p.Window, ann).TotalScore, std::int64_t{0});
      QCOMPARE(RowOf(*p.Window, bob).TotalScore, std::int64_t{2});
    }
    QVERIFY(banners(false, false));

    // Clear all Scores on the host clears them everywhere.
    host.ClearAllScores();
    QVERIFY(QTest::qWaitFor([&] { return RowOf(*group[1].Window, bob).TotalScore == 0; }, 10000));
  }

  // A player ready before a newcomer arrives says so again, so the newcomer
  // learns it, and is still counted once: the host waits for the newcomer.
  // Then the host cancels the game for everybody.
  void readyIsCountedOncePerPlayer() {
    Group group = Connect({QStringLiteral("Ann"), QStringLiteral("Bob")});
    QCOMPARE(group.size(), std::size_t{2});
    frmMain &host = *group[0].Window;
    frmMain &bob = *group[1].Window;
    bob.ReadyPressed();
    QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().PlayerReady(2); }, 10000));
    QVERIFY(!host.Session().Status().gameinprogress);

    auto cy = Open(QStringLiteral("Cy"));
    cy->Options().ServerPort = host.Connection().Processor()->ListeningPort();
    cy->Join(QStringLiteral("127.0.0.1"));
    QVERIFY(
        QTest::qWaitFor([&] { return cy->Session().PlayerList().NumberOfPlayers() == 3; }, 10000));
    // Cy learns that Bob is ready; the host hears Bob a second time.
    QVERIFY(QTest::qWaitFor(
        [&] {
          return cy->Session().PlayerList().PlayerReady(NumberOf(*cy, QStringLiteral("Bob")));
        },
        10000));
    QTest::qWait(100);
    host.ReadyPressed();
    QTest::qWait(200);
    QVERIFY2(!host.Session().Status().gameinprogress, "started before the newcomer was ready");
    QCOMPARE(host.Session().PlayerList().ReadyCount(), 2);

    cy->ReadyPressed();
    QVERIFY(QTest::qWaitFor([&] {
      return host.Session().Status().gameinprogress && bob.Session().Status().gameinprogress &&
             cy->Session().Status().gameinprogress;
    }));
    // The board travelled with the game.
    QCOMPARE(bob.Session().Board().SerializeBoard(), host.Session().Board().SerializeBoard());
    QCOMPARE(cy->Session().Board().SerializeBoard(), host.Session().Board().SerializeBoard());

    host.CancelCurrentGame();
    QVERIFY(QTest::qWaitFor(
        [&] {
          return !bob.Session().Status().gameinprogress && !cy->Session().Status().gameinprogress;
        },
        10000));
    QVERIFY(!host.Session().Status().gameinprogress);
  }

  // A player whose connection dropped comes back from the same address
  // under another name: it keeps its number and is renamed everywhere.
  void reconnectingPlayerKeepsItsNumber() {
    Group group = Connect({QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")});
    QCOMPARE(group.size(), std::size_t{3});
    frmMain &host = *group[0].Window;
    frmMain &bob = *group[1].Window;
    frmMain &cy = *group[2].Window;
    bob.Disconnect();
    QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().IsPlayerDisconnected(2); },
                            10000));
    bob.Options().NickName = QStringLiteral("Robert");
    bob.Join(QStringLiteral("127.0.0.1"));
    QVERIFY(bob.Session().Status().InternetGame);
    QVERIFY(QTest::qWaitFor(
        [&] {
          return host.Session().PlayerList().GetPlayer(2) == "Robert" &&
                 !host.Session().PlayerList().IsPlayerDisconnected(2) &&
                 NumberOf(cy, QStringLiteral("Robert")) > 0;
        },
        10000));
    QCOMPARE(host.Session().PlayerList().NumberOfPlayers(), 3);
    QCOMPARE(MainControl<QLabel>(host, "lblPlayerName", 1)->text(), QStringLiteral("Robert"));
    QCOMPARE(NumberOf(cy, QStringLiteral("Robert")), 3);
    QVERIFY(
        QTest::qWaitFor([&] { return bob.Session().PlayerList().NumberOfPlayers() == 3; }, 10000));
    QCOMPARE(NumberOf(bob, QStringLiteral("Cy")), 3);
  }

  // A host nobody joined who chooses New plays a local game.
  void hostAloneStartsALocalGame() {
    auto host = Open(QStringLiteral("Solo"));
    host->Options().ServerPort = 0;
    host->StartAsHost();
    QVERIFY(host->Session().Status().InternetGame);
    QCOMPARE(host->Session().PlayerList().NumberOfPlayers(), 1);
    host->DoNewGame();
    QVERIFY(host->Session().Status().gameinprogress);
    QVERIFY(!host->Session().Status().InternetGame);
    QCOMPARE(host->Session().PlayerList().NumberOfPlayers(), 0);
    QCOMPARE(MainControl<QTreeWidget>(*host, "lvPlayers")->topLevelItemCount(), 0);
  }

  // A host whose settings file holds a score limit and a tournament mode the
  // new-game message cannot carry reads the defaults instead, so its game
  // reaches the others, who play it with the same settings.
  void storedSettingsOutOfRangeStillReachEveryone() {
    const QString hostName = QStringLiteral("Rangy");
    {
      SettingsStore store = SettingsStore::atPath(SettingsPath(hostName));
      store.setValue(QStringLiteral("Options"), QStringLiteral("ScoreLimit"),
                     QStringLiteral("100000"));
      store.setValue(QStringLiteral("Options"), QStringLiteral("TournamentMode"),
                     QStringLiteral("12"));
      QVERIFY(store.sync());
    }
    Group group = Connect({hostName, QStringLiteral("Guest")});
    QCOMPARE(group.size(), std::size_t{2});
    frmMain &host = *group[0].Window;
    frmMain &guest = *group[1].Window;
    QCOMPARE(host.Options().ScoreLimit, 200);
    QCOMPARE(host.Options().TournamentMode, 0);
    guest.Options().ScoreLimit = 999;
    guest.Options().TournamentMode = 1;
    guest.ReadyPressed();
    host.ReadyPressed();
    QVERIFY(QTest::qWaitFor(
        [&] {
          return host.Session().Status().gameinprogress && guest.Session().Status().gameinprogress;
        },
        10000));
    QVERIFY(host.Session().Status().InternetGame);
    QCOMPARE(guest.Session().Board().SerializeBoard(), host.Session().Board().SerializeBoard());
    QCOMPARE(guest.Options().ScoreLimit, 200);
    QCOMPARE(guest.Options().TournamentMode, 0);
    QCOMPARE(guest.Options().Duration, host.Options().Duration);
  }

  // Settings that cannot be sent never start a game the others do not get:
  // the host is told why, everybody stays ready, and once the options are
  // put right the host's Ready starts the game for all.
  void gameThatCannotBeSentDoesNotStart() {
    Group group = Connect({QStringLiteral("Hoster"), QStringLiteral("Joiner")});
    QCOMPARE(group.size(), std::size_t{2});
    frmMain &host = *group[0].Window;
    frmMain &guest = *group[1].Window;
    host.Options().Duration = 7;
    guest.ReadyPressed();
    QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().PlayerReady(2); }, 10000));
    host.ReadyPressed();
    QTest::qWait(200);
    QVERIFY(!host.Session().Status().gameinprogress);
    QVERIFY(!guest.Session().Status().gameinprogress);
    auto *problem = host.findChild<QMessageBox *>(QStringLiteral("NewGameProblem"));
    QVERIFY(problem != nullptr && problem->isVisible());
    QVERIFY(problem->text().contains(QLatin1String("1 to 5 minutes")));
    QCOMPARE(MainControl<QLabel>(host, "lblStatus")->text(), problem->text());
    problem->close();

    host.Options().Duration = 3;
    host.ReadyPressed();
    QVERIFY(QTest::qWaitFor(
        [&] {
          return host.Session().Status().gameinprogress && guest.Session().Status().gameinprogress;
        },
        10000));
    QVERIFY(host.Session().Status().InternetGame);
    QCOMPARE(guest.Options().Duration, 3);
  }

  // A host whose only client said Ready and then left plays its next game
  // locally, as a host nobody joined does.
  void hostWhoseReadyPlayersLeftPlaysLocally() {
    Group group = Connect({QStringLiteral("Left Host"), QStringLiteral("Leaver")});
    QCOMPARE(group.size(), std::size_t{2});
    frmMain &host = *group[0].Window;
    group[1].Window->ReadyPressed();
    QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().PlayerReady(2); }, 10000));
    group[1].Window->Disconnect();
    QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().IsPlayerDisconnected(2); },
                            10000));
    host.ReadyPressed();
    QVERIFY(host.Session().Status().gameinprogress);
    QVERIFY(!host.Session().Status().InternetGame);
    QCOMPARE(host.Session().PlayerList().NumberOfPlayers(), 0);
  }

  // A player who leaves without pressing Ready does not hold the others up:
  // once everybody still here is ready the game starts, whether the leaver
  // goes before or after the last Ready.
  void playerWhoLeavesUnreadyHoldsNobodyUp() {
    for (const bool leaveFirst : {true, false}) {
      Group group = Connect(
          {QStringLiteral("Waiting Host"), QStringLiteral("Ready One"), QStringLiteral("Leaver")});
      QCOMPARE(group.size(), std::size_t{3});
      frmMain &host = *group[0].Window;
      frmMain &ready = *group[1].Window;
      QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().NumberOfPlayers() == 3; },
                              10000));
      if (leaveFirst) {
        group[2].Window->Disconnect();
        QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().IsPlayerDisconnected(3); },
                                10000));
      }
      ready.ReadyPressed();
      QVERIFY(QTest::qWaitFor([&] { return host.Session().PlayerList().PlayerReady(2); }, 10000));
      host.ReadyPressed();
      if (!leaveFirst) {
        QVERIFY(!host.Session().Status().gameinprogress);
        group[2].Window->Disconnect();
      }
      QVERIFY2(QTest::qWaitFor([&] { return host.Session().Status().gameinprogress; }, 10000),
               leaveFirst ? "leaver left first" : "leaver left last");
      QVERIFY(host.Session().Status().InternetGame);
      QVERIFY(QTest::qWaitFor([&] { return ready.Session().Status().gameinprogress; }, 10000));
    }
  }

  // A joined player whose host quits, between games or in one, or whose host
  // sent a game it cannot play, is told that the connection to the host is
  // lost and is back where it was before joining; a game under way does not
  // run on to a normal end.
  void clientIsToldWhenTheHostIsGone() {
    enum class When { BetweenGames, InAGame, UnusableGame };
    const std::pair<const char *, When> cases[] = {{"between games", When::BetweenGames},
                                                   {"in a game", When::InAGame},
                                                   {"unusable game", When::UnusableGame}};
    for (const auto &[name, when] : cases) {
      QTcpServer server;
      QVERIFY(server.listen(QHostAddress::LocalHost, 0));
      auto client = Open(QStringLiteral("Guest"));
      client->Options().ServerPort = server.serverPort();
      client->Join(QStringLiteral("127.0.0.1"));
      QVERIFY2(client->Session().Status().InternetGame, name);
      QVERIFY(QTest::qWaitFor([&] { return server.hasPendingConnections(); }, 10000));
      ScriptedPeer host;
      host.Socket = server.nextPendingConnection();
      host.Send(wire::BuildGreeting());
      QVERIFY(host.WaitFor(wire::MsgCommand::Player));
      // Between games the host goes before it has even introduced itself.
      if (when != When::BetweenGames) {
        host.Send(wire::BuildPlayer("Gone Host"));
        QVERIFY(
            QTest::qWaitFor([&] { return client->Session().PlayerList().NumberOfPlayers() == 2; }));
      }
      QVERIFY(client->ReadyButton().Enabled() &&
              MainControl<QAction>(*client, "mnuDisconnect")->isEnabled());
      switch (when) {
      case When::BetweenGames: host.Socket->disconnectFromHost(); break;
      case When::InAGame:
        host.Send(PlayableGame());
        QVERIFY(QTest::qWaitFor([&] { return client->Session().Status().gameinprogress; }, 10000));
        host.Socket->abort();
        break;
      case When::UnusableGame: {
        std::string game = PlayableGame();
        game[game.size() - 3] = '#';
        host.Send(game);
        break;
      }
      }
      QVERIFY2(QTest::qWaitFor([&] { return !client->Session().Status().InternetGame; }, 10000),
               name);
      QCOMPARE(MainControl<QLabel>(*client, "lblStatus")->text(),
               QStringLiteral("Connection to the host lost"));
      QVERIFY(!client->Session().Status().gameinprogress);
      QVERIFY(MainControl<QAction>(*client, "mnuJoin")->isEnabled());
      QVERIFY(MainControl<QAction>(*client, "mnuStartAsHost")->isEnabled());
      QVERIFY(!MainControl<QAction>(*client, "mnuDisconnect")->isEnabled());
      QVERIFY(!MainControl<QAction>(*client, "mnuMinichat")->isEnabled());
      QVERIFY(!client->ReadyButton().Enabled() || !client->ReadyButton().Visible());
      QVERIFY(!client->Connection().Processor());
      m_now += 10 * 60000;
      client->TimerRedrawTick();
      QCOMPARE(MainControl<QLabel>(*client, "lblStatus")->text(),
               QStringLiteral("Connection to the host lost"));
    }
  }

  // A word a client makes up is not scored by the host: it is neither on
  // the board nor in the dictionary. The game goes on and ends normally.
  void hostRejectsMadeUpWords() {
    std::unique_ptr<frmMain> host;
    ScriptedPeer peer;
    QVERIFY(HostWithScriptedClient(host, peer));
    peer.Send(wire::BuildNewWord("ZZZZ"));
    QVERIFY(QTest::qWaitFor(
        [&] {
          return MainControl<QLabel>(*host, "lblStatus")->text() ==
                 QStringLiteral("'ZZZZ' from Mallory rejected");
        },
        10000));
    QVERIFY(host->Session().Status().gameinprogress);
    peer.Send(wire::BuildEndGame(1));
    m_now += 10 * 60000;
    host->TimerRedrawTick();
    QVERIFY(QTest::qWaitFor([&] { return MainControl<QAction>(*host, "mnuSolver")->isEnabled(); },
                            10000));
    QVERIFY(host->Session().List(1)->NotInList("ZZZZ"));
    QCOMPARE(host->Session().List(1)->GetWordCount(), 0);
    QCOMPARE(RowOf(*host, QStringLiteral("Mallory")).TotalScore, 0);
  }

  // A client that never sends its end of game holds the results up for a
  // bounded time only; then it is cut off as a lost player.
  void silentClientIsCutOffAfterTheWait() {
    std::unique_ptr<frmMain> host;
    ScriptedPeer peer;
    QVERIFY(HostWithScriptedClient(host, peer));
    m_now += 10 * 60000;
    host->TimerRedrawTick();
    QVERIFY(peer.WaitFor(wire::MsgCommand::EndGame));
    m_now += GameSession::kResultsWaitMs - 1;
    host->TimerRedrawTick();
    QTest::qWait(100);
    QVERIFY(host->Session().ResultsPending());
    QVERIFY(!MainControl<QAction>(*host, "mnuSolver")->isEnabled());
    m_now += 1;
    host->TimerRedrawTick();
    QVERIFY(!host->Session().ResultsPending());
    QVERIFY(MainControl<QAction>(*host, "mnuSolver")->isEnabled());
    QVERIFY(host->Session().PlayerList().IsPlayerDisconnected(2));
    QVERIFY(host->ReadyButton().Enabled());
    QVERIFY(QTest::qWaitFor(
        [&] { return peer.Socket->state() == QAbstractSocket::UnconnectedState; }, 10000));
  }

  // What --host and --join do: the menu commands, with a port and a
  // nickname for this run only. Names and chat from the other side stay
  // plain text.
  void startUpRequestsHoldForTheRunOnly() {
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
    const int port = probe.serverPort();
    probe.close();
    const QString hostName = QStringLiteral("<b>Ann</b>");
    auto host = Open(QStringLiteral("HostUser"));
    auto client = Open(QStringLiteral("ClientUser"));
    host->Options().NickName = QStringLiteral("Saved Host");
    client->Options().NickName = QStringLiteral("Saved Client");

    frmMain::NetworkStart hosting;
    hosting.port = port;
    hosting.nickName = hostName;
    host->StartNetwork(hosting);
    QVERIFY(host->Connection().Processor() && host->Connection().Processor()->IsListening());
    QCOMPARE(int(host->Connection().Processor()->ListeningPort()), port);
    QVERIFY(!MainControl<QAction>(*host, "mnuStartAsHost")->isEnabled());

    frmMain::NetworkStart joining;
    joining.kind = frmMain::NetworkStart::Kind::Join;
    joining.address = QStringLiteral(" 127.0.0.1 ");
    joining.port = port;
    joining.nickName = QStringLiteral("Bob & <i>Co</i>");
    client->StartNetwork(joining);
    QVERIFY(client->Session().Status().InternetGame);
    QVERIFY(QTest::qWaitFor([&] { return client->Session().PlayerList().NumberOfPlayers() == 2; }));
    QVERIFY(QTest::qWaitFor([&] { return host->Session().PlayerList().NumberOfPlayers() == 2; }));
    QCOMPARE(MainControl<QLabel>(*client, "lblPlayerName", 1)->text(), hostName);
    QCOMPARE(MainControl<QLabel>(*client, "lblPlayerName", 1)->textFormat(), Qt::PlainText);
    QCOMPARE(MainControl<QLabel>(*host, "lblPlayerName", 1)->text(),
             QStringLiteral("Bob & <i>Co</i>"));
    QCOMPARE(client->Options().LatestHostAddresses(0), QStringLiteral("127.0.0.1"));

    client->ShowChat();
    client->ChatWindow()->txtMsg()->setPlainText(QStringLiteral("<b>hi</b>\nthere"));
    QTest::mouseClick(client->ChatWindow()->cmdSend(), Qt::LeftButton);
    QVERIFY(QTest::qWaitFor([&] { return host->ChatWindow() && host->ChatWindow()->isVisible(); }));
    QCOMPARE(host->ChatWindow()->txtChatHistory()->toPlainText(),
             QStringLiteral("<Bob & <i>Co</i>> <b>hi</b>\nthere\n"));

    host->Disconnect();
    QVERIFY(!host->Connection().Processor());
    QVERIFY(MainControl<QAction>(*host, "mnuStartAsHost")->isEnabled());
    QVERIFY(
        QTest::qWaitFor([&] { return client->Session().PlayerList().IsPlayerDisconnected(2); }));

    host.reset();
    client.reset();
    const SettingsStore hostStore = SettingsStore::atPath(SettingsPath(QStringLiteral("HostUser")));
    QCOMPARE(hostStore.value(QStringLiteral("Options"), QStringLiteral("NickName")),
             QStringLiteral("Saved Host"));
    QVERIFY(hostStore.value(QStringLiteral("Options"), QStringLiteral("ServerPort")) !=
            QString::number(port));
    const SettingsStore clientStore =
        SettingsStore::atPath(SettingsPath(QStringLiteral("ClientUser")));
    QCOMPARE(clientStore.value(QStringLiteral("Options"), QStringLiteral("NickName")),
             QStringLiteral("Saved Client"));
  }

private:
  QTemporaryDir m_home;
  MemorySecretStore m_keyring;
  QString m_lexPath;
  std::int64_t m_now = 100000;
};

QTEST_MAIN(tst_NetworkGameWindows)
#include "tst_NetworkGameWindows.moc"
