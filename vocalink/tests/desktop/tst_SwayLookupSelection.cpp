// The custom-shortcut way on a real Wayland compositor: a headless sway (run as an
// unprivileged user, as sway requires) binds a key to "vocalink --lookup-selection"; another
// program (wl-copy) selects a word, wtype presses the key, and the running instance (this
// test's window with the offline WordNet) shows the word's definition. Also: the real program
// comes up on sway as a native Wayland window under its own app id.
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <unistd.h>

#include <memory>

#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"
#include "desktop/DesktopIntegration.h"
#include "desktop/InstanceClient.h"
#include "desktop/SelectionCapture.h"
#include "desktop/clsInstanceServer.h"
#include "http/ProxyConfig.h"
#include "lookup/DictionaryLookup.h"
#include "lookup/frmMain.h"
#include "settings/LangStrings.h"
#include "settings/clsSettings.h"
#include "ui/RichTextPane.h"

namespace {

// Looks the program up on PATH, so initTestCase can skip rather than fail when a tool is absent.
bool haveTool(const QString &program) {
  return !QStandardPaths::findExecutable(program).isEmpty();
}

// sway refuses to run as root: the whole test becomes the unprivileged "nobody".
bool dropRoot(QString *why) {
  // An unprivileged run keeps its own ids; only root is switched.
  if (geteuid() != 0)
    return true;
  // These ids match the ones copyProgramForTheUnprivilegedUser gives the copied program and its
  // folder, so the process can still run that copy after the switch.
  const gid_t group = 65534;
  const uid_t user = 65534;
  // The order matters: supplementary groups and the group id must go before setuid, because once
  // the user id is dropped the process may no longer change them. The first call that fails stops
  // the chain.
  if (setgroups(0, nullptr) != 0 || setgid(group) != 0 || setuid(user) != 0) {
    *why = QStringLiteral("cannot become an unprivileged user");
    return false;
  }
  return true;
}

} // namespace

// One headless sway serves every test. initTestCase starts it and records its socket in m_wayland,
// and cleanupTestCase stops it, so the tests share m_dir, m_runtime and the running compositor.
class tst_SwayLookupSelection final : public QObject {
  Q_OBJECT

  std::unique_ptr<QTemporaryDir> m_dir;
  // The owner-only runtime folder inside m_dir. It holds sway's Wayland and IPC sockets and,
  // through XDG_RUNTIME_DIR, this test's instance socket.
  QString m_runtime;
  QString m_wayland; // the compositor's socket, as an absolute path
  // The compositor process, alive from initTestCase to cleanupTestCase.
  std::unique_ptr<QProcess> m_sway;

