// The real program on an X server of the test's own: with a system tray (trayer) closing
// the window leaves it in the tray with its hot keys working and the tray menu's Exit saves
// the settings; without a tray closing the window ends it. Lookups go to a fixture proxy on
// loopback, which records what was asked.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "XvfbSupport.h"

class tst_TrayXvfb final : public QObject {
  Q_OBJECT

private:
  QString program() const { return QStringLiteral(TEST_BIN_DIR "/vocalink"); }
  QString configFile() const {
    return m_home->filePath(QStringLiteral("config/Vocalink/Vocalink.conf"));
  }
  QString readConfig() const {
    QFile f(configFile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
  }

  // A fresh user: English interface, the first Spanish dictionary served by the fixture.
  void newUser(bool noTrayNoticeSeen) {
    m_home = std::make_unique<QTemporaryDir>();
    QDir(m_home->path()).mkpath(QStringLiteral("config/Vocalink"));
    QDir(m_home->path()).mkpath(QStringLiteral("run"));
    QFile::setPermissions(m_home->filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile conf(configFile());
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nInterfaceLanguage=en\n");
    if (noTrayNoticeSeen)
      conf.write("\n[Desktop]\nNoTrayNoticeShown=True\n");
    conf.close();
    QFile catalogue(m_home->filePath(QStringLiteral("config/Vocalink/catalogue.ini")));
    QVERIFY(catalogue.open(QIODevice::WriteOnly));
    catalogue.write("[ESES1]\nWebPage = \"fixture.test/define?w=\"\nTitle = \"Fixture\"\n");
  }

  void startProgram(const QStringList &arguments = {}) {
    m_program = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_x.Display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home->filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home->filePath(QStringLiteral("run")));
    env.insert(QStringLiteral("http_proxy"),
               QStringLiteral("http://127.0.0.1:%1").arg(m_proxy.serverPort()));
    for (const char *name :
         {"HTTP_PROXY", "no_proxy", "NO_PROXY", "XDG_SESSION_TYPE", "WAYLAND_DISPLAY"})
      env.remove(QString::fromLatin1(name));
    m_program->setProcessEnvironment(env);
    m_program->setProcessChannelMode(QProcess::ForwardedChannels);
    m_program->start(program(), arguments);
    QVERIFY(m_program->waitForStarted(10000));
  }

  // trayer now and then fails to open a fresh display; it is started again then.
  void startTrayer() {
    for (int attempt = 0; attempt < 5; ++attempt) {
      if (attempt > 0)
        QTest::qWait(1000);
      if (m_trayer) {
        m_trayer->kill();
        m_trayer->waitForFinished(3000);
      }
      m_trayer = std::make_unique<QProcess>();
      QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
      env.insert(QStringLiteral("DISPLAY"), m_x.Display());
      m_trayer->setProcessEnvironment(env);
      m_trayer->setStandardOutputFile(QProcess::nullDevice());
      m_trayer->setStandardErrorFile(QProcess::nullDevice());
      // At the bottom right, where the main window does not cover it.
      m_trayer->start(QStringLiteral("trayer"),
                      {QStringLiteral("--edge"), QStringLiteral("bottom"),
                       QStringLiteral("--align"), QStringLiteral("right"),
                       QStringLiteral("--widthtype"), QStringLiteral("request"),
                       QStringLiteral("--height"), QStringLiteral("24")});
      QVERIFY(m_trayer->waitForStarted(5000));
      if (waitFor([&] {
            return m_x.SelectionOwned("_NET_SYSTEM_TRAY_S0") ||
                   m_trayer->state() == QProcess::NotRunning;
          }) &&
          m_x.SelectionOwned("_NET_SYSTEM_TRAY_S0"))
        return;
    }
    QFAIL("trayer did not take the system tray");
  }

  QList<XvfbServer::Window> mainWindows() {
    QList<XvfbServer::Window> found;
    for (const XvfbServer::Window &w : m_x.VisibleWindows(QStringLiteral("Vocalink")))
      if (w.Width > 100)
        found.append(w);
    return found;
  }
  bool waitFor(const std::function<bool()> &condition, int ms = 15000) {
    return QTest::qWaitFor(condition, ms);
  }
  bool requestedWord(const QString &word) {
    return waitFor([&] {
      for (const QString &line : m_requests)
        if (line.contains(QStringLiteral("fixture.test/define?w=") + word))
          return true;
      return false;
    });
  }
  // Waits with the test's events running: the fixture proxy must keep answering.
  bool finished() {
    return waitFor([&] { return m_program->state() == QProcess::NotRunning; });
  }
  // Presses the window's close button until the condition holds (a close sent while the
  // program is still settling its window can go unseen, as a too early click would).
  bool closeUntil(quint32 window, const std::function<bool()> &condition) {
    for (int attempt = 0; attempt < 5; ++attempt) {
      QTest::qWait(300);
      // The window shown now: the one first seen may have been an earlier one of start-up.
      const QList<XvfbServer::Window> shown = mainWindows();
      if (!m_x.CloseWindow(shown.isEmpty() ? window : shown.first().Id))
        return false;
      if (waitFor(condition, 3000))
        return true;
    }
    return false;
  }
  void stopAll() {
    for (std::unique_ptr<QProcess> *p : {&m_program, &m_trayer})
      if (*p) {
        (*p)->kill();
        (*p)->waitForFinished(5000);
        p->reset();
      }
  }

  XvfbServer m_x;
  QTcpServer m_proxy;
  QStringList m_requests;
  std::unique_ptr<QTemporaryDir> m_home;
  std::unique_ptr<QProcess> m_program;
  std::unique_ptr<QProcess> m_trayer;

private slots:
  void initTestCase() {
    for (const char *tool : {"xdotool", "xclip", "trayer"})
      if (!HaveTool(QString::fromLatin1(tool)))
        QSKIP(qPrintable(QStringLiteral("%1 is needed").arg(QString::fromLatin1(tool))));
    if (!QFileInfo::exists(program()))
      QSKIP("the vocalink program has not been built");
    QString why;
    if (!m_x.Start(&why))
      QSKIP(qPrintable(why));
    QVERIFY(m_proxy.listen(QHostAddress::LocalHost));
    connect(&m_proxy, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = m_proxy.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
          const QByteArray head = socket->readAll();
          m_requests.append(QString::fromLatin1(head.left(head.indexOf('\r'))));
          const QByteArray body = "<html><body>nothing here</body></html>";
          socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\n"
                        "Content-Length: " +
                        QByteArray::number(body.size()) + "\r\n\r\n" + body);
          socket->disconnectFromHost();
        });
      }
    });
  }
  void cleanup() { stopAll(); }

  void closingGoesToTheTrayAndExitSaves() {
    newUser(false);
    startTrayer();
    if (QTest::currentTestFailed())
      return;
    startProgram();
    QVERIFY(waitFor([&] { return mainWindows().size() == 1; }));
    const quint32 main = mainWindows().first().Id;
    QVERIFY(!readConfig().contains(QStringLiteral("[Hotkeys]")));

    QVERIFY(m_x.SetPrimary(QStringLiteral("casa")));
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QVERIFY(requestedWord(QStringLiteral("casa")));

    // The close button puts the program in the tray.
    const bool closed = closeUntil(main, [&] { return mainWindows().isEmpty(); });
    if (!closed)
      qInfo("first seen %u", main);
    QVERIFY(closed);
    QTest::qWait(500);
    QCOMPARE(m_program->state(), QProcess::Running);

    // Its hot keys still work and bring the window back.
    QVERIFY(m_x.SetPrimary(QStringLiteral("perro")));
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QVERIFY(requestedWord(QStringLiteral("perro")));
    QVERIFY(waitFor([&] { return mainWindows().size() == 1; }));
    QVERIFY(closeUntil(main, [&] { return mainWindows().isEmpty(); }));

    // Exit from the tray icon's menu.
    // The icon fills trayer's panel, the only icon there.
    XvfbServer::Window icon;
    for (const XvfbServer::Window &w : m_x.VisibleWindows(QStringLiteral("panel"), false))
      if (w.Width >= 8)
        icon = w;
    QVERIFY2(icon.Id != 0, "no tray panel");
    // Right-click the icon, then Exit, the menu's second item; under load the menu may
    // take its time, so the click is tried again while the program keeps running.
    bool ended = false;
    for (int attempt = 0; attempt < 3 && !ended; ++attempt) {
      QVERIFY(m_x.Run(QStringLiteral("xdotool"),
                      {QStringLiteral("mousemove"), QString::number(icon.X + icon.Width / 2),
                       QString::number(icon.Y + icon.Height / 2)}) == 0);
      QTest::qWait(300);
      QVERIFY(m_x.Run(QStringLiteral("xdotool"), {QStringLiteral("click"), QStringLiteral("3")}) ==
              0);
      QTest::qWait(1500);
      QVERIFY(m_x.PressKeys(QStringLiteral("Down")));
      QVERIFY(m_x.PressKeys(QStringLiteral("Down")));
      QVERIFY(m_x.PressKeys(QStringLiteral("Return")));
      ended = waitFor([&] { return m_program->state() == QProcess::NotRunning; }, 5000);
    }
    QVERIFY(ended);
    QCOMPARE(m_program->exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program->exitCode(), 0);
    const QString saved = readConfig();
    QVERIFY2(saved.contains(QStringLiteral("[Hotkeys]")), qPrintable(saved));
    QVERIFY(saved.contains(QStringLiteral("Default=\"4,121\"")) ||
            saved.contains(QStringLiteral("Default=4,121")));
  }

  void minimisedStartWaitsInTheTray() {
    newUser(true);
    startTrayer();
    if (QTest::currentTestFailed())
      return;
    startProgram({QStringLiteral("/m")});
    QTest::qWait(3000); // time enough to show a window it should not show
    QCOMPARE(m_program->state(), QProcess::Running);
    QVERIFY(mainWindows().isEmpty());
    QVERIFY(m_x.SetPrimary(QStringLiteral("gato")));
    QVERIFY(m_x.PressKeys(QStringLiteral("alt+F10")));
    QVERIFY(requestedWord(QStringLiteral("gato")));
    QVERIFY(waitFor([&] { return mainWindows().size() == 1; }));
  }

  void withoutTrayClosingQuits() {
    newUser(true);
    startProgram();
    QVERIFY(waitFor([&] { return mainWindows().size() == 1; }));
    QVERIFY(closeUntil(mainWindows().first().Id,
                       [&] { return m_program->state() == QProcess::NotRunning; }));
    QCOMPARE(m_program->exitCode(), 0);
    QVERIFY(readConfig().contains(QStringLiteral("[Hotkeys]")));
  }

  void withoutTrayTheFirstStartSaysSo() {
    newUser(false);
    startProgram();
    QVERIFY(
        waitFor([&] { return readConfig().contains(QStringLiteral("NoTrayNoticeShown=True")); }));
    // Said in the window itself: no message box stands in the way.
    QVERIFY(waitFor([&] { return mainWindows().size() == 1; }));
    QTest::qWait(500);
    QCOMPARE(mainWindows().size(), 1);
  }
};

QTEST_MAIN(tst_TrayXvfb)
#include "tst_TrayXvfb.moc"
