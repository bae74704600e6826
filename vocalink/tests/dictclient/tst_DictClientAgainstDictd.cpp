// The client against Debian's own dictd, started on a loopback port over the
// installed dictionaries: its answers equal what dictd says (read by the
// fixture's own small client) and what the local reader finds in the same
// files, for headwords spread over every dictionary and for misses next to
// them.

#include <QTest>

#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "../dictd/LocalDictdServer.h"
#include "dictclient/clsDictClient.h"
#include "dictd/DictdDatabase.h"

namespace {

// Headwords spread evenly over the index (the header entries left out),
// so every stretch of the file is asked for.
std::vector<std::string> sampleHeadwords(const std::string &indexPath, std::size_t count) {
  // Opened in binary mode so each line's bytes reach the headword unchanged; a file that cannot be
  // opened yields no lines and an empty sample.
  std::ifstream in(indexPath, std::ios::binary);
  std::vector<std::string> all;
  for (std::string line; std::getline(in, line);) {
    // The headword is the text before the first tab; a line without a tab is taken whole, because
    // find gives npos and substr then runs to the end.
    std::string headword = line.substr(0, line.find('\t'));
    // rfind at position 0 is a starts-with test, so it drops the dictd header entries that begin
    // with either spelling.
    if (headword.rfind("00-database", 0) != 0 && headword.rfind("00database", 0) != 0)
      all.push_back(std::move(headword));
  }
  std::vector<std::string> sample;
  // The stride spreads the picks over the whole list: 147000 headwords and a count of 50 give a
  // step of 2940 and indices 0, 2940, … 144060; fewer headwords than count give step 1, so every
  // headword is taken.
  const std::size_t step = std::max<std::size_t>(1, all.size() / count);
  // The size check stops at count even when the division leaves a remainder: 120 headwords over 50
  // give step 2, which would otherwise yield 60 picks.
  for (std::size_t i = 0; i < all.size() && sample.size() < count; i += step)
    sample.push_back(all[i]);
  return sample;
}

// Words next to real ones that the dictionary lacks, so the suggestions
// still have something to find.
std::vector<std::string> nearMisses(const std::vector<std::string> &headwords, std::size_t count,
                                    std::uint32_t seed) {
  // The same seed serves every dictionary, and the test logs it, so a failing draw can be
  // repeated.
  std::mt19937 random(seed);
  std::vector<std::string> words;
  // An empty headword list yields no misses, which also keeps the modulo below from dividing by
  // zero.
  for (std::size_t i = 0; i < count && !headwords.empty(); ++i) {
    // Headwords are drawn with replacement, so one source word may appear more than once.
    std::string word = headwords[random() % headwords.size()];
    // The three kinds rotate with i: an appended "q", a leading "zq", then the last byte dropped.
    // Ten misses give four, three and three of each.
    switch (i % 3) {
    case 0: word += "q"; break;
    case 1: word = "zq" + word; break;
    case 2:
      // Only a last byte below 0x80 is dropped, so a multibyte UTF-8 sequence is never cut in
      // half. Short words, and words that end in such a sequence, stay unchanged and are asked for
      // as they are.
      if (word.size() > 3 && static_cast<unsigned char>(word.back()) < 0x80)
        word.pop_back();
      break;
    }
    words.push_back(word);
  }
  return words;
}

// Flattens an answer into one string. A single comparison then covers every definition field and
// both match lists in their order, and a failure message can show both sides.
std::string describe(const DictAnswer &a) {
  std::string out;
  for (const DictDefinition &d : a.definitions)
    out += "[" + d.headword + "|" + d.database + "|" + d.databaseTitle + "]\n" + d.text;
  out += "prefix:";
  for (const DictMatch &m : a.prefixMatches)
    out += " " + m.database + ":" + m.headword;
  out += "\nlev:";
  for (const DictMatch &m : a.levMatches)
    out += " " + m.database + ":" + m.headword;
  return out;
}

} // namespace

// The fixture owns the live dictd, the list of installed dictionaries and the client under test;
// every slot shares them.
class tst_DictClientAgainstDictd final : public QObject {
  Q_OBJECT

private:
  // One lookup through the client; the failure text when it failed.
  struct Result {
    bool answered = false;
    DictAnswer answer;
    QString error;
  };

