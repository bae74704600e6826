#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// lexbuild run as a real process on word lists in a temporary folder: it
// reports success only for a dictionary its own --check accepts, and a list
// saved with a byte order mark and blanks around the words loses no word.
class tst_LexbuildCommand final : public QObject {
  Q_OBJECT

private:
  struct Result {
    int exitCode = -1;
    QString out, err;
  };

  QTemporaryDir m_dir;

  static Result run(const QStringList &args) {
    QProcess p;
    p.start(QStringLiteral(TEST_BIN_DIR "/lexbuild"), args);
    if (!p.waitForFinished(60000))
      return {};
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
  }

  QString write(const QString &name, const QByteArray &bytes) const {
    const QString path = m_dir.filePath(name);
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
      return {};
    f.write(bytes);
    return path;
  }

  static QByteArray read(const QString &path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }

  // Enough words for a file of more than 100 bytes.
  static QByteArray words(const char *lineEnd, const char *indent) {
    QByteArray list;
    for (const char *w : {"abeto", "barco", "casa", "dedo", "elefante", "faro", "gato", "hielo",
                          "isla", "juego", "kilo", "lago", "mesa", "nube", "oso", "pato"})
      list += QByteArray(indent) + w + QByteArray(indent) + lineEnd;
    return list;
  }

private slots:
  void initTestCase() { QVERIFY(m_dir.isValid()); }

