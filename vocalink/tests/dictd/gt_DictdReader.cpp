/*
 * Exercises DictdDatabase and DictdData over small dictionaries written into temporary folders,
 * and over installed WordNet and dictzip when they are present. TinySet writes three dictionaries,
 * one per header convention, in a chosen data format. Tests open them and call define, match or
 * lookup, then compare headwords and texts with fixed expectations or with a dictd server started
 * over the same files. Other tests rewrite the index or data bytes after writing and reopen the
 * files, to check long lines, damage, truncation and the per-lookup text budget.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <map>

#include "LocalDictdServer.h"
#include "dictd/DictdData.h"
#include "dictd/DictdDatabase.h"
#include "gtsupport_DictdFiles.h"

namespace {

// The three header conventions of dictfmt: a UTF-8 file, an "allchars"
// file (WordNet's style) and a plain one sorted like "sort -df".
std::vector<TinyEntry> utf8Entries() {
  // The three "casa" entries share a headword, and the tests expect them back in this order.
  // "cafe" and "café" stay distinct because UTF-8 folding keeps accents apart.
  std::vector<TinyEntry> entries = {
      {"00databaseshort", "00databaseshort\n  Tiny UTF-8 test dictionary\n"},
      {"00databaseurl", "00databaseurl\nhttp://example.org/tiny\n"},
      {"00databaseutf8", "00databaseutf8\n"},
      {"a", "a\n  the first letter\n"},
      {"cafe", "cafe\n  see café\n"},
      {"caffè", "caffè\n  coffee\n"},
      {"café", "café\n  a coffee house\n"},
      {"casa", "casa\n  house\n"},
      {"casa", "casa\n  home\n"},
      {"casa", "casa\n  family\n"},
      {"casa blanca", "casa blanca\n  white house\n"},
      {"casas", "casas\n  houses\n"},
      {"cosa", "cosa\n  thing\n"},
      {"ça", "ça\n  that\n"},
      {"élan", "élan\n  impetus\n"},
      {"über", "über\n  over\n"},
  };
  return entries;
}

// ".22" holds a line of just "." and one starting "..", which the dict protocol dot-stuffs, so the
// comparison with dictd checks that the reader returns the unstuffed text. "house" has no final
// line end, and a later test expects one to be added.
std::vector<TinyEntry> allCharsEntries() {
  return {
      // Byte order puts these two before the header entries.
      {"'hood", "'hood\n  neighbourhood\n"},
      {".22", ".22\n  a calibre\n.\n.. a line of dots\n"},
      {"00-database-allchars", "00-database-allchars\n"},
      {"00-database-short", "00-database-short\n     Tiny allchars test dictionary\n"},
      {"c", "c\n  a letter\n"},
      {"c++", "c++\n  a language\n"},
      {"c-section", "c-section\n  an operation\n"},
      {"house", "house\n  a building"},
      {"house of cards", "house of cards\n  a fragile plan\n"},
      {"houses", "houses\n  more than one house\n"},
  };
}

// Sorted on letters, digits and blanks with case folded ("sort -df").
std::vector<TinyEntry> plainEntries() {
  // For example, "A.D." compares as "ad", so it falls after "ab" and before "angle". "Anglo-Saxon"
  // compares as "anglosaxon", equal to the entry after it.
  return {
      {"00-database-short", "00-database-short\n  Tiny plain test dictionary\n"},
      {"a", "a\n  a letter\n"},
      {"ab", "ab\n  from\n"},
      {"A.D.", "A.D.\n  anno domini\n"},
      {"angle", "angle\n  a corner\n"},
      {"Anglo-Saxon", "Anglo-Saxon\n  a people\n"},
      {"anglosaxon", "anglosaxon\n  spelt together\n"},
      {"Bath", "Bath\n  a town\n"},
      {"bath", "bath\n  a tub\n"},
      {"bathe", "bathe\n  to swim\n"},
  };
}

// Owns the temporary folder, so the files live as long as the set. databases keeps each
// dictionary's name and paths in the order utf8, allchars, plain, and the tests pick them by that
// position.
struct TinySet {
  TemporaryFolder folder;
  std::vector<LocalDictdDatabase> databases;

  explicit TinySet(TinyDataFormat format) {
    const std::pair<const char *, std::vector<TinyEntry>> sets[] = {
        {"tiny-utf8", utf8Entries()},
        {"tiny-allchars", allCharsEntries()},
        {"tiny-plain", plainEntries()}};
    for (const auto &[name, entries] : sets) {
      const auto data = writeTinyDictionary(folder.path(), name, entries, format, 16);
      databases.push_back(
          {name, data.string(), (folder.path() / (std::string(name) + ".index")).string()});
    }
  }

  // EXPECT is used because an ASSERT cannot sit in a function that returns a value. Callers check
  // the returned pointer before using it.
  std::unique_ptr<DictdDatabase> open(std::size_t which) const {
    const LocalDictdDatabase &d = databases[which];
    auto opened = DictdDatabase::open({d.name, d.index, d.data});
    EXPECT_TRUE(opened.ok()) << opened.error;
    return std::move(opened.value);
  }
};

std::vector<std::string> texts(const std::vector<DictDefinition> &definitions) {
  std::vector<std::string> out;
  for (const DictDefinition &definition : definitions)
    out.push_back(definition.text);
  return out;
}

std::vector<std::string> headwords(const std::vector<DictMatch> &matches) {
  std::vector<std::string> out;
  for (const DictMatch &match : matches)
    out.push_back(match.headword);
  return out;
}

TEST(DictdReader, ReadsEveryEntryInIndexOrderFromEachDataFormat) {
  const std::pair<const char *, TinyDataFormat> formats[] = {
      {"plain .dict", TinyDataFormat::Plain},
      {"dictzip with entries across chunks", TinyDataFormat::Dictzip},
      {"gzip without a chunk table", TinyDataFormat::Gzip}};
  for (const auto &[label, format] : formats) {
    SCOPED_TRACE(label);
    // A fresh set per format, so each format is read from its own files holding the same entries.
    TinySet set(format);
    const auto utf8 = set.open(0);
    ASSERT_TRUE(utf8);
    // Entries sharing a headword come back in index order. Each carries the database name and a
    // title taken from the 00databaseshort entry, without its headword line or leading blanks.
    const auto casa = utf8->define("casa");
    ASSERT_TRUE(casa.ok()) << casa.error;
    EXPECT_EQ(texts(casa.value),
              (std::vector<std::string>{"casa\n  house\n", "casa\n  home\n", "casa\n  family\n"}));
    EXPECT_EQ(casa.value.at(0).headword, "casa");
    EXPECT_EQ(casa.value.at(0).database, "tiny-utf8");
    EXPECT_EQ(casa.value.at(0).databaseTitle, "Tiny UTF-8 test dictionary");
    EXPECT_EQ(utf8->url(), "http://example.org/tiny");
    // "CAFÉ" finds "café", so case folds beyond ASCII in a UTF-8 file.
    EXPECT_EQ(texts(utf8->define("CAFÉ").value),
              std::vector<std::string>{"café\n  a coffee house\n"});

    const auto allChars = set.open(1);
    ASSERT_TRUE(allChars);
    EXPECT_EQ(allChars->title(), "Tiny allchars test dictionary");
    // The allchars set has no URL entry, so url() is empty.
    EXPECT_EQ(allChars->url(), "");
    // An entry without a final line end is sent as whole lines.
    EXPECT_EQ(texts(allChars->define("house").value),
              std::vector<std::string>{"house\n  a building\n"});
    EXPECT_EQ(texts(allChars->define("c++").value),
              std::vector<std::string>{"c++\n  a language\n"});
    EXPECT_EQ(texts(allChars->define(".22").value),
              std::vector<std::string>{".22\n  a calibre\n.\n.. a line of dots\n"});
  }
}

TEST(DictdReader, LookupGivesEntriesAndBothKindsOfSuggestions) {
  TinySet set(TinyDataFormat::Dictzip);
  const auto utf8 = set.open(0);
  // lookup combines the definitions with prefix and Levenshtein suggestions for the same word,
  // each list in its own order.
  const auto found = utf8->lookup("casa");
  ASSERT_TRUE(found.ok()) << found.error;
  EXPECT_EQ(found.value.definitions.size(), 3u);
  EXPECT_EQ(headwords(found.value.prefixMatches),
            (std::vector<std::string>{"casa", "casa blanca", "casas"}));
  EXPECT_EQ(headwords(found.value.levMatches), (std::vector<std::string>{"casas", "casa", "cosa"}));

  // For "caza", "casa" is one substitution away and appears. "cosa" differs in two letters and
  // does not, and no headword starts with "caza".
  const auto missed = utf8->lookup("caza");
  ASSERT_TRUE(missed.ok()) << missed.error;
  EXPECT_TRUE(missed.value.definitions.empty());
  EXPECT_TRUE(missed.value.prefixMatches.empty());
  EXPECT_EQ(headwords(missed.value.levMatches), std::vector<std::string>{"casa"});
}

// How each header convention folds a query before comparing it.
TEST(DictdReader, QueriesFoldByTheFilesConventions) {
  // Each case gives a TinySet position, a query and the headwords of the expected definitions, in
  // order. For example, "ca-sa!" folds to "casa" and returns all three casa entries, while "hood"
  // finds nothing in the allchars file because there the apostrophe of "'hood" counts.
  struct Case {
    const char *name;
    std::size_t database; // 0 UTF-8, 1 allchars, 2 plain
    std::string query;
    std::vector<std::string> headwords;
  } cases[] = {
      {"UTF-8 folds case beyond ASCII", 0, "CAFÉ", {"café"}},
      {"UTF-8 keeps accents apart", 0, "cafe", {"cafe"}},
      {"UTF-8 folds a leading capital", 0, "Ça", {"ça"}},
      {"UTF-8 drops punctuation", 0, "ca-sa!", {"casa", "casa", "casa"}},
      {"allchars keeps punctuation", 1, "C++", {"c++"}},
      {"allchars needs the apostrophe", 1, "hood", {}},
      {"allchars finds the apostrophe", 1, "'HOOD", {"'hood"}},
      {"plain ignores the dots of the headword", 2, "ad", {"A.D."}},
      {"plain ignores the dots of the query", 2, "A.D.", {"A.D."}},
      {"plain ignores the hyphen", 2, "anglosaxon", {"Anglo-Saxon", "anglosaxon"}},
      {"plain folds case on both sides", 2, "BATH", {"Bath", "bath"}},
      {"a query of punctuation only finds nothing", 2, "...", {}},
      {"a query that is not UTF-8 finds nothing", 0, "caf\xE9", {}},
  };
  TinySet set(TinyDataFormat::Plain);
  std::vector<std::unique_ptr<DictdDatabase>> databases;
  for (std::size_t i = 0; i < 3; ++i)
    databases.push_back(set.open(i));
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    const auto defined = databases[c.database]->define(c.query);
    ASSERT_TRUE(defined.ok()) << defined.error;
    std::vector<std::string> found;
    for (const DictDefinition &definition : defined.value)
      found.push_back(definition.headword);
    EXPECT_EQ(found, c.headwords);
  }
}

// The ordering rules of each header convention, checked against dictd
// itself over the same small files.
TEST(DictdReader, TinyDictionariesAnswerLikeDictd) {
  // Skipped when dictd cannot run. The queries mix real headwords, case and punctuation variants,
  // prefixes, near misses, the empty string and the header names, and each one is sent to all
  // three dictionaries.
  const std::string reason = LocalDictdServer::unavailableReason();
  if (!reason.empty())
    GTEST_SKIP() << reason;
  // Dictzip data, so the reader and dictd both read compressed files.
  TinySet set(TinyDataFormat::Dictzip);
  LocalDictdServer server(set.databases);
  ASSERT_TRUE(server.started()) << server.error();
  DictdTestClient client;
  ASSERT_TRUE(client.connectTo(server.port())) << client.error();
  const std::vector<std::string> queries = {"a",
                                            "A",
                                            "ab",
                                            "AB",
                                            "a.b",
                                            "ad",
                                            "A.D.",
                                            "angle",
                                            "anglo saxon",
                                            "Anglo-Saxon",
                                            "anglosaxon",
                                            "bath",
                                            "BATH",
                                            "bat",
                                            "cafe",
                                            "café",
                                            "CAFÉ",
                                            "caffe",
                                            "casa",
                                            "casa blanca",
                                            "casablanca",
                                            "cas",
                                            "caza",
                                            "ça",
                                            "ca",
                                            "c",
                                            "c++",
                                            "C++",
                                            "c-",
                                            "'hood",
                                            "hood",
                                            ".22",
                                            "22",
                                            "house",
                                            "house of",
                                            "hous",
                                            "élan",
                                            "elan",
                                            "über",
                                            "uber",
                                            "",
                                            "zzz",
                                            "00-database-short",
                                            "00databaseshort"};
  for (std::size_t which = 0; which < set.databases.size(); ++which) {
    const std::string name = set.databases[which].name;
    SCOPED_TRACE(name);
    const auto database = set.open(which);
    for (const std::string &query : queries) {
      SCOPED_TRACE("query \"" + query + "\"");
      const auto defined = database->define(query);
      ASSERT_TRUE(defined.ok()) << defined.error;
      // dictd's raw DEFINE reply goes through DictdTestClient::parseDefineReply, so its texts
      // compare byte for byte with the reader's.
      const std::string raw =
          client.command("DEFINE " + name + " " + DictdTestClient::quoted(query));
      const auto expected = DictdTestClient::parseDefineReply(raw);
      ASSERT_EQ(defined.value.size(), expected.size()) << raw;
      for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(defined.value[i].headword, expected[i].headword);
        EXPECT_EQ(defined.value[i].databaseTitle, expected[i].databaseTitle);
        EXPECT_EQ(defined.value[i].text, expected[i].text);
      }
      // Every query is also matched with each of the three strategies, comparing ordered headword
      // lists.
      for (const auto &[strategy, label] :
           {std::pair{DictdStrategy::Exact, "exact"}, std::pair{DictdStrategy::Prefix, "prefix"},
            std::pair{DictdStrategy::Levenshtein, "lev"}}) {
        const auto matched = database->match(strategy, query);
        ASSERT_TRUE(matched.ok()) << matched.error;
        EXPECT_EQ(headwords(matched.value), headwords(client.match(name, label, query))) << label;
      }
    }
  }
}

// A crafted line of hundreds of kilobytes (a headword of punctuation in a
// "sort -df" file, a long headword in a byte-ordered one, a last line without
// a line end) changes no answer for the other words, and its own headword is
// found like any other.
TEST(DictdReader, LongIndexLinesChangeNoOtherAnswer) {
  struct Case {
    const char *name;
    std::size_t set;  // of TinySet
    std::string line; // headword of the crafted line
    bool atEnd;       // appended without a line end, else put in order
    std::string before;
    std::vector<std::string> words;
  };
  // 300,000 bytes make each crafted line hundreds of kilobytes long.
  const std::string dashes(300000, '-');
  const std::string letters(300000, 'x');
  // Under sort -df, "anglo" plus dashes plus "z" compares as "angloz", so it belongs after
  // "anglosaxon" and before "Bath". "zz" plus dashes compares as "zz" and sorts last.
  const Case cases[] = {
      {"punctuation in a sort -df file",
       2,
       "anglo" + dashes + "z",
       false,
       "Bath",
       {"angle", "anglosaxon", "bath", "bathe", "bat", "anglo-saxon"}},
      {"punctuation on a last line without a line end",
       2,
       "zz" + dashes,
       true,
       "",
       {"a", "angle", "bath", "bathe", "bat"}},
      {"a long headword in a byte-ordered file",
       1,
       "housey" + letters,
       false,
       "",
       {"c", "c++", "houses", "house of cards", "housr"}},
      {"a long last headword without a line end",
       0,
       "\xC3\xBC" + letters,
       true,
       "",
       {"casa", "caza", "cafe",
        "\xC3\xBC"
        "ber",
        "elan"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TinySet set(TinyDataFormat::Plain);
    const LocalDictdDatabase &d = set.databases[c.set];
    // Answers from the untouched files are gathered first. This happens inside a scope that closes
    // that database before the index is rewritten.
    std::map<std::string, DictAnswer> plain;
    {
      auto opened = DictdDatabase::open({d.name, d.index, d.data});
      ASSERT_TRUE(opened.ok()) << opened.error;
      for (const std::string &word : c.words)
        plain[word] = opened.value->lookup(word).value;
    }
    std::string index = readFile(d.index);
    // The crafted line points at the first four bytes of the data file, so defining its headword
    // gives one entry.
    const std::string crafted = dictdIndexLine(c.line, 0, 4);
    if (c.atEnd) {
      // Drops the last byte, the line end, and appends the rest as the final line.
      index += crafted.substr(0, crafted.size() - 1);
    } else if (c.before.empty()) {
      // Byte order: after every line that sorts before it.
      std::size_t at = 0;
      // Steps line by line while the rest of the index compares below the crafted line, then
      // inserts before the first line that does not. For example, "housey…" lands after "houses",
      // since 's' is below 'y'.
      while (at < index.size() && index.compare(at, std::string::npos, crafted) < 0)
        at = index.find('\n', at) + 1;
      index.insert(at, crafted);
    } else {
      // Inserts at the start of the line whose headword is c.before, found by its leading newline
      // and trailing tab.
      index.insert(index.find("\n" + c.before + "\t") + 1, crafted);
    }
    writeFile(d.index, index);
    auto opened = DictdDatabase::open({d.name, d.index, d.data});
    ASSERT_TRUE(opened.ok()) << opened.error;
    for (const std::string &word : c.words) {
      SCOPED_TRACE(word);
      const auto answer = opened.value->lookup(word);
      ASSERT_TRUE(answer.ok()) << answer.error;
      // Each word must get the same definitions and suggestions as it did before the crafted line
      // was added.
      EXPECT_EQ(texts(answer.value.definitions), texts(plain[word].definitions));
      EXPECT_EQ(headwords(answer.value.prefixMatches), headwords(plain[word].prefixMatches));
      EXPECT_EQ(headwords(answer.value.levMatches), headwords(plain[word].levMatches));
    }
    const auto own = opened.value->define(c.line);
    ASSERT_TRUE(own.ok()) << own.error;
    ASSERT_EQ(own.value.size(), 1u);
    // The crafted headword comes back at full length, not shortened.
    EXPECT_EQ(own.value[0].headword.size(), c.line.size());
  }
}

// Each damage gives an error that names it, for that dictionary only, and
// never a crash, a hang or a huge allocation.
TEST(DictdReader, DamagedFilesGiveAClearError) {
  // Where says whether open itself must fail, or whether open succeeds and the first lookup of
  // "casa" fails.
  enum class Where { Open, Define };
  struct Case {
    const char *name;
    // Damages the files of the "tiny-utf8" dictionary in `folder`.
    void (*damage)(const std::filesystem::path &folder);
    Where where;
    const char *message;
  } cases[] = {
      {"missing data file",
       [](const std::filesystem::path &folder) {
         std::filesystem::remove(folder / "tiny-utf8.dict.dz");
       },
       Where::Open, "cannot open"},
      {"empty index",
       [](const std::filesystem::path &folder) { writeFile(folder / "tiny-utf8.index", ""); },
       Where::Open, "is empty"},
      {"dictzip file cut to a quarter",
       [](const std::filesystem::path &folder) {
         const std::string bytes = readFile(folder / "tiny-utf8.dict.dz");
         writeFile(folder / "tiny-utf8.dict.dz", bytes.substr(0, bytes.size() / 4));
       },
       Where::Define, "dictzip chunk"},
      {"gzip header cut inside the extra field",
       [](const std::filesystem::path &folder) {
         // A gzip fixed header is ten bytes, and the extra-field length takes two more. Keeping 14
         // bytes therefore ends two bytes into the extra field.
         writeFile(folder / "tiny-utf8.dict.dz",
                   readFile(folder / "tiny-utf8.dict.dz").substr(0, 14));
       },
       Where::Open, "damaged gzip header"},
      {"corrupt chunk",
       [](const std::filesystem::path &folder) {
         // Fills bytes from the middle up to eight bytes before the end with 0xFF, leaving the
         // gzip trailer (CRC32 and size) intact.
         std::string bytes = readFile(folder / "tiny-utf8.dict.dz");
         // Past the header and chunk table, into the compressed chunks.
         for (std::size_t i = bytes.size() / 2; i < bytes.size() - 8; ++i)
           bytes[i] = static_cast<char>(0xFF);
         writeFile(folder / "tiny-utf8.dict.dz", bytes);
       },
       Where::Define, "is corrupt"},
      {"offset beyond the data",
       [](const std::filesystem::path &folder) {
         std::string index = readFile(folder / "tiny-utf8.index");
         const std::size_t at = index.find("casa\t");
         // Replaces the first "casa" line, up to but not including its line end, with the crafted
         // fields.
         index.replace(at, index.find('\n', at) - at, "casa\t////\tB");
         writeFile(folder / "tiny-utf8.index", index);
       },
       Where::Define, "beyond the end"},
      {"length of petabytes",
       [](const std::filesystem::path &folder) {
         std::string index = readFile(folder / "tiny-utf8.index");
         const std::size_t at = index.find("casa\t");
         index.replace(at, index.find('\n', at) - at, "casa\tA\t//////////");
         writeFile(folder / "tiny-utf8.index", index);
       },
       Where::Define, "claims"},
      {"index line without a length",
       [](const std::filesystem::path &folder) {
         std::string index = readFile(folder / "tiny-utf8.index");
         const std::size_t at = index.find("casa\t");
         index.replace(at, index.find('\n', at) - at, "casa\tA");
         writeFile(folder / "tiny-utf8.index", index);
       },
       Where::Define, "damaged index line"},
      {"index line with a bad digit",
       [](const std::filesystem::path &folder) {
         std::string index = readFile(folder / "tiny-utf8.index");
         const std::size_t at = index.find("casa\t");
         index.replace(at, index.find('\n', at) - at, "casa\tA*\tB");
         writeFile(folder / "tiny-utf8.index", index);
       },
       Where::Define, "damaged index line"},
      {"unsorted index",
       [](const std::filesystem::path &folder) {
         std::string index = readFile(folder / "tiny-utf8.index");
         std::vector<std::string> lines;
         for (std::size_t at = 0; at < index.size();) {
           const std::size_t end = index.find('\n', at) + 1;
           lines.push_back(index.substr(at, end - at));
           at = end;
         }
         // The first three lines stay and the rest are reversed, which breaks the sorted order.
         std::reverse(lines.begin() + 3, lines.end());
         std::string reversed;
         for (const std::string &line : lines)
           reversed += line;
         writeFile(folder / "tiny-utf8.index", reversed);
       },
       Where::Define, "is not sorted"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TinySet set(TinyDataFormat::Dictzip);
    c.damage(set.folder.path());
    const LocalDictdDatabase &files = set.databases[0];
    auto opened = DictdDatabase::open({files.name, files.index, files.data});
    // Damage found at open time must make open fail with the named message, and no lookup is
    // attempted.
    if (c.where == Where::Open) {
      EXPECT_FALSE(opened.ok());
      EXPECT_NE(opened.error.find(c.message), std::string::npos) << opened.error;
      continue;
    }
    ASSERT_TRUE(opened.ok()) << opened.error;
    const auto found = opened.value->lookup("casa");
    EXPECT_FALSE(found.ok());
    EXPECT_NE(found.error.find(c.message), std::string::npos) << found.error;
    // The error must also name the dictionary. The plain dictionary in the same folder must still
    // give both "Bath" and "bath".
    EXPECT_NE(found.error.find("tiny-utf8"), std::string::npos) << found.error;
    // The other dictionaries of the set still answer.
    EXPECT_EQ(set.open(2)->define("bath").value.size(), 2u);
  }
}

// A file cut short (a copy that broke off, a full disk) loses the entries
// of its missing or damaged chunks, not the whole dictionary.
TEST(DictdReader, DictzipCutShortLosesOnlyTheEntriesOfItsLastChunks) {
  // The header entry marks the file as UTF-8. Zero padding makes the headwords word0000 to
  // word0399 sort by number.
  std::vector<TinyEntry> entries = {{"00databaseutf8", "00databaseutf8\n"}};
  for (int i = 0; i < 400; ++i) {
    char headword[16];
    std::snprintf(headword, sizeof headword, "word%04d", i);
    entries.push_back({headword, std::string(headword) + "\n  entry number " + std::to_string(i) +
                                     " of the test dictionary\n"});
  }
  // (The last few bytes are the gzip trailer and a flush marker, which the
  // chunks do not need.)
  for (const std::size_t cutBy : {std::size_t{40}, std::size_t{100}, std::size_t{400}}) {
    SCOPED_TRACE("cut by " + std::to_string(cutBy));
    TemporaryFolder folder;
    const auto data = writeTinyDictionary(folder.path(), "cut", entries, TinyDataFormat::Dictzip);
    const std::string bytes = readFile(data);
    // Cuts 40, 100 or 400 bytes off the end. Open must still succeed, since the index is
    // untouched.
    writeFile(data, bytes.substr(0, bytes.size() - cutBy));
    auto opened =
        DictdDatabase::open({"cut", (folder.path() / "cut.index").string(), data.string()});
    ASSERT_TRUE(opened.ok()) << opened.error;
    for (const char *word : {"word0000", "word0200", "word0350"}) {
      const auto found = opened.value->lookup(word);
      ASSERT_TRUE(found.ok()) << word << ": " << found.error;
      ASSERT_EQ(found.value.definitions.size(), 1u) << word;
    }
    // word0399 sits at the end of the data, in the last chunks that the cut removed or damaged, so
    // its lookup fails with a chunk error.
    const auto last = opened.value->lookup("word0399");
    ASSERT_FALSE(last.ok());
    EXPECT_NE(last.error.find("dictzip chunk"), std::string::npos) << last.error;
    // The damage does not stick to the other words.
    EXPECT_TRUE(opened.value->lookup("word0001").ok());
  }
}

TEST(DictdReader, WordNetCutShortStillServesHouseAndZebra) {
  // Uses the installed WordNet index with a copy of its data that is 100 bytes short.
  const std::filesystem::path index = "/usr/share/dictd/wn.index";
  const std::filesystem::path dict = "/usr/share/dictd/wn.dict.dz";
  if (!std::filesystem::exists(index) || !std::filesystem::exists(dict))
    GTEST_SKIP() << "WordNet is not installed (Debian package dict-wn)";
  TemporaryFolder folder;
  const std::string bytes = readFile(dict);
  writeFile(folder.path() / "wn.dict.dz", bytes.substr(0, bytes.size() - 100));
  auto opened =
      DictdDatabase::open({"wn", index.string(), (folder.path() / "wn.dict.dz").string()});
  ASSERT_TRUE(opened.ok()) << opened.error;
  for (const char *word : {"house", "zebra"}) {
    const auto found = opened.value->lookup(word);
    ASSERT_TRUE(found.ok()) << word << ": " << found.error;
    EXPECT_FALSE(found.value.definitions.empty()) << word;
  }
}

// One lookup reads no more than its budget, however large the entries the
// index points at: 200 lines for one headword, each naming the same huge
// entry, give the start of it and the mark that the rest was cut.
TEST(DictdReader, OneLookupReadsNoMoreThanItsBudget) {
  std::string entry = "house\n";
  // The entry grows in whole 57-byte lines until it is at least three budgets long.
  while (entry.size() < 3 * DictAnswerBudget::kTextBytes)
    entry += "  a building, see {home} and {hut} and {shed} and {barn}\n";
  struct Case {
    const char *name;
    TinyDataFormat format;
    std::size_t lines;
  } cases[] = {{"plain, 200 lines", TinyDataFormat::Plain, 200},
               {"dictzip, 200 lines", TinyDataFormat::Dictzip, 200},
               {"plain, one line", TinyDataFormat::Plain, 1}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryFolder folder;
    const auto data = writeTinyDictionary(
        folder.path(), "huge",
        {{"00databaseutf8", "00databaseutf8\n"}, {"house", entry}, {"hut", "hut\n  small\n"}},
        c.format, 4096);
    // Overwrites huge.index with lines built here. Offset 15 is the length of "00databaseutf8\n",
    // so "house" starts right after it, and "hut" follows "house" with its 12 bytes.
    std::string index = dictdIndexLine("00databaseutf8", 0, 15);
    for (std::size_t i = 0; i < c.lines; ++i)
      index += dictdIndexLine("house", 15, entry.size());
    index += dictdIndexLine("hut", 15 + entry.size(), 12);
    writeFile(folder.path() / "huge.index", index);
    auto opened =
        DictdDatabase::open({"huge", (folder.path() / "huge.index").string(), data.string()});
    ASSERT_TRUE(opened.ok()) << opened.error;
    const auto found = opened.value->lookup("house");
    ASSERT_TRUE(found.ok()) << found.error;
    // Only one definition comes back although 200 lines name the entry, and cut is set because
    // text was dropped.
    EXPECT_TRUE(found.value.cut);
    ASSERT_EQ(found.value.definitions.size(), 1u);
    const std::string &text = found.value.definitions[0].text;
    EXPECT_LE(text.size(), DictAnswerBudget::kTextBytes);
    // Cutting at a line end stays under the budget by at most one 56-byte line, which is inside
    // the 100-byte margin.
    EXPECT_GT(text.size(), DictAnswerBudget::kTextBytes - 100);
    EXPECT_TRUE(entry.compare(0, text.size(), text) == 0); // whole lines of the start
    EXPECT_EQ(text.back(), '\n');
    const auto small = opened.value->lookup("hut");
    ASSERT_TRUE(small.ok()) << small.error;
    // The budget applies per lookup, so a small entry read after a cut one comes back whole.
    EXPECT_FALSE(small.value.cut);
    EXPECT_EQ(texts(small.value.definitions), std::vector<std::string>{"hut\n  small\n"});
  }
}

TEST(DictdReader, ReadsWhatTheRealDictzipWrites) {
  const char *dictzip = "/usr/bin/dictzip";
  if (::access(dictzip, X_OK) != 0)
    GTEST_SKIP() << "dictzip is not installed (Debian package dictzip)";
  TemporaryFolder folder;
  std::string text;
  for (int i = 0; i < 20000; ++i)
    text += "line " + std::to_string(i) + " of a long entry\n";
  writeFile(folder.path() / "long.dict", text);
  const std::string command = std::string(dictzip) + " " + (folder.path() / "long.dict").string();
  // dictzip compresses long.dict in place, leaving long.dict.dz.
  ASSERT_EQ(std::system(command.c_str()), 0);
  std::string error;
  auto data = DictdData::open((folder.path() / "long.dict.dz").string(), &error);
  ASSERT_TRUE(data) << error;
  EXPECT_EQ(data->format(), DictdData::Format::Dictzip);
  // Reads the first 10 bytes, 9000 bytes from offset 57000, and the last 30 bytes, each compared
  // with the source text.
  for (const std::pair<std::size_t, std::size_t> &range :
       {std::pair<std::size_t, std::size_t>{0, 10}, {57000, 9000}, {text.size() - 30, 30}}) {
    const auto read = data->read(range.first, range.second, &error);
    ASSERT_TRUE(read) << error;
    EXPECT_EQ(*read, text.substr(range.first, range.second));
  }
  // A range running five bytes past the end must fail.
  EXPECT_FALSE(data->read(text.size() - 5, 10, &error));
}

} // namespace
