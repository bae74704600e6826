#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <QScopeGuard>

#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <memory>
#include <vector>

#include "catalogue/Catalogue.h"
#include "desktop/CommandLine.h"
#include "desktop/clsInstanceServer.h"
#include "lookup/LookupRequestSink.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"

namespace {

class RecordingSink final : public LookupRequestSink {
public:
  void OpenURL(const std::string &strURL1, const std::string &, bool, const std::string &,
               const std::string &, const std::string &, const std::string &) override {
    urls.push_back(strURL1);
  }
  std::vector<std::string> urls;
};

} // namespace

// A running instance (this test's window and its local server) and a second start of the
// real program: the second process hands its request over and ends without a display.
class tst_SingleInstance final : public QObject {
  Q_OBJECT

  struct SecondStart {
    int exitCode = -1;
    QString out, err;
    qint64 ms = 0;
  };

  SecondStart startSecond(const QStringList &arguments) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No display at all: a process that tried to open a window would fail.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_runtime.path() + QStringLiteral("/config"));
    p.setProcessEnvironment(env);
    QElapsedTimer clock;
    clock.start();
    p.start(QStringLiteral(TEST_BIN_DIR "/vocalink"), arguments);
    // The instance answers from this event loop, so keep it turning while waiting.
    while (p.state() != QProcess::NotRunning && clock.elapsed() < 20000)
      QTest::qWait(10);
    if (p.state() != QProcess::NotRunning) {
      p.kill();
      p.waitForFinished();
      return {};
    }
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError()), clock.elapsed()};
  }

  QString socketPath() const { return m_runtime.path() + QStringLiteral("/vocalink/instance"); }

  // Real starts of the program, on the offscreen platform: their own runtime and config
  // folders, a user catalogue that gives the third Spanish dictionary an address, and a proxy
  // played by this test that records the request lines.
  class RealStarts {
  public:
    RealStarts() {
      const QString config = home.path() + QStringLiteral("/config");
      QDir().mkpath(config + QStringLiteral("/Vocalink"));
      QFile user(config + QStringLiteral("/Vocalink/catalogue.ini"));
      if (user.open(QIODevice::WriteOnly))
        user.write("[ESES3]\nWebPage = \"dict.test/q?w=\"\nTitle = \"Santillana definiciones\"\n");
      proxy.listen(QHostAddress::LocalHost);
      QObject::connect(&proxy, &QTcpServer::newConnection, &proxy, [this] {
        while (QTcpSocket *peer = proxy.nextPendingConnection()) {
          QObject::connect(peer, &QTcpSocket::readyRead, peer, [this, peer] {
            const QByteArray head = peer->peek(65536);
            if (!head.contains("\r\n\r\n"))
              return;
            requestLines << QString::fromLatin1(head.left(head.indexOf("\r\n")));
            peer->readAll();
            peer->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
            peer->disconnectFromHost();
          });
        }
      });
      QDir().mkpath(folder());
      QFile::setPermissions(folder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner);
    }
    ~RealStarts() {
      for (const auto &p : processes) {
        p->terminate();
        if (!p->waitForFinished(5000)) {
          p->kill();
          p->waitForFinished();
        }
      }
    }

    QString folder() const { return home.path() + QStringLiteral("/vocalink"); }
    QString socketPath() const { return folder() + QStringLiteral("/instance"); }

    QProcess *start(const QStringList &arguments) {
      auto p = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
      env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.path());
      env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/config"));
      env.insert(QStringLiteral("http_proxy"),
                 QStringLiteral("127.0.0.1:%1").arg(proxy.serverPort()));
      env.remove(QStringLiteral("HTTP_PROXY"));
      env.remove(QStringLiteral("no_proxy"));
      env.remove(QStringLiteral("NO_PROXY"));
      p->setProcessEnvironment(env);
      p->start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
               QStringList{QStringLiteral("/Ien")} + arguments);
      processes.push_back(std::move(p));
      return processes.back().get();
    }

    bool asked(const QString &word) const {
      return !requestLines.filter(QStringLiteral("dict.test/q?w=") + word + QLatin1Char(' '))
                  .isEmpty();
    }

    // Whether the program at the socket takes a hand-over (an empty one: it only comes to the
    // front) and answers with the protocol reply.
    bool instanceAnswers() const {
      QLocalSocket socket;
      socket.connectToServer(socketPath());
      if (!socket.waitForConnected(3000))
        return false;
      socket.write(QByteArray::fromStdString(VocalinkCommandLine::EncodeHandOver({})));
      QByteArray reply;
      return QTest::qWaitFor(
          [&] {
            reply += socket.readAll();
            return reply == "ok\n";
          },
          10000);
    }

    QTemporaryDir home;
    QTcpServer proxy;
    QStringList requestLines;
    std::vector<std::unique_ptr<QProcess>> processes;
  };

  // Plays the running instance's web proxy on loopback: it records each
  // request line and answers every request with a short page.
  bool playProxy(QTcpServer &proxy, QStringList &requestLines) {
    if (!proxy.listen(QHostAddress::LocalHost))
      return false;
    connect(&proxy, &QTcpServer::newConnection, this, [&proxy, &requestLines] {
      while (QTcpSocket *peer = proxy.nextPendingConnection()) {
        connect(peer, &QTcpSocket::readyRead, peer, [peer, &requestLines] {
          const QByteArray head = peer->peek(65536);
          if (!head.contains("\r\n\r\n"))
            return;
          requestLines << QString::fromLatin1(head.left(head.indexOf("\r\n")));
          peer->readAll();
          peer->write("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
          peer->disconnectFromHost();
        });
      }
    });
    return true;
  }

  // A real instance's environment: offscreen, runtime and settings folders of
  // its own, and every web request through the proxy above.
  static QProcessEnvironment instanceEnvironment(const QString &home, const QString &config,
                                                 quint16 proxyPort) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config);
    env.insert(QStringLiteral("http_proxy"), QStringLiteral("127.0.0.1:%1").arg(proxyPort));
    env.remove(QStringLiteral("HTTP_PROXY"));
    env.remove(QStringLiteral("no_proxy"));
    env.remove(QStringLiteral("NO_PROXY"));
    return env;
  }

  // A second start without a display hands "casa" for the third Spanish
  // dictionary to the running instance and ends cleanly.
  void handOverCasa(const QProcessEnvironment &env) {
    QProcess second;
    QProcessEnvironment env2 = env;
    env2.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env2.remove(QStringLiteral("DISPLAY"));
    env2.remove(QStringLiteral("WAYLAND_DISPLAY"));
    second.setProcessEnvironment(env2);
    second.start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
                 {QStringLiteral("/f0"), QStringLiteral("/t0"), QStringLiteral("/d2"),
                  QStringLiteral("casa")});
    QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, 20000);
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QCOMPARE(second.readAllStandardError(), QByteArray());
  }

  static void stopInstance(QProcess &first) {
    first.terminate();
    if (!first.waitForFinished(5000)) {
      first.kill();
      first.waitForFinished();
    }
  }

