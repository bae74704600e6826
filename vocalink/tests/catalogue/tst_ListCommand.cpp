// "vocalink --list" run as its own process: the dictionary codes of the
// catalogue the window would load, without a window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include "../lookup/MiniDictd.h"

class tst_ListCommand final : public QObject {
  Q_OBJECT

private:
  struct Run {
    int exitCode = -1;
    QStringList lines;
    QString errors;
  };

  // Runs the program with its own config folder; an unusable display
  // platform proves that no window is opened.
  Run list(const QByteArray &userCatalogue = {}, const QByteArray &ini = {},
           const QString &home = {}) {
    QTemporaryDir config;
    return run(config, {QStringLiteral("--list")}, userCatalogue, ini, home);
  }

  // Runs the program with the config folder given: its user catalogue file, vocalink.ini
  // and, under data/vocalink/dictd, the user's own dictionaries.
  Run run(const QTemporaryDir &config, const QStringList &arguments,
          const QByteArray &userCatalogue = {}, const QByteArray &ini = {},
          const QString &home = {}) {
    if (!ini.isNull()) {
      QDir(config.path()).mkpath(QStringLiteral("Vocalink"));
      QFile file(config.filePath(QStringLiteral("Vocalink/vocalink.ini")));
      file.open(QIODevice::WriteOnly);
      file.write(ini);
    }
    if (!userCatalogue.isNull()) {
      QDir(config.path()).mkpath(QStringLiteral("Vocalink"));
      QFile file(config.filePath(QStringLiteral("Vocalink/catalogue.ini")));
      file.open(QIODevice::WriteOnly);
      file.write(userCatalogue);
    }
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    if (!home.isEmpty())
      env.insert(QStringLiteral("HOME"), home);
    // Only the test's dictionary folders and Debian's.
    env.insert(QStringLiteral("XDG_DATA_HOME"), config.filePath(QStringLiteral("data")));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TEST_BIN_DIR "/vocalink"), arguments);
    Run run;
    if (!process.waitForFinished(30000)) {
      process.kill();
      process.waitForFinished();
      return run;
    }
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'));
    if (!run.lines.isEmpty() && run.lines.last().isEmpty())
      run.lines.removeLast();
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
  }