  // Built from scratch rather than from the system environment, so a client reaches only this
  // compositor. PATH is kept so the tools are found, and DISPLAY is never passed.
  QProcessEnvironment clientEnvironment() const {
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), m_dir->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    env.insert(QStringLiteral("WAYLAND_DISPLAY"), m_wayland);
    return env;
  }

  // Returns the exit code. It returns -1 when the program is not finished after 10 s (it is then
  // killed and reaped) or ends abnormally. Error output goes to the test's own stderr.
  int run(const QString &program, const QStringList &arguments) {
    QProcess p;
    p.setProcessEnvironment(clientEnvironment());
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(program, arguments);
    // This also returns false when the program never started, which likewise yields -1.
    if (!p.waitForFinished(10000)) {
      p.kill();
      p.waitForFinished();
      return -1;
    }
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  }

  QString vocalink() const {
    // m_program is set only when running as root and the copy succeeded. Otherwise the build
    // tree's program is used.
    return m_program.isEmpty() ? QStringLiteral(TEST_BIN_DIR "/vocalink") : m_program;
  }
  // The program as the unprivileged user can start it.
  QString m_program;
  // Holds the copies. Its destructor removes them when the test object goes away.
  std::unique_ptr<QTemporaryDir> m_programFolder;

  // The build tree may lie where only root may enter (a private temporary
  // folder): the unprivileged user then starts a copy in a folder it owns,
  // with the windows' module beside it as in the build.
  bool copyProgramForTheUnprivilegedUser() {
    // Without root, no ids change and the build tree stays reachable, so no copy is made.
    if (geteuid() != 0)
      return true;
    m_programFolder =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vocalink-bin-XXXXXX"));
    if (!m_programFolder->isValid())
      return false;
    // Read and execute for group and others, so the copies stay usable whichever user runs them.
    const auto everyone = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                          QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                          QFileDevice::ExeOther;
    for (const QString &name : {QStringLiteral("vocalink"), QStringLiteral("vocalink-window.so")}) {
      const QString copy = m_programFolder->filePath(name);
      // The folder is fresh, so QFile::copy finds no existing file in the way. Any failed copy,
      // permission change or chown returns false, and initTestCase then fails.
      if (!QFile::copy(QStringLiteral(TEST_BIN_DIR "/") + name, copy) ||
          !QFile::setPermissions(copy, everyone) || ::chown(qPrintable(copy), 65534, 65534) != 0)
        return false;
    }
    // Owned by the unprivileged user, so the folder goes at the end.
    if (!QFile::setPermissions(m_programFolder->path(), everyone) ||
        ::chown(qPrintable(m_programFolder->path()), 65534, 65534) != 0)
      return false;
    // From here on vocalink(), and so the sway binding written later, use the copy.
    m_program = m_programFolder->filePath(QStringLiteral("vocalink"));
    return true;
  }