private slots:
  void initTestCase() {
    LangOffset = 1000;
    m_load = LoadCatalogue("");
    QVERIFY(m_load.ShippedError.empty());
  }

  void secondStartHandsItsWordOver() {
    frmMain window(m_load.Catalogue);
    RecordingSink sink;
    window.Session().SetRequestSink(&sink);
    window.Load({"EN", "ES", 1, false});
    window.show();
    window.cboWord()->setEditText(QStringLiteral("perro"));
    clsInstanceServer server;
    server.SetMainWindow(&window);
    QVERIFY(server.Listen(socketPath()));
    // The socket's folder is private to the user.
    struct stat st {};
    QCOMPARE(
        lstat(QFile::encodeName(m_runtime.path() + QStringLiteral("/vocalink")).constData(), &st),
        0);
    QCOMPARE(st.st_mode & 0777, 0700u);
    QSignalSpy replayed(&server, &clsInstanceServer::KeysReplayed);

    // The fourth Spanish dictionary: the shipped third one has no address to ask.
    const SecondStart second = startSecond({QStringLiteral("/f0"), QStringLiteral("/t0"),
                                            QStringLiteral("/d3"), QStringLiteral("casa")});
    QCOMPARE(second.exitCode, 0);
    QVERIFY2(second.err.isEmpty(), qPrintable(second.err));
    QVERIFY(second.out.isEmpty());

    QTRY_COMPARE_WITH_TIMEOUT(replayed.count(), 1, 10000);
    QCOMPARE(window.CurrentPair(), std::string("ESES"));
    QCOMPARE(window.cboDictionary()->currentIndex(), 3);
    QCOMPARE(window.CurrentDictionary()->Key, std::string("ESES4"));
    QCOMPARE(window.cboWord()->currentText(), QStringLiteral("casa"));
    QCOMPARE(sink.urls.size(), std::size_t(1));
    QCOMPARE(sink.urls[0], window.CurrentDictionary()->WebPage + "casa");
    qInfo("hand-over took %lld ms: %s-%s dictionary %d \"%s\", request %s", second.ms,
          window.cboSource()->currentText().toUtf8().constData(),
          window.cboDestination()->currentText().toUtf8().constData(),
          window.cboDictionary()->currentIndex(),
          window.cboWord()->currentText().toUtf8().constData(), sink.urls[0].c_str());

    // Without a word the instance only comes to the front: no keys, no lookup.
    QSignalSpy received(&server, &clsInstanceServer::HandOverReceived);
    const SecondStart empty = startSecond({QStringLiteral("/f1"), QStringLiteral("/t1")});
    QCOMPARE(empty.exitCode, 0);
    QTRY_COMPARE(received.count(), 1);
    QCOMPARE(received.at(0).at(0).toInt(), 0);
    QCOMPARE(sink.urls.size(), std::size_t(1));
    QCOMPARE(window.CurrentPair(), std::string("ESES"));
  }

  // Both sides real: the program as the running instance (offscreen), its lookups going to
  // a proxy this test plays, and a second start of the program.
  void realInstanceTakesTheHandOver() {
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config");
    QVERIFY(QDir().mkpath(config + QStringLiteral("/Vocalink")));
    // The user's catalogue gives the third Spanish dictionary an address to ask.
    QFile user(config + QStringLiteral("/Vocalink/catalogue.ini"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("[ESES3]\nWebPage = \"dict.test/q?w=\"\nTitle = \"Santillana definiciones\"\n");
    user.close();

    QTcpServer proxy;
    QStringList requestLines;
    QVERIFY(playProxy(proxy, requestLines));

    QProcess first;
    const QProcessEnvironment env = instanceEnvironment(home.path(), config, proxy.serverPort());
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TEST_BIN_DIR "/vocalink"), {QStringLiteral("/Ien")});
    const QString socket = home.path() + QStringLiteral("/vocalink/instance");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);
    QTest::qWait(300);
    QVERIFY(requestLines.isEmpty()); // no word, no lookup at start

    handOverCasa(env);
    if (QTest::currentTestFailed())
      return;

    QTRY_COMPARE_WITH_TIMEOUT(requestLines.size(), 1, 20000);
    qInfo("the running instance asked: %s", qPrintable(requestLines[0]));
    QVERIFY2(requestLines[0].contains(QStringLiteral("dict.test/q?w=casa")),
             qPrintable(requestLines[0]));
    QCOMPARE(first.state(), QProcess::Running);
    stopInstance(first);
  }

  // An offline lookup in a dictionary whose index holds a crafted line of 20 MB runs while a
  // second start hands a word over: the running instance answers the hand-over and looks the
  // word up, and no second instance is started.
  void handOverIsAnsweredWhileAnOfflineLookupRuns() {
    QTemporaryDir home;
    const QString config = home.path() + QStringLiteral("/config");
    QVERIFY(QDir().mkpath(config + QStringLiteral("/Vocalink")));
    const QString slow = home.path() + QStringLiteral("/slow");
    QFile data(slow + QStringLiteral(".dict"));
    QVERIFY(data.open(QIODevice::WriteOnly));
    data.write("house\n  a building\n"); // 19 bytes: "T" in dictd's base 64
    data.close();
    QFile index(slow + QStringLiteral(".index"));
    QVERIFY(index.open(QIODevice::WriteOnly));
    index.write("house\tA\tT\n");
    index.write("hz" + QByteArray(20 * 1024 * 1024, '-') + "\tA\tT\n");
    index.close();
    // WordNet's place (116) goes to the crafted dictionary, the third Spanish one to the web.
    QFile user(config + QStringLiteral("/Vocalink/catalogue.ini"));
    QVERIFY(user.open(QIODevice::WriteOnly));
    user.write("[ENEN7]\nWebPage = \"dictd:" + slow.toUtf8() +
               "\"\nTitle = \"Slow\"\n[ESES3]\nWebPage = \"dict.test/q?w=\"\n"
               "Title = \"Santillana definiciones\"\n");
    user.close();

    QTcpServer proxy;
    QStringList requestLines;
    QVERIFY(playProxy(proxy, requestLines));

    QProcess first;
    const QProcessEnvironment env = instanceEnvironment(home.path(), config, proxy.serverPort());
    first.setProcessEnvironment(env);
    first.start(QStringLiteral(TEST_BIN_DIR "/vocalink"),
                {QStringLiteral("/Ien"), QStringLiteral("/f1"), QStringLiteral("/t1"),
                 QStringLiteral("/d6"), QStringLiteral("house")});
    const QString socket = home.path() + QStringLiteral("/vocalink/instance");
    QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 20000);

    handOverCasa(env);
    if (QTest::currentTestFailed())
      return;
    QTRY_COMPARE_WITH_TIMEOUT(requestLines.size(), 1, 20000);
    QVERIFY2(requestLines[0].contains(QStringLiteral("dict.test/q?w=casa")),
             qPrintable(requestLines[0]));
    QCOMPARE(first.state(), QProcess::Running);
    stopInstance(first);
  }

  // Something that listens at the instance socket but is no instance (it never answers,
  // answers something else, or hangs up) does not swallow a start: the start becomes the
  // instance, takes the socket over and looks its word up.
  void junkListenerIsReplaced_data() {
    QTest::addColumn<int>("kind");
    QTest::newRow("never answers") << 0;
    QTest::newRow("answers something else") << 1;
    QTest::newRow("hangs up at once") << 2;
  }
  void junkListenerIsReplaced() {
    QFETCH(int, kind);
    RealStarts starts;
    QLocalServer junk;
    // A listener that takes connections into its queue and never reads them (a Qt socket
    // would hang up when the start ends its message).
    const int silent = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const auto closeSilent = qScopeGuard([silent] { ::close(silent); });
    if (kind == 0) {
      sockaddr_un address{};
      address.sun_family = AF_UNIX;
      const QByteArray path = QFile::encodeName(starts.socketPath());
      std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));
      QCOMPARE(::bind(silent, reinterpret_cast<const sockaddr *>(&address), sizeof(address)), 0);
      QCOMPARE(::listen(silent, 4), 0);
    } else {
      QVERIFY(junk.listen(starts.socketPath()));
      connect(&junk, &QLocalServer::newConnection, this, [&] {
        while (QLocalSocket *peer = junk.nextPendingConnection()) {
          if (kind == 1)
            peer->write("HTTP/1.1 400 Bad Request\r\n\r\n");
          peer->disconnectFromServer();
        }
      });
    }

    QProcess *program = starts.start({QStringLiteral("/f0"), QStringLiteral("/t0"),
                                      QStringLiteral("/d2"), QStringLiteral("casa")});
    QTRY_VERIFY_WITH_TIMEOUT(starts.asked(QStringLiteral("casa")), 40000);
    QCOMPARE(program->state(), QProcess::Running);
    QVERIFY(starts.instanceAnswers());
    QCOMPARE(program->state(), QProcess::Running);
  }

  // Two starts at the same moment: one becomes the instance, the other hands its word over
  // to it and ends.
  void twoStartsAtOnceEndWithOneInstance() {
    RealStarts starts;
    QProcess *first = starts.start({QStringLiteral("/f0"), QStringLiteral("/t0"),
                                    QStringLiteral("/d2"), QStringLiteral("casa")});
    QProcess *second = starts.start({QStringLiteral("/f0"), QStringLiteral("/t0"),
                                     QStringLiteral("/d2"), QStringLiteral("perro")});
    QTRY_VERIFY_WITH_TIMEOUT(
        starts.asked(QStringLiteral("casa")) && starts.asked(QStringLiteral("perro")) &&
            (first->state() == QProcess::NotRunning || second->state() == QProcess::NotRunning),
        60000);
    QProcess *ended = first->state() == QProcess::NotRunning ? first : second;
    QProcess *instance = ended == first ? second : first;
    QCOMPARE(ended->exitStatus(), QProcess::NormalExit);
    QCOMPARE(ended->exitCode(), 0);
    QCOMPARE(ended->readAllStandardError(), QByteArray());
    QCOMPARE(instance->state(), QProcess::Running);
    QVERIFY(starts.instanceAnswers());
    qInfo("the instance asked: %s", qPrintable(starts.requestLines.join(QStringLiteral(" | "))));
  }

  void damagedMessagesAreDropped() {
    frmMain window(m_load.Catalogue);
    RecordingSink sink;
    window.Session().SetRequestSink(&sink);
    window.Load({});
    window.show();
    clsInstanceServer server;
    server.SetMainWindow(&window);
    QVERIFY(server.Listen(socketPath()));
    QSignalSpy received(&server, &clsInstanceServer::HandOverReceived);
    for (const QByteArray &bad :
         {QByteArray("hello\nend\n"), QByteArray("vocalink-handover 1\nchar 0d\nend\n"),
          QByteArray("vocalink-handover 1\nctrl+q\nend\n")}) {
      QLocalSocket socket;
      socket.connectToServer(socketPath());
      QVERIFY(socket.waitForConnected(3000));
      socket.write(bad);
      QVERIFY(socket.waitForBytesWritten(3000));
      QTRY_COMPARE(socket.state(), QLocalSocket::UnconnectedState);
    }
    QTest::qWait(50);
    QCOMPARE(received.count(), 0);
    QVERIFY(sink.urls.empty());
  }

  void staleSocketIsReplaced() {
    {
      clsInstanceServer crashed;
      QVERIFY(crashed.Listen(socketPath()));
    }
    // A socket file without a listener, as a crash leaves it.
    QFile stale(socketPath());
    if (!stale.exists()) {
      QVERIFY(stale.open(QIODevice::WriteOnly));
      stale.close();
    }
    clsInstanceServer server;
    QVERIFY(server.Listen(socketPath()));
    QLocalSocket socket;
    socket.connectToServer(socketPath());
    QVERIFY(socket.waitForConnected(3000));
  }

private:
  QTemporaryDir m_runtime;
  CatalogueLoad m_load;
};

QTEST_MAIN(tst_SingleInstance)
#include "tst_SingleInstance.moc"