  // Starts one asynchronous lookup and runs the event loop until either signal arrives or 20
  // seconds pass. Both connections use the local context as receiver, so they are cut when it is
  // destroyed on return and the lambdas never reach these locals afterwards.
  Result lookup(const std::string &database, const std::string &word) {
    Result result;
    QObject context;
    bool done = false;
    connect(m_client.get(), &clsDictClient::AnswerReceived, &context,
            [&](const DictAnswer &answer) {
              result.answered = true;
              result.answer = answer;
              done = true;
            });
    connect(m_client.get(), &clsDictClient::LookupFailed, &context, [&](const QString &error) {
      result.error = error;
      done = true;
    });
    m_client->Lookup(address(database), word);
    // On timeout, answered stays false and the error names the timeout, so the caller's QVERIFY2
    // prints it.
    if (!QTest::qWaitFor([&] { return done; }, 20000))
      result.error = QStringLiteral("(no answer in time)");
    return result;
  }

  // Builds a dict URL for the loopback server with the database name as its path; "*" is passed
  // for requests over all databases.
  std::string address(const std::string &database) const {
    return "dict://127.0.0.1:" + std::to_string(m_server->port()) + "/" + database;
  }

  std::vector<LocalDictdDatabase> m_databases;
  std::unique_ptr<LocalDictdServer> m_server;
  std::unique_ptr<clsDictClient> m_client;

private slots:
  // A QSKIP here skips every test in the class, so the tests run only when dictd can start and at
  // least one dictionary is installed.
  void initTestCase() {
    const std::string reason = LocalDictdServer::unavailableReason();
    if (!reason.empty())
      QSKIP(reason.c_str());
    m_databases = LocalDictdServer::installedDatabases();
    if (m_databases.empty())
      QSKIP("no dictionaries in /usr/share/dictd (Debian packages dict-wn, dict-freedict-*)");
    m_server = std::make_unique<LocalDictdServer>(m_databases);
    QVERIFY2(m_server->started(), m_server->error().c_str());
    // This one client serves every test, so each lookup relies on the one before it having ended.
    m_client = std::make_unique<clsDictClient>();
  }

  void cleanupTestCase() {
    m_client.reset();
    m_server.reset();
  }

  void knownAnswersOfWordNet() {
    if (std::none_of(m_databases.begin(), m_databases.end(),
                     [](const LocalDictdDatabase &d) { return d.name == "wn"; }))
      QSKIP("WordNet is not installed (Debian package dict-wn)");

    // The expected values come from the installed WordNet data; the text check looks only at the
    // start of the definition.
    const Result iceCream = lookup("wn", "ice cream");
    QVERIFY2(iceCream.answered, qPrintable(iceCream.error));
    QCOMPARE(iceCream.answer.definitions.size(), std::size_t{1});
    const DictDefinition &d = iceCream.answer.definitions[0];
    QCOMPARE(d.headword, std::string("ice cream"));
    QCOMPARE(d.database, std::string("wn"));
    QCOMPARE(d.databaseTitle, std::string("WordNet (r) 3.0 (2006)"));
    QVERIFY(d.text.rfind(
                "ice cream\n    n 1: frozen dessert containing cream and sugar and flavoring\n",
                0) == 0);

    // "hous" is not a headword. Its answer has no definitions but still carries the lev suggestion
    // "house" and the prefix suggestion "household".
    const Result hous = lookup("wn", "hous");
    QVERIFY2(hous.answered, qPrintable(hous.error));
    QVERIFY(hous.answer.definitions.empty());
    QVERIFY(std::any_of(hous.answer.levMatches.begin(), hous.answer.levMatches.end(),
                        [](const DictMatch &m) { return m.headword == "house"; }));
    QVERIFY(std::any_of(hous.answer.prefixMatches.begin(), hous.answer.prefixMatches.end(),
                        [](const DictMatch &m) { return m.headword == "household"; }));

    // For a nonsense word, only the definitions and prefix matches must be empty; lev matches are
    // not checked.
    const Result nothing = lookup("wn", "xyzzyqqq");
    QVERIFY2(nothing.answered, qPrintable(nothing.error));
    QVERIFY(nothing.answer.definitions.empty());
    QVERIFY(nothing.answer.prefixMatches.empty());
  }

