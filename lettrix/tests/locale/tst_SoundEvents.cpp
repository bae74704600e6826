/*
 * Tests which sound events are offered to the player and the rule that only known event ids or
 * existing files make a sound. RecordingOutput takes the place of real output and logs each
 * request with an event: or file: prefix, so a test can tell which path was taken. Theme listings
 * come from index.theme files written into temporary folders, or from the freedesktop theme when
 * installed. The last test uses the real desktop player and checks that its library loads only on
 * the first sound.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "common/SettingsStore.h"
#include "locale/SoundEvents.h"
#include "options/clsGameOptions.h"

using namespace LettrixSound;

namespace {

// Records what would have been played.
class RecordingOutput final : public ISoundOutput {
public:
  // The test owns the log and the output keeps only a pointer, so the list must outlive the
  // player.
  explicit RecordingOutput(QStringList *log) : m_log(log) {}
  void PlayEvent(const QString &eventId) override { *m_log << QStringLiteral("event:") + eventId; }
  void PlayFile(const QString &filePath) override { *m_log << QStringLiteral("file:") + filePath; }

private:
  QStringList *m_log;
};

// Parent folders are made first; the default empty content is enough where only the file's name
// matters.
void writeFile(const QString &path, const QByteArray &bytes = {}) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

QStringList labels(const std::vector<clsEventEntry> &events) {
  QStringList out;
  for (const auto &e : events)
    out << e.EventLabel;
  return out;
}

} // namespace

// The sound events offered to the player and the rule that only known
// events or existing files ever make a sound.
class tst_SoundEvents final : public QObject {
  Q_OBJECT

private slots:
  // Skipped unless the freedesktop sound theme is installed.
  void installedFreedesktopTheme() {
    if (!QFileInfo::exists(QStringLiteral("/usr/share/sounds/freedesktop/index.theme")))
      QSKIP("sound-theme-freedesktop is not installed");
    const auto events = EnumerateSoundEvents({QStringLiteral("/usr/share/sounds")});
    const QStringList ids = labels(events);
    // The ten game events start with these ids; every one must be offered.
    for (int i = 0; i < clsGameOptions::kSoundCount; ++i)
      QVERIFY2(ids.contains(clsGameOptions::DefaultSound(i)),
               qPrintable(clsGameOptions::DefaultSound(i)));
    // The description is the id with hyphens as spaces and a capital first letter, here and for
    // dialog-error below.
    const auto it = std::find_if(events.begin(), events.end(), [](const clsEventEntry &e) {
      return e.EventLabel == QLatin1String("network-connectivity-established");
    });
    QVERIFY(it != events.end());
    QCOMPARE(it->EventDescription, QStringLiteral("Network connectivity established"));
    // The offered list must be sorted by id.
    QVERIFY(std::is_sorted(ids.begin(), ids.end()));
  }

  void themeFolderRules() {
    QTemporaryDir root;
    const QString personal = root.filePath(QStringLiteral("personal"));
    const QString system = root.filePath(QStringLiteral("system"));
    // The personal copy of the theme hides the system one entirely.
    writeFile(
        personal + QStringLiteral("/mytheme/index.theme"),
        "[Sound Theme]\nName=Mine\nDirectories=stereo,5.1\n\n[stereo]\nOutputProfile=stereo\n");
    writeFile(personal + QStringLiteral("/mytheme/stereo/bell.oga"));
    writeFile(personal + QStringLiteral("/mytheme/stereo/dialog-error.wav"));
    writeFile(personal + QStringLiteral("/mytheme/stereo/readme.txt"));
    writeFile(personal + QStringLiteral("/mytheme/stereo/bell.disabled"));
    writeFile(personal + QStringLiteral("/mytheme/5.1/bell.ogg"));
    writeFile(personal + QStringLiteral("/mytheme/5.1/complete.ogg"));
    writeFile(system + QStringLiteral("/mytheme/index.theme"),
              "[Sound Theme]\nDirectories=stereo\n");
    writeFile(system + QStringLiteral("/mytheme/stereo/only-in-system.oga"));
    // A theme that points outside itself lists nothing from there.
    writeFile(system + QStringLiteral("/escape/index.theme"),
              "[Sound Theme]\nDirectories=../mytheme/stereo,/etc\n");

    // Expected: bell once though it sits in both folders, the 5.1 folder read although it has no
    // section, readme.txt and bell.disabled left out, and only-in-system hidden by the personal
    // copy.
    const auto events = EnumerateSoundEvents({personal, system}, QStringLiteral("mytheme"));
    QCOMPARE(labels(events), (QStringList{QStringLiteral("bell"), QStringLiteral("complete"),
                                          QStringLiteral("dialog-error")}));
    QCOMPARE(events[2].EventDescription, QStringLiteral("Dialog error"));
    // escape's folders lead outside its own theme folder and "missing" has no index.theme
    // anywhere, so both list nothing.
    QVERIFY(EnumerateSoundEvents({personal, system}, QStringLiteral("escape")).empty());
    QVERIFY(EnumerateSoundEvents({personal, system}, QStringLiteral("missing")).empty());
  }

  void playsOnlyKnownEventsOrFiles() {
    QTemporaryDir root;
    const QString file = root.filePath(QStringLiteral("ding.wav"));
    writeFile(file, "RIFF");
    QStringList played;
    // The player knows only the ids given here; anything else must name an existing file by
    // absolute path.
    SoundPlayer player({{QStringLiteral("bell"), QStringLiteral("Bell")},
                        {QStringLiteral("complete"), QStringLiteral("Complete")}},
                       std::make_unique<RecordingOutput>(&played));
    struct Case {
      const char *name;
      QString sound;
      QString expected;
    };
    const Case cases[] = {
        {"theme event", QStringLiteral("bell"), QStringLiteral("event:bell")},
        {"empty name", QString(), QString()},
        // An id the theme lacks, even one libcanberra would shorten to a
        // known one, stays silent.
        {"unknown id", QStringLiteral("bell-terminal"), QString()},
        {"former Windows alias", QStringLiteral("SystemAsterisk"), QString()},
        {"existing file", file, QStringLiteral("file:") + file},
        {"missing file", root.filePath(QStringLiteral("none.wav")), QString()},
        {"relative file name", QStringLiteral("ding.wav"), QString()},
    };
    // played is cleared per case, so each case expects exactly one entry or none.
    for (const Case &c : cases) {
      played.clear();
      player.Play(c.sound);
      QCOMPARE(played, c.expected.isEmpty() ? QStringList() : QStringList{c.expected});
    }
  }

  void optionsPlayThroughTheHook() {
    QTemporaryDir home;
    QStringList played;
    auto shared = std::make_shared<SoundPlayer>(
        std::vector<clsEventEntry>{{QStringLiteral("bell"), QStringLiteral("Bell")},
                                   {QStringLiteral("complete"), QStringLiteral("Complete")}},
        std::make_unique<RecordingOutput>(&played));
    clsGameOptions options(SettingsStore::atPath(home.filePath(QStringLiteral("Lettrix.conf"))),
                           clsGameOptions::Context{1000, home.path()});
    // The options play through the hook they are given; capturing the shared_ptr keeps the player
    // alive as long as the hook.
    options.SetSoundPlayer([shared](const QString &name) { shared->Play(name); });
    options.SetSound(4, QStringLiteral("complete"));
    options.SetSound(5, QStringLiteral("no-such-event"));
    options.SetSound(6, QString());
    // Index 4 holds a known id and plays; 5 is unknown and 6 empty, both silent, so one entry
    // results.
    options.PlaySound(4);
    options.PlaySound(5);
    options.PlaySound(6);
    QCOMPARE(played, QStringList{QStringLiteral("event:complete")});
    // With SoundActive off no index plays at all, so the count stays at one.
    options.SoundActive = false;
    for (int i = 0; i < clsGameOptions::kSoundCount; ++i)
      options.PlaySound(i);
    QCOMPARE(played.size(), 1);
  }

  // Reads the process's memory map, a Linux file; the library must not be mapped before the first
  // sound and must be mapped after.
  void desktopPlayerNeverBlocksWithoutDevice() {
    // The sound library is opened by the first sound, not when the game starts.
    const auto soundLibraryLoaded = [] {
      QFile maps(QStringLiteral("/proc/self/maps"));
      return maps.open(QIODevice::ReadOnly) && maps.readAll().contains("libcanberra");
    };
    QVERIFY(!soundLibraryLoaded());
    // CI has no sound server: asking must return at once and do no harm.
    const auto play = DesktopSoundPlayer();
    play(QStringLiteral("bell"));
    play(QStringLiteral("no-such-event"));
    play(QString());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString file = folder.filePath(QStringLiteral("not-really.wav"));
    writeFile(file, "RIFF");
    play(file);
    QVERIFY(soundLibraryLoaded());
  }
};

QTEST_MAIN(tst_SoundEvents)
#include "tst_SoundEvents.moc"