private slots:
  void listsEveryCodeInOrder() {
    const Run run = list();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.lines.size(), 69 + 39);
    QCOMPARE(run.lines.first(), QStringLiteral("000: Español-Español Vox Definiciones"));
    QCOMPARE(run.lines.at(7),
             QStringLiteral("007: Español-Español Espasa Calpe Antónimos [unavailable]"));
    QCOMPARE(run.lines.at(8), QStringLiteral("010: Español-English Vox [unavailable]"));
    QVERIFY(run.lines.contains(QStringLiteral("104: English-Español Espasa Calpe [unavailable]")));
    QVERIFY(run.lines.contains(
        QStringLiteral("660: Nederlands-Nederlands Van Dale Hedendaags Nederlands")));
    QCOMPARE(run.lines.at(68), QStringLiteral("880: Português-Português Dicionário Priberam"));
    // The dictd-format dictionaries follow the web ones, each list in code order.
    // Offline records are marked by whether their files are on this machine.
    const auto offline = [](const char *database) {
      return QFile::exists(QStringLiteral("/usr/share/dictd/%1.index").arg(QLatin1String(database)))
                 ? QStringLiteral(" [offline]")
                 : QStringLiteral(" [offline, not installed]");
    };
    QCOMPARE(run.lines.at(69),
             QStringLiteral("015: Español-English FreeDict") + offline("freedict-spa-eng"));
    QVERIFY(run.lines.contains(QStringLiteral("116: English-English WordNet") + offline("wn")));
    QVERIFY(run.lines.contains(QStringLiteral("118: English-English dict.org [DICT server]")));
    QCOMPARE(run.lines.last(),
             QStringLiteral("830: Português-Deutsch FreeDict") + offline("freedict-por-deu"));
    for (const auto &[from, to] : {std::pair{0, 69}, std::pair{69, 69 + 39}}) {
      QStringList codes;
      for (int i = from; i < to; ++i)
        codes << run.lines.at(i).left(3);
      QStringList sorted = codes;
      sorted.sort();
      QCOMPARE(codes, sorted);
    }
  }

  // The folders of DictdPath count, "~" read as the home folder; a folder
  // that cannot be read so is named on standard error.
  void offlineRecordsAreMarkedByWhetherTheirFilesAreHere() {
    QTemporaryDir home;
    QDir(home.path()).mkpath(QStringLiteral("dicts"));
    for (const char *name : {"freedict-por-deu.index", "freedict-por-deu.dict"}) {
      QFile file(home.filePath(QStringLiteral("dicts/") + QLatin1String(name)));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write("00databaseutf8\tA\tP\n");
    }
    const Run run =
        list({}, "[General]\nDictdPath=~/dicts:$VOCALINK_TEST_NOT_SET/x\n", home.path());
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.last(), QStringLiteral("830: Português-Deutsch FreeDict [offline]"));
    QVERIFY2(run.errors.contains(QStringLiteral("$VOCALINK_TEST_NOT_SET is not set")),
             qPrintable(run.errors));
    if (!QFile::exists(QStringLiteral("/usr/share/dictd/freedict-por-fra.index")))
      QVERIFY(run.lines.contains(
          QStringLiteral("820: Português-Français FreeDict [offline, not installed]")));
  }

  // A dictionary without a lookup address keeps its line, with a mark after it, until the
  // user's catalogue gives it one.
  void marksDictionariesWithoutAnAddress() {
    const QString sapere = QStringLiteral("050: Español-Italiano Diz. Linguistici Sapere");
    const QString mark = QStringLiteral(" [no lookup address]");
    Run run = list();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 69 + 39);
    QVERIFY(run.lines.contains(sapere + mark));
    QCOMPARE(run.lines.at(1), QStringLiteral("001: Español-Español Vox Sinónimos y Antónimos"));
    // The dictionaries of gone publishers carry their own mark instead.
    QCOMPARE(run.lines.filter(mark).size(), 10);
    for (const QString &line : run.lines)
      QVERIFY2(!line.contains(mark) || line.endsWith(mark), qPrintable(line));

    run = list("[ESIT1]\nTitle = \"Diz. Linguistici Sapere\"\nWebPage = \"www.example.org/?q=\"\n");
    QCOMPARE(run.errors, QString());
    QVERIFY(run.lines.contains(sapere));
    QCOMPARE(run.lines.filter(mark).size(), 9);
  }

  // A dictionary whose publisher is gone keeps its code and title, marked as unavailable
  // (whether or not it has an address) until the user's catalogue gives it a new one.
  void marksDictionariesOfGonePublishers() {
    const QString santillana = QStringLiteral("002: Español-Español Santillana definiciones");
    const QString espasa = QStringLiteral("005: Español-Español Espasa Calpe Definiciones");
    const QString mark = QStringLiteral(" [unavailable]");
    Run run = list();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.at(2), santillana + mark);
    QCOMPARE(run.lines.at(5), espasa + mark);
    QCOMPARE(run.lines.at(3), QStringLiteral("003: Español-Español RAE Definiciones"));
    QCOMPARE(run.lines.filter(mark).size(), 29);
    for (const QString &line : run.lines)
      QVERIFY2(!line.contains(mark) || line.endsWith(mark), qPrintable(line));

    run = list("[ESES3]\nTitle = \"Santillana definiciones\"\nWebPage = \"www.example.org/?q=\"\n");
    QCOMPARE(run.errors, QString());
    QCOMPARE(run.lines.at(2), santillana);
    QCOMPARE(run.lines.filter(mark).size(), 28);
  }

  void includesTheUserCatalogue() {
    const Run run = list("[ENCA1]\nTitle = \"Example\"\nWebPage = \"www.example.org/?q=\"\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 69 + 39 + 1);
    QVERIFY(run.lines.contains(QStringLiteral("140: English-Català Example")));
  }

  // English-English ships ENEN1 to ENEN9: a dictionary of the user's own takes a two-digit
  // key, gets the pair's next code and is reached by it and by its key.
  void aFullPairTakesATwoDigitKey() {
    QTemporaryDir config;
    const QString folder = config.filePath(QStringLiteral("data/vocalink/dictd"));
    QVERIFY(QDir().mkpath(folder));
    MiniDictd::Write(folder.toStdString(), "jargon", "The Jargon File",
                     {{"hack", "hack\n   n. an appropriate application of ingenuity\n"}});
    const QByteArray catalogue = "[ENEN10]\nWebPage = \"dictd:jargon\"\nTitle = \"Jargon File\"\n";
    Run r = run(config, {QStringLiteral("--list")}, catalogue);
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.errors, QString());
    QCOMPARE(r.lines.size(), 69 + 39 + 1);
    QVERIFY2(r.lines.contains(QStringLiteral("119: English-English Jargon File [offline]")),
             qPrintable(r.lines.join(QLatin1Char('\n'))));
    for (const char *dict : {"119", "ENEN10"}) {
      r = run(config, {QStringLiteral("--lookup"), QStringLiteral("hack"), QStringLiteral("--dict"),
                       QLatin1String(dict)});
      QCOMPARE(r.exitCode, 0);
      QVERIFY2(r.lines.contains(QStringLiteral("   n. an appropriate application of ingenuity")),
               qPrintable(r.lines.join(QLatin1Char('\n')) + r.errors));
    }
    // An eleventh English-English dictionary would have no code: the file is refused and
    // says why.
    r = run(config, {QStringLiteral("--list")},
            catalogue + "\n[ENEN11]\nWebPage = \"dictd:jargon\"\nTitle = \"Twice\"\n");
    QCOMPARE(r.lines.size(), 69 + 39);
    QVERIFY2(r.errors.contains(QStringLiteral("pair ENEN would have more than ten dictionaries")),
             qPrintable(r.errors));
  }

  void damagedUserCatalogueIsReported() {
    const Run run = list("[ENCA1]\nTitle = Example\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 69 + 39);
    QVERIFY2(run.errors.contains(QStringLiteral("catalogue.ini")), qPrintable(run.errors));
    QVERIFY(run.errors.contains(QStringLiteral("line 2")));
  }
};

QTEST_MAIN(tst_ListCommand)
#include "tst_ListCommand.moc"