  void unknownDatabaseGivesTheServersText() {
    // The lookup fails, and the error is dictd's status line as sent, without its line ending.
    const Result result = lookup("no-such-database", "house");
    QVERIFY(!result.answered);
    QCOMPARE(result.error, QString("550 invalid database, use SHOW DB for list"));
  }

  void showDatabasesListsTheConfiguredOnes() {
    std::vector<DictDatabase> received;
    bool done = false;
    QObject context;
    connect(m_client.get(), &clsDictClient::DatabasesReceived, &context,
            [&](const std::vector<DictDatabase> &databases) {
              received = databases;
              done = true;
            });
    connect(m_client.get(), &clsDictClient::LookupFailed, &context, [&](const QString &error) {
      QWARN(qPrintable(error));
      done = true;
    });
    // "*" asks for all databases. The names must equal the server's configured list in the same
    // order, and each database must carry a description.
    m_client->ShowDatabases(address("*"));
    QVERIFY(QTest::qWaitFor([&] { return done; }, 20000));
    std::vector<std::string> names;
    for (const DictDatabase &database : received) {
      names.push_back(database.name);
      QVERIFY(!database.description.empty());
    }
    QCOMPARE(names, m_server->databaseNames());
  }

  // For every dictionary, fifty of its headwords and ten misses next to them
  // (some four hundred words over the installed set) give the same answer
  // through the client as from the local reader, and every tenth word also
  // as the fixture's own client reads dictd.
  void answersEqualTheLocalReaderAndDictd() {
    constexpr std::size_t kHeadwords = 50;
    constexpr std::size_t kMisses = 10;
    // A fresh seed each run varies the misses; it is printed so a failing draw can be reproduced.
    const std::uint32_t seed = std::random_device{}();
    qInfo("misses drawn with seed %u", seed);
    // A separate plain connection to dictd, opened once and reused for every cross-check.
    DictdTestClient direct;
    QVERIFY2(direct.connectTo(m_server->port()), direct.error().c_str());

    for (const LocalDictdDatabase &files : m_databases) {
      // The local reader opens the same index and data files that dictd serves.
      auto opened = DictdDatabase::open({files.name, files.index, files.data});
      QVERIFY2(opened.ok(), opened.error.c_str());
      DictdDatabase &reader = *opened.value;
      std::vector<std::string> words = sampleHeadwords(files.index, kHeadwords);
      const std::vector<std::string> misses = nearMisses(words, kMisses, seed);
      // The misses follow the headwords, so with a full sample indices 0 to 49 are headwords and
      // 50 to 59 are misses.
      words.insert(words.end(), misses.begin(), misses.end());

      for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string &word = words[i];
        const std::string where = files.name + " \"" + word + "\"";
        const Result asked = lookup(files.name, word);
        QVERIFY2(asked.answered, qPrintable(QString::fromStdString(where) + ": " + asked.error));
        const DictdResult<DictAnswer> local = reader.lookup(word);
        QVERIFY2(local.ok(), (where + ": " + local.error).c_str());
        // Comparing the flattened text, not field by field, lets the failure message show both
        // answers whole.
        if (describe(asked.answer) != describe(local.value))
          QFAIL(("the client and the local reader differ for " + where + "\n-- client:\n" +
                 describe(asked.answer) + "\n-- reader:\n" + describe(local.value))
                    .c_str());

        // Only every tenth word is also asked of dictd directly. With sixty words that is indices
        // 0, 10, 20, 30 and 40 from the headwords, plus 50, the first miss.
        if (i % 10 != 0)
          continue;
        DictAnswer fromDictd;
        // The direct client's DEFINE and its two MATCH strategies are put into an answer of the
        // same shape, so describe compares it like the others.
        for (DictDefinition &d : direct.define(files.name, word))
          fromDictd.definitions.push_back(std::move(d));
        fromDictd.prefixMatches = direct.match(files.name, "prefix", word);
        fromDictd.levMatches = direct.match(files.name, "lev", word);
        if (describe(asked.answer) != describe(fromDictd))
          QFAIL(("the client and dictd differ for " + where + "\n-- client:\n" +
                 describe(asked.answer) + "\n-- dictd:\n" + describe(fromDictd))
                    .c_str());
      }
    }
  }
};

QTEST_GUILESS_MAIN(tst_DictClientAgainstDictd)
#include "tst_DictClientAgainstDictd.moc"
