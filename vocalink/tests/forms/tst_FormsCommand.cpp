#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// "vocalink --forms" run as scripts run it: the real executable, no display,
// the user's settings folder pointed at a temporary one.
class tst_FormsCommand final : public QObject {
  Q_OBJECT

private:
  struct Result {
    int exitCode = -1;
    QString out, err;
  };

  Result runProgram(const QStringList &args) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path());
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(TEST_BIN_DIR "/vocalink"), args);
    if (!p.waitForFinished(60000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  void writeFile(const QString &path, const QByteArray &bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

private slots:
  void printsTheCandidatesOnePerLine_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("went") << "went"
                          << "EN"
                          << "went\ngo\n";
    QTest::newRow("hoses") << "hoses"
                           << "en"
                           << "hoses\nhose\n";
    QTest::newRow("corriendo") << "corriendo"
                               << "ES"
                               << "corriendo\ncorrer\n";
    QTest::newRow("Häuser") << QStringLiteral("Häuser") << "DE" << QStringLiteral("Häuser\nHaus\n");
    QTest::newRow("xqzv") << "xqzv"
                          << "EN"
                          << "xqzv\n";
  }

  void printsTheCandidatesOnePerLine() {
    QFETCH(QString, word);
    QFETCH(QString, language);
    QFETCH(QString, expected);
    const Result r =
        runProgram({QStringLiteral("--forms"), word, QStringLiteral("--lang"), language});
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
  }

  void suggestsSpellings() {
    const Result r =
        runProgram({QStringLiteral("--forms"), QStringLiteral("recieve"), QStringLiteral("--lang"),
                    QStringLiteral("EN"), QStringLiteral("--suggest")});
    QCOMPARE(r.exitCode, 0);
    QVERIFY2(r.out.startsWith(QStringLiteral("receive\n")), qPrintable(r.out));
  }

  void wrongCommandLinesAreRefused_data() {
    QTest::addColumn<QStringList>("args");
    QTest::newRow("no language") << QStringList{"--forms", "went"};
    QTest::newRow("language without a value") << QStringList{"--forms", "went", "--lang"};
    QTest::newRow("no word") << QStringList{"--forms", " ", "--lang", "EN"};
    QTest::newRow("unknown language") << QStringList{"--forms", "went", "--lang", "XX"};
    QTest::newRow("stray argument") << QStringList{"--forms", "went", "--lang", "EN", "extra"};
  }

  void wrongCommandLinesAreRefused() {
    QFETCH(QStringList, args);
    const Result r = runProgram(args);
    QCOMPARE(r.exitCode, 3);
    QVERIFY(r.out.isEmpty());
    QVERIFY(r.err.contains(QStringLiteral("--forms WORD --lang KEY")));
  }

  // The folders of vocalink.ini's DictdPath are searched before Debian's.
  void readsTheDictionaryFolderOfTheSettings() {
    QTemporaryDir dictionaries;
    writeFile(dictionaries.filePath(QStringLiteral("es_ES.aff")),
              "SET ISO8859-15\nSFX S Y 1\nSFX S 0 s .\n");
    writeFile(dictionaries.filePath(QStringLiteral("es_ES.dic")), "1\nni\xF1o/S\n");
    writeFile(m_home.filePath(QStringLiteral("Vocalink/vocalink.ini")),
              "[General]\nDictdPath=/nonexistent:" + dictionaries.path().toUtf8() + "\n");
    const Result r = runProgram({QStringLiteral("--forms"), QStringLiteral("niños"),
                                 QStringLiteral("--lang"), QStringLiteral("ES")});
    QFile::remove(m_home.filePath(QStringLiteral("Vocalink/vocalink.ini")));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, QStringLiteral("niños\nniño\n"));
    const Result gerund = runProgram({QStringLiteral("--forms"), QStringLiteral("corriendo"),
                                      QStringLiteral("--lang"), QStringLiteral("ES")});
    QCOMPARE(gerund.out, QStringLiteral("corriendo\ncorrer\n"));
  }

  // A word with letters Windows-1252 lacks keeps them, and so do its stems.
  void readsWordsInUtf8Throughout_data() {
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("expected");
    QTest::newRow("a headword") << QStringLiteral("Łódź") << QStringLiteral("Łódź\n");
    QTest::newRow("an inflected form")
        << QStringLiteral("Łódźs") << QStringLiteral("Łódźs\nŁódź\n");
    QTest::newRow("unknown") << QStringLiteral("Ćwierć") << QStringLiteral("Ćwierć\n");
  }

  void readsWordsInUtf8Throughout() {
    QFETCH(QString, word);
    QFETCH(QString, expected);
    QTemporaryDir dictionaries;
    writeFile(dictionaries.filePath(QStringLiteral("de_DE.aff")),
              "SET UTF-8\nSFX S Y 1\nSFX S 0 s .\n");
    writeFile(dictionaries.filePath(QStringLiteral("de_DE.dic")),
              QStringLiteral("1\nŁódź/S\n").toUtf8());
    writeFile(m_home.filePath(QStringLiteral("Vocalink/vocalink.ini")),
              "[General]\nDictdPath=" + dictionaries.path().toUtf8() + "\n");
    const Result r = runProgram(
        {QStringLiteral("--forms"), word, QStringLiteral("--lang"), QStringLiteral("DE")});
    QFile::remove(m_home.filePath(QStringLiteral("Vocalink/vocalink.ini")));
    QCOMPARE(r.exitCode, 0);
    QCOMPARE(r.out, expected);
  }

private:
  QTemporaryDir m_home;
};

QTEST_GUILESS_MAIN(tst_FormsCommand)
#include "tst_FormsCommand.moc"