private slots:
  void initTestCase() {
    // All tools are checked before anything changes; a missing one skips every test in the case.
    for (const char *tool : {"sway", "wl-copy", "wl-paste", "wtype", "swaymsg"})
      if (!haveTool(QString::fromLatin1(tool)))
        QSKIP(qPrintable(QStringLiteral("%1 is needed").arg(QLatin1String(tool))));
    if (!QFileInfo::exists(QStringLiteral("/usr/share/dictd/wn.index")))
      QSKIP("the offline WordNet (dict-wn) is needed");
    // This still checks the build-tree path: the copy is made only afterwards, while the test is
    // still root.
    if (!QFileInfo(vocalink()).isExecutable())
      QSKIP("the program is not built");
    // The copy must come before dropRoot, since only root can read the build tree and chown the
    // files.
    QVERIFY(copyProgramForTheUnprivilegedUser());
    QString why;
    if (!dropRoot(&why))
      QSKIP(qPrintable(why));
    // Created after dropping root, so the unprivileged user owns m_dir and everything sway writes
    // there.
    m_dir =
        std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/vocalink-sway-XXXXXX"));
    QVERIFY(m_dir->isValid());
    m_runtime = m_dir->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(m_runtime));
    // The XDG base directory rules expect the runtime folder to be private to its owner.
    QFile::setPermissions(m_runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // No X server: the Wayland readers alone.
    qunsetenv("DISPLAY");
    // The instance socket of this test's window lives there too.
    qputenv("XDG_RUNTIME_DIR", m_runtime.toUtf8());

    // Without Xwayland there is one headless output, and Alt+F10 runs the program with
    // --lookup-selection. The key chord must match the one wtype presses below.
    const QString config = m_dir->filePath(QStringLiteral("sway.conf"));
    QFile file(config);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QStringLiteral("xwayland disable\n"
                              "output HEADLESS-1 resolution 1024x768\n"
                              "bindsym Mod1+F10 exec %1 --lookup-selection\n")
                   .arg(vocalink())
                   .toUtf8());
    file.close();
    // Headless backend, no input devices required and the pixman software renderer, so sway needs
    // neither a seat nor a GPU.
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), qEnvironmentVariable("PATH"));
    env.insert(QStringLiteral("HOME"), m_dir->path());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("WLR_BACKENDS"), QStringLiteral("headless"));
    env.insert(QStringLiteral("WLR_LIBINPUT_NO_DEVICES"), QStringLiteral("1"));
    env.insert(QStringLiteral("WLR_RENDERER"), QStringLiteral("pixman"));
    m_sway = std::make_unique<QProcess>();
    m_sway->setProcessEnvironment(env);
    m_sway->setStandardOutputFile(QProcess::nullDevice());
    // Kept so that a failed start can be reported in the skip message.
    m_sway->setStandardErrorFile(m_dir->filePath(QStringLiteral("sway.log")));
    m_sway->start(QStringLiteral("sway"), {QStringLiteral("-c"), config});
    QVERIFY(m_sway->waitForStarted(5000));
    // Polls for a wayland-* entry in the runtime folder, passing over its .lock companion. It also
    // stops as soon as sway exits; in that case m_wayland stays empty.
    const bool up = QTest::qWaitFor(
        [this] {
          for (const QString &name : QDir(m_runtime).entryList({QStringLiteral("wayland-*")},
                                                               QDir::AllEntries | QDir::System))
            if (!name.endsWith(QLatin1String(".lock"))) {
              m_wayland = m_runtime + QLatin1Char('/') + name;
              return true;
            }
          return m_sway->state() == QProcess::NotRunning;
        },
        15000);
    // If sway quits at once, up is true but m_wayland is empty, so the test case is skipped with
    // the last 600 bytes of sway.log.
    if (!up || m_wayland.isEmpty()) {
      QFile log(m_dir->filePath(QStringLiteral("sway.log")));
      log.open(QIODevice::ReadOnly);
      QSKIP(qPrintable(QStringLiteral("headless sway does not start here: ") +
                       QString::fromUtf8(log.readAll().right(600))));
    }
  }

  // A polite terminate first, then kill after 5 s; the last wait reaps the process either way.
  void cleanupTestCase() {
    if (m_sway) {
      m_sway->terminate();
      if (!m_sway->waitForFinished(5000))
        m_sway->kill();
      m_sway->waitForFinished(3000);
    }
  }

  // The window built in this process is the running instance. The key bound in sway starts a
  // second vocalink, which passes the lookup over the instance socket to this window.
  void boundKeyLooksUpTheSelectedWordInTheRunningInstance() {
    LangOffset = 1000;
    InterfaceLanguageCode = "en";
    SettingsStore store(SettingsStore::atPath(m_dir->filePath(QStringLiteral("Vocalink.conf"))));
    store.setValue(QStringLiteral("Desktop"), QStringLiteral("NoTrayNoticeShown"),
                   QStringLiteral("True"));
    // Static, so the catalogue is loaded once per process.
    static const CatalogueLoad load = LoadCatalogue("");
    clsSettings settings(store, load.Catalogue);
    DictionaryLookup dictionaries(WinetConfig{}, DictionaryLookup::ProgramLocator());
    frmMain window(load.Catalogue);
    window.SetMessageHandler([](const QString &) {});
    window.SetDictionaryLookup(&dictionaries);
    DesktopIntegration desktop(window, settings, store, load.Catalogue);
    desktop.SetTrayAvailable(false);
    // ENEN7: WordNet, read from the installed dict-wn; the default hot key keeps it.
    window.Load({"EN", "EN", 6, false});

    // This window is the running instance.
    const std::string socketPath = InstanceClient::SocketPath();
    QVERIFY(!socketPath.empty());
    // The folder is the socket path up to its last '/', for example "a/b/s" gives "a/b". It must
    // exist with private permissions before the lock and the listening socket are made in it.
    QVERIFY(InstanceClient::EnsurePrivateFolder(socketPath.substr(0, socketPath.rfind('/'))));
    // The lock and the server live until the end of this function, covering the whole round trip.
    InstanceClient::InstanceLock lock;
    QVERIFY(lock.TryLock(InstanceClient::LockPath(socketPath)));
    clsInstanceServer instance;
    QVERIFY(instance.Listen(QString::fromStdString(socketPath)));
    instance.SetMainWindow(&window);
    // Requests arriving on the socket reach the desktop integration, which performs the lookup in
    // the window.
    connect(&instance, &clsInstanceServer::HotkeyRequested, &desktop,
            &DesktopIntegration::HandleHotkeyRequest);

    // Sets the primary selection, not the clipboard, and must exit with 0.
    QCOMPARE(
        run(QStringLiteral("wl-copy"), {QStringLiteral("--primary"), QStringLiteral("lexicon")}),
        0);
    // -M holds Alt, -k taps F10 and -m releases Alt, which is the chord bound in sway.conf.
    QCOMPARE(run(QStringLiteral("wtype"),
                 {QStringLiteral("-M"), QStringLiteral("alt"), QStringLiteral("-k"),
                  QStringLiteral("F10"), QStringLiteral("-m"), QStringLiteral("alt")}),
             0);
    // Up to 20 s: sway has to start the second process, which reads the selection and hands it
    // over before the window looks the word up.
    QTRY_COMPARE_WITH_TIMEOUT(window.cboWord()->currentText(), QStringLiteral("lexicon"), 20000);
    QTRY_VERIFY_WITH_TIMEOUT(
        window.txtDefinition()->toPlainText().contains(QStringLiteral("vocabulary")), 20000);
    QVERIFY(window.isVisible());
  }

  // Each row gives wl-copy's arguments, the bytes fed to its stdin and the text expected back. An
  // empty expected string means nothing usable was read.
  void waylandSelectionIsReadWithoutFocus_data() {
    QTest::addColumn<QStringList>("copy"); // wl-copy's arguments; empty: clear the selection
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QString>("read");
    QTest::newRow("word") << QStringList{QStringLiteral("--primary"), QStringLiteral(" café\n")}
                          << QByteArray() << QStringLiteral(" café\n");
    QTest::newRow("nothing selected") << QStringList{} << QByteArray() << QString();
    QTest::newRow("not text") << QStringList{QStringLiteral("--primary"), QStringLiteral("--type"),
                                             QStringLiteral("image/png")}
                              << QByteArray("\x89PNG\r\n\x1a\n", 8) << QString();
    // One byte over MaxSelectionBytes reads as empty, while exactly MaxSelectionBytes comes back
    // whole, so the limit is inclusive.
    QTest::newRow("over the limit")
        << QStringList{QStringLiteral("--primary")}
        << QByteArray(int(SelectionSources::MaxSelectionBytes) + 1, 'a') << QString();
    QTest::newRow("at the limit") << QStringList{QStringLiteral("--primary")}
                                  << QByteArray(int(SelectionSources::MaxSelectionBytes), 'a')
                                  << QString(int(SelectionSources::MaxSelectionBytes),
                                             QLatin1Char('a'));
  }
  void waylandSelectionIsReadWithoutFocus() {
    QFETCH(QStringList, copy);
    QFETCH(QByteArray, input);
    QFETCH(QString, read);
    QProcess wlCopy;
    wlCopy.setProcessEnvironment(clientEnvironment());
    // An empty row clears the primary selection instead of setting it.
    wlCopy.start(QStringLiteral("wl-copy"),
                 copy.isEmpty()
                     ? QStringList{QStringLiteral("--primary"), QStringLiteral("--clear")}
                     : copy);
    // When arguments give no text, wl-copy takes its content from stdin. For the "word" row the
    // input is empty and the text comes from the arguments.
    wlCopy.write(input);
    wlCopy.closeWriteChannel();
    QVERIFY(wlCopy.waitForFinished(10000));
    QCOMPARE(wlCopy.exitCode(), 0);

    qputenv("WAYLAND_DISPLAY", m_wayland.toUtf8());
    const std::optional<QString> text = CaptureWaylandSelection(2000);
    // Even the empty cases return a value: empty text, not an absent result.
    QVERIFY(text.has_value());
    QCOMPARE(*text, read);
    // The session's reader takes it from there, and the clipboard stays out of it.
    const SelectionReading reading =
        ReadSelection({"wayland", m_wayland.toStdString(), "", "sway"},
                      []() -> std::optional<QString> { return QStringLiteral("clipboard"); });
    QCOMPARE(reading.Text, read);
    QCOMPARE(reading.Note, SelectionSources::Note::None);
    qunsetenv("WAYLAND_DISPLAY");
  }

  void withoutAWaylandReaderTheClipboardIsTakenAndSaidSo() {
    // A compositor that cannot be reached (wl-paste fails) and no X server.
    qputenv("WAYLAND_DISPLAY", QByteArray("/nonexistent/wayland-9"));
    const SelectionReading reading =
        ReadSelection({"wayland", "/nonexistent/wayland-9", "", "GNOME"},
                      []() -> std::optional<QString> { return QStringLiteral("copied"); });
    qunsetenv("WAYLAND_DISPLAY");
    // The fallback's text is used, flagged as ClipboardUsed, and the note tells the user to copy
    // with Ctrl+C.
    QCOMPARE(reading.Text, QStringLiteral("copied"));
    QCOMPARE(reading.Note, SelectionSources::Note::ClipboardUsed);
    QVERIFY(SelectionNoteText(reading.Note).contains(QStringLiteral("Ctrl+C")));
  }

  void programIsANativeWaylandWindowWithItsAppId() {
    // A user of its own (settings, instance socket) so it does not hand over to the test.
    QTemporaryDir home(m_dir->filePath(QStringLiteral("home-XXXXXX")));
    const QString runtime = home.filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    QFile::setPermissions(runtime,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // Prewritten settings: English interface, with the no-tray notice already marked as shown.
    QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("config/Vocalink"))));
    QFile conf(home.filePath(QStringLiteral("config/Vocalink/Vocalink.conf")));
    QVERIFY(conf.open(QIODevice::WriteOnly));
    conf.write("[General]\nInterfaceLanguage=en\n[Desktop]\nNoTrayNoticeShown=True\n");
    conf.close();
    // The base keeps WAYLAND_DISPLAY as the compositor's absolute socket path, so it still works
    // under the program's own runtime folder. QT_QPA_PLATFORM forces Qt's native Wayland backend.
    QProcessEnvironment env = clientEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("wayland"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.start(vocalink(), {});
    QVERIFY(program.waitForStarted(5000));
    QString tree;
    const bool shown = QTest::qWaitFor(
        [&] {
          QProcess swaymsg;
          QProcessEnvironment ipc = clientEnvironment();
          // The IPC socket is looked up in the compositor's runtime folder, not the program's.
          const QStringList sockets =
              QDir(m_runtime).entryList({QStringLiteral("sway-ipc.*.sock")}, QDir::System);
          // Before the IPC socket exists, swaymsg has no SWAYSOCK and prints nothing, and polling
          // goes on.
          if (!sockets.isEmpty())
            ipc.insert(QStringLiteral("SWAYSOCK"), m_runtime + QLatin1Char('/') + sockets.first());
          swaymsg.setProcessEnvironment(ipc);
          swaymsg.start(QStringLiteral("swaymsg"),
                        {QStringLiteral("-t"), QStringLiteral("get_tree")});
          swaymsg.waitForFinished(5000);
          tree = QString::fromUtf8(swaymsg.readAllStandardOutput());
          // Matches swaymsg's JSON text as printed, a key and value separated by ": ".
          return tree.contains(QStringLiteral("\"app_id\": \"vocalink\"")) ||
                 program.state() == QProcess::NotRunning;
        },
        20000);
    // Stopped before the verdict, so a failed check does not leave it running.
    program.terminate();
    if (!program.waitForFinished(5000))
      program.kill();
    // Checking shown alone is not enough, because the program exiting also ends the wait. On
    // failure, the last 400 characters of the tree are shown.
    QVERIFY2(shown && tree.contains(QStringLiteral("\"app_id\": \"vocalink\"")),
             qPrintable(tree.right(400)));
  }
};

// Creates the application object and runs the private slots in declaration order, initTestCase
// first.
QTEST_MAIN(tst_SwayLookupSelection)
#include "tst_SwayLookupSelection.moc"
