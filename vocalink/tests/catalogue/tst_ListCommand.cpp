// "vocalink --list" run as its own process: the dictionary codes of the
// catalogue the window would load, without a window.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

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
  Run list(const QByteArray &userCatalogue = {}) {
    QTemporaryDir config;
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
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(TEST_BIN_DIR "/vocalink"), {QStringLiteral("--list")});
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
    QCOMPARE(run.lines.size(), 69 + 38);
    QCOMPARE(run.lines.first(), QStringLiteral("000: Español-Español Vox Definiciones"));
    QCOMPARE(run.lines.at(7),
             QStringLiteral("007: Español-Español Espasa Calpe Antónimos [unavailable]"));
    QCOMPARE(run.lines.at(8), QStringLiteral("010: Español-English Vox [unavailable]"));
    QVERIFY(run.lines.contains(QStringLiteral("104: English-Español Espasa Calpe [unavailable]")));
    QVERIFY(run.lines.contains(
        QStringLiteral("660: Nederlands-Nederlands  Van Dale Hedendaags Nederlands")));
    QCOMPARE(run.lines.at(68), QStringLiteral("880: Português-Português Dicionário Priberam"));
    // The dictd-format dictionaries follow the web ones, each list in code order.
    QCOMPARE(run.lines.at(69), QStringLiteral("015: Español-English FreeDict [offline]"));
    QVERIFY(run.lines.contains(QStringLiteral("116: English-English WordNet [offline]")));
    QVERIFY(run.lines.contains(QStringLiteral("118: English-English dict.org [DICT server]")));
    QCOMPARE(run.lines.last(), QStringLiteral("830: Português-Deutsch FreeDict [offline]"));
    for (const auto &[from, to] : {std::pair{0, 69}, std::pair{69, 69 + 38}}) {
      QStringList codes;
      for (int i = from; i < to; ++i)
        codes << run.lines.at(i).left(3);
      QStringList sorted = codes;
      sorted.sort();
      QCOMPARE(codes, sorted);
    }
  }

  // A dictionary without a lookup address keeps its line, with a mark after it, until the
  // user's catalogue gives it one.
  void marksDictionariesWithoutAnAddress() {
    const QString sapere = QStringLiteral("050: Español-Italiano Diz. Linguistici Sapere");
    const QString mark = QStringLiteral(" [no lookup address]");
    Run run = list();
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 69 + 38);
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
    QCOMPARE(run.lines.size(), 69 + 38 + 1);
    QVERIFY(run.lines.contains(QStringLiteral("140: English-Català Example")));
  }

  void damagedUserCatalogueIsReported() {
    const Run run = list("[ENCA1]\nTitle = Example\n");
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.lines.size(), 69 + 38);
    QVERIFY2(run.errors.contains(QStringLiteral("catalogue.ini")), qPrintable(run.errors));
    QVERIFY(run.errors.contains(QStringLiteral("line 2")));
  }
};

QTEST_MAIN(tst_ListCommand)
#include "tst_ListCommand.moc"
