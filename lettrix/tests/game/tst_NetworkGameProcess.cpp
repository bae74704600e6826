/*
 * Starts the built program as a separate process and checks it from outside. Environment points
 * the child's config and data folders into one temporary home shared by both tests and removes the
 * display variables, so the child gets the offscreen platform only when asked for. One test passes
 * wrong start-up arguments and expects exit code 2, the offending word on standard error and no
 * settings folder. The other writes settings, starts the program as host on a free port, then
 * builds a client window in this process that joins it and waits for the host's nickname.
 */
#include <QDir>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "game/frmMain.h"
#include "game/session/GameSession.h"
#include "locale/LangStrings.h"
#include "options/SecretStore.h"
#include "options/clsGameOptions.h"
#include "scoring/clsPlayerList.h"

// The real program started with --host, joined by a game window of this
// process over 127.0.0.1; and start-up options given wrongly, which end the
// program before any window or chooser.
class tst_NetworkGameProcess final : public QObject {
  Q_OBJECT

  QProcessEnvironment Environment(bool display) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_home.path() + QStringLiteral("/data"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (display)
      env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    else
      env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    return env;
  }

  // Listening on port 0 lets the system pick an unused port. The probe closes when it goes out of
  // scope, so the port is free again but not reserved. A return of 0 means listening failed, which
  // the caller's port > 0 check catches.
  static int FreePort() {
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
      return 0;
    return probe.serverPort();
  }

private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    LettrixLang::SetLangOffset(LettrixLang::kEnglish);
  }

  void mistakesEndBeforeAnythingStarts() {
    struct Case {
      const char *name;
      QStringList args;
      QString inError;
    };
    // Each case gives the arguments and a quoted piece that must appear in standard error. Every
    // case must end with exit code 2.
    const Case cases[] = {
        {"join without address", {QStringLiteral("--join")}, QStringLiteral("'--join'")},
        {"port out of range",
         {QStringLiteral("--host"), QStringLiteral("--port"), QStringLiteral("70000")},
         QStringLiteral("'70000'")},
        {"stray word", {QStringLiteral("--host"), QStringLiteral("now")}, QStringLiteral("'now'")},
    };
    for (const Case &c : cases) {
      QProcess p;
      p.setProcessEnvironment(Environment(false));
      p.start(QStringLiteral(TEST_BIN_DIR "/lettrix"), c.args);
      QVERIFY2(p.waitForFinished(30000), c.name);
      QCOMPARE(p.exitCode(), 2);
      const QString err = QString::fromUtf8(p.readAllStandardError());
      QVERIFY2(err.contains(c.inError), qPrintable(err));
    }
    // Nothing was written: no chooser, no window, no settings.
    QVERIFY(!QDir(m_home.path() + QStringLiteral("/config/Lettrix")).exists());
  }

  // This must run after mistakesEndBeforeAnythingStarts, because it creates the config/Lettrix
  // folder that test expects to be absent. QtTest runs slots in declaration order.
  void hostStartedFromTheCommandLineIsJoined() {
    {
      // The path matches the XDG_CONFIG_HOME that Environment gives the child, so the host reads
      // these values. The inner scope makes the sync finish before the host starts.
      SettingsStore store =
          SettingsStore::atPath(m_home.path() + QStringLiteral("/config/Lettrix/Lettrix.conf"));
      store.setValue(QStringLiteral("Options"), QStringLiteral("Language"), QStringLiteral("en"));
      store.setValue(QStringLiteral("Options"), QStringLiteral("ShowSolver"), QStringLiteral("0"));
      store.setValue(QStringLiteral("Options"), QStringLiteral("SoundActive"), QStringLiteral("0"));
      QVERIFY(store.sync());
    }
    const int port = FreePort();
    QVERIFY(port > 0);
    QProcess host;
    host.setProcessEnvironment(Environment(true));
    host.start(QStringLiteral(TEST_BIN_DIR "/lettrix"),
               {QStringLiteral("--host"), QStringLiteral("--port"), QString::number(port),
                QStringLiteral("--nick"), QStringLiteral("Cmd Host")});
    QVERIFY(host.waitForStarted(10000));

    frmMain::Exiting = false;
    frmMain::Setup setup;
    setup.settingsPath = m_home.path() + QStringLiteral("/client.conf");
    setup.secrets = &m_keyring;
    setup.programFolder = m_home.path() + QStringLiteral("/bin");
    auto client = std::make_unique<frmMain>(setup);
    client->Options().NickName = QStringLiteral("Guest");
    client->Options().ServerPort = port;
    // The program needs a moment before it listens.
    for (int attempt = 0; attempt < 60 && !client->Session().Status().InternetGame; ++attempt) {
      // There are up to 60 tries, 250 ms apart, about 15 seconds in all. The loop stops as soon as
      // InternetGame turns true.
      client->Join(QStringLiteral("127.0.0.1"));
      if (!client->Session().Status().InternetGame)
        QTest::qWait(250);
    }
    QVERIFY(client->Session().Status().InternetGame);
    // Two players means the guest and the host. The host's --nick value is expected at position 2
    // of the client's list.
    QVERIFY(QTest::qWaitFor([&] { return client->Session().PlayerList().NumberOfPlayers() == 2; },
                            10000));
    QCOMPARE(client->Session().PlayerList().GetPlayer(2), std::string("Cmd Host"));

    client.reset();
    host.kill();
    host.waitForFinished(10000);
  }

private:
  QTemporaryDir m_home;
  MemorySecretStore m_keyring;
};

QTEST_MAIN(tst_NetworkGameProcess)
#include "tst_NetworkGameProcess.moc"