  // Every option the usage names is documented in the manual page.
  void manualPageNamesEveryOption() {
    const Result r = run({});
    QCOMPARE(r.exitCode, 2);
    QFile page(QStringLiteral(TEST_DATA_DIR "/../../../../packaging/man/lexbuild.1"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    const QString manual = QString::fromUtf8(page.readAll());
    const QRegularExpression option(QStringLiteral("--([a-z]+)"));
    int options = 0;
    for (auto it = option.globalMatch(r.err); it.hasNext(); ++options) {
      const QString name = it.next().captured(1);
      QVERIFY2(manual.contains(QStringLiteral("\\-\\-") + name), qPrintable(name));
    }
    QVERIFY(options >= 5);
  }

  void listFromAnEditorLosesNoWord() {
    struct Case {
      const char *name;
      QByteArray list;
    };
    const Case cases[] = {
        {"byte order mark", QByteArray("\xEF\xBB\xBF") + words("\n", "")},
        {"leading blanks", words("\n", "  ")},
        {"tabs and CR LF", QByteArray("\xEF\xBB\xBF") + words("\r\n", "\t")},
    };
    for (const Case &c : cases) {
      const QString list = write(QStringLiteral("list.txt"), c.list);
      const QString lex = m_dir.filePath(QStringLiteral("Mine.lex"));
      const Result r = run({QStringLiteral("--language"), QStringLiteral("es"), list, lex});
      QVERIFY2(r.exitCode == 0, qPrintable(QString::fromLatin1(c.name) + QLatin1Char(' ') + r.err));
      QVERIFY2(r.out.contains(QStringLiteral(": 16 words (0 lines left out)")),
               qPrintable(QString::fromLatin1(c.name) + QLatin1Char(' ') + r.out));
      const QByteArray bytes = read(lex);
      QVERIFY2(bytes.contains("\r\nABETO\r\nBARCO\r\n"), c.name);
      QVERIFY2(bytes.endsWith("\r\nOSO\r\nPATO\r\n"), c.name);
      QCOMPARE(run({QStringLiteral("--check"), lex}).exitCode, 0);
    }
  }

  // A list too short for a searchable file (the reader needs more than 100
  // bytes), or with no word at all: the run fails, says why, and leaves an
  // existing dictionary as it was.
  void unusableDictionaryIsNotReportedAsMade() {
    const QString lex = m_dir.filePath(QStringLiteral("Small.lex"));
    const QByteArray before = "; an older dictionary, kept as it is\r\n";
    QVERIFY(!write(QStringLiteral("Small.lex"), before).isEmpty());
    const QByteArray lists[] = {"casa\nperro\n", "", "Paris\nNASA\n"};
    for (const QByteArray &content : lists) {
      const QString list = write(QStringLiteral("short.txt"), content);
      const Result r = run({QStringLiteral("--language"), QStringLiteral("es"), list, lex});
      QCOMPARE(r.exitCode, 1);
      QVERIFY(r.out.isEmpty());
      QVERIFY2(r.err.contains(QStringLiteral("not written")), qPrintable(r.err));
      QVERIFY2(r.err.contains(QStringLiteral("not longer than 100 bytes")), qPrintable(r.err));
      QCOMPARE(read(lex), before);
      QVERIFY(!QFile::exists(lex + QStringLiteral(".tmp")));
    }
  }

  // Abbreviations in lower case pass every spelling rule; the graded lists
  // that name them leave out what only they hold, never a word a word list
  // holds as well.
  void abbreviationsOnlyInTheirListsAreLeftOut() {
    const QString list = write(QStringLiteral("english.txt"),
                               words("\n", "") + "recd\nmar\nsat\ngovt\ncorp\ncorp's\ncastle\n");
    const QString abbreviations = write(QStringLiteral("english-abbreviations.50"),
                                        "recd\nmar\nSAT\nsat\ngovt\nCorp\ncorp\ncorp's\n");
    const QString graded = write(QStringLiteral("english-words.35"), "mar\nsat\ncastle\n");
    const QString lex = m_dir.filePath(QStringLiteral("English.lex"));
    const Result r =
        run({QStringLiteral("--language"), QStringLiteral("en"), list, lex,
             QStringLiteral("--abbreviations"), abbreviations, QStringLiteral("--words"), graded});
    QVERIFY2(r.exitCode == 0, qPrintable(r.err));
    QVERIFY2(r.out.contains(QStringLiteral("(4 lines left out)")), qPrintable(r.out));
    const QByteArray bytes = read(lex);
    for (const char *kept : {"\r\nMAR\r\n", "\r\nSAT\r\n", "\r\nCASTLE\r\n"})
      QVERIFY2(bytes.contains(kept), kept);
    for (const char *gone : {"\r\nRECD\r\n", "\r\nGOVT\r\n", "\r\nCORP\r\n"})
      QVERIFY2(!bytes.contains(gone), gone);
    // A list option without lists, or lists without an option, is refused.
    QCOMPARE(run({QStringLiteral("--language"), QStringLiteral("en"), list, lex,
                  QStringLiteral("--words"), graded})
                 .exitCode,
             2);
  }

  // The shipped English dictionary keeps the rules its README gives: the
  // reader's file rules, plain letters A to Z, at least two letters with a
  // vowel, and no abbreviation that only SCOWL's abbreviation lists hold.
  void shippedEnglishKeepsItsRules() {
    const QString lex = QStringLiteral(TEST_BIN_DIR "/English.lex");
    const QDir scowl(QStringLiteral("/usr/share/dict/scowl"));
    if (!QFile::exists(lex) || !scowl.exists())
      QSKIP("English.lex or the SCOWL lists are not there");
    QCOMPARE(run({QStringLiteral("--check"), lex}).exitCode, 0);
    QSet<QByteArray> entries;
    const QList<QByteArray> lines = read(lex).split('\n');
    for (qsizetype i = 1; i < lines.size(); ++i) {
      const QByteArray word = lines[i].trimmed();
      if (word.isEmpty())
        continue;
      bool letters = word.size() >= 2, vowel = false;
      for (const char c : word) {
        letters = letters && c >= 'A' && c <= 'Z';
        vowel = vowel || QByteArray("AEIOUY").contains(c);
      }
      QVERIFY2(letters && vowel, word.constData());
      entries.insert(word);
    }
    QVERIFY(entries.size() > 50000);

    // Lower-case entries of the abbreviation lists that no word list holds.
    const auto entriesOf = [&](const QString &pattern) {
      QSet<QByteArray> found;
      for (const QString &name : scowl.entryList({pattern}, QDir::Files))
        for (const QByteArray &line : read(scowl.filePath(name)).split('\n')) {
          const QByteArray entry = line.trimmed();
          if (!entry.isEmpty() && entry == entry.toLower())
            found.insert(entry.toUpper());
        }
      return found;
    };
    QSet<QByteArray> abbreviations = entriesOf(QStringLiteral("english-abbreviations.*")) +
                                     entriesOf(QStringLiteral("american-abbreviations.*"));
    abbreviations -= entriesOf(QStringLiteral("english-words.*")) +
                     entriesOf(QStringLiteral("american-words.*"));
    QVERIFY(abbreviations.contains("RECD"));
    QStringList kept;
    for (const QByteArray &abbreviation : abbreviations)
      if (entries.contains(abbreviation))
        kept << QString::fromLatin1(abbreviation);
    QVERIFY2(kept.isEmpty(), qPrintable(kept.join(QLatin1Char(' '))));
  }
};

QTEST_MAIN(tst_LexbuildCommand)
#include "tst_LexbuildCommand.moc"
