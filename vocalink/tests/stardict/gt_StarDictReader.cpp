// The StarDict reader against small dictionaries written by the tests: the
// .ifo's versions, every entry of a headword whatever its case, synonyms,
// the entry types and their markup, the suggestions, the answer budget, and
// damaged or hostile files, which must give a message and leave the reader
// usable.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "gtsupport_StarDictFiles.h"
#include "lookup/LocalDictionaries.h"
#include "stardict/StarDictDatabase.h"
#include "stardict/StarDictEntry.h"
#include "stardict/StarDictInfo.h"
#include "stardict/StarDictLocator.h"

namespace {

// Gives null with "no files at" plus the base when the locator finds nothing there. Otherwise it
// passes open's error through, which can also happen on success, and moves the opened database
// out.
std::unique_ptr<StarDictDatabase> openAt(const std::string &base, std::string *error = nullptr) {
  const std::optional<StarDictFiles> files = StarDictFilesAt(base);
  if (!files) {
    if (error)
      *error = "no files at " + base;
    return nullptr;
  }
  auto opened = StarDictDatabase::open(*files);
  if (error)
    *error = opened.error;
  return std::move(opened.value);
}

// Reduces the answers to their texts so whole answers can be compared with vector literals.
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

// Three entries share the headword "house" in two cases, for the lookup that ignores case. "go"
// has a text that does not begin with its headword. horse, hose and housing serve the prefix and
// one-edit suggestions.
const std::vector<StarEntry> kHouses = {
    {"house", "house /haʊs/\ncasa"},
    {"House", "House of Commons"},
    {"house", "house\nhogar"},
    {"go", "ir"},
    {"horse", "caballo"},
    {"hose", "manguera"},
    {"housing", "vivienda"},
};

} // namespace

TEST(StarDictInfo, ReadsTheVersionsAndRefusesOthers) {
  const std::string head = "StarDict's dict ifo file\n";
  struct Case {
    const char *name;
    std::string text;
    bool ok;
    int offsetBits;
  };
  // The rows that succeed give the offset width the reader must settle on: 32 when idxoffsetbits
  // is absent, 64 when it is given. The 0 of the failing rows is never read.
  const Case cases[] = {
      {"2.4.2", head + "version=2.4.2\nbookname=A\nwordcount=3\nidxfilesize=40\n", true, 32},
      {"3.0.0 with 64-bit offsets",
       head + "version=3.0.0\nbookname=A\nwordcount=3\nidxfilesize=40\nidxoffsetbits=64\n", true,
       64},
      {"CRLF lines and a byte-order mark",
       "\xEF\xBB\xBF" + head + "version=2.4.2\r\nwordcount=1\r\nidxfilesize=9\r\n", true, 32},
      {"another first line", "StarDict dict\nversion=2.4.2\nwordcount=1\nidxfilesize=9\n", false,
       0},
      {"unknown version", head + "version=2.4.8\nwordcount=1\nidxfilesize=9\n", false, 0},
      {"no word count", head + "version=2.4.2\nidxfilesize=9\n", false, 0},
      {"word count not a number", head + "version=2.4.2\nwordcount=many\nidxfilesize=9\n", false,
       0},
      {"offset bits neither 32 nor 64",
       head + "version=3.0.0\nwordcount=1\nidxfilesize=9\nidxoffsetbits=48\n", false, 0},
      {"empty", "", false, 0},
  };
  for (const Case &c : cases) {
    std::string error;
    // The "x.ifo" passed here is the name every failure message must contain.
    const std::optional<StarDictInfo> info = ParseStarDictInfo(c.text, "x.ifo", &error);
    EXPECT_EQ(info.has_value(), c.ok) << c.name << ": " << error;
    if (info)
      EXPECT_EQ(info->offsetBits, c.offsetBits) << c.name;
    else
      EXPECT_NE(error.find("x.ifo"), std::string::npos) << c.name;
  }
}

// Every entry of a headword is shown, whatever the case of its letters, in index order, each
// under its headword line; sdcv shows one of them and only for the exact case.
TEST(StarDictReader, ShowsEveryEntryOfAHeadwordWhateverItsCase) {
  TemporaryFolder folder;
  // Both data formats are written into the same folder under different names, so each pass opens
  // its own files.
  for (const bool dictzip : {true, false}) {
    StarOptions options;
    options.dictzip = dictzip;
    const std::string base =
        writeStarDict(folder.path(), dictzip ? "dz" : "plain", kHouses, {}, options);
    std::string error;
    auto database = openAt(base, &error);
    ASSERT_TRUE(database) << error;
    EXPECT_EQ(database->title(), "Tiny");
    // Upper case, mixed case and spaces around the word must all reach the same three entries.
    for (const char *word : {"house", "HOUSE", " House "}) {
      const auto found = database->define(word);
      ASSERT_TRUE(found.ok()) << found.error;
      // Each text ends with a line end the reader adds, and the entries keep the order the test
      // expects whatever the case of the query.
      EXPECT_EQ(texts(found.value),
                (std::vector<std::string>{"House of Commons\n", "house /haʊs/\ncasa\n",
                                          "house\nhogar\n"}))
          << word;
      ASSERT_EQ(found.value.size(), 3u);
      // The headword is the entry's own spelling, "House", not the spelling of the query.
      EXPECT_EQ(found.value[0].headword, "House");
      EXPECT_EQ(found.value[0].databaseTitle, "Tiny");
    }
    // An entry that does not start with its headword gets it as its first line.
    EXPECT_EQ(texts(database->define("go").value), std::vector<std::string>{"go\nir\n"});
    // "casa" appears only inside a text, not as a headword, so it finds nothing. An empty query
    // gives an empty answer, not an error.
    EXPECT_TRUE(database->define("casa").value.empty());
    EXPECT_TRUE(database->define("").value.empty());
  }
}

TEST(StarDictReader, ReadsSixtyFourBitOffsetsOfVersionThree) {
  TemporaryFolder folder;
  StarOptions options;
  // Version 3.0.0 is the only one in these tests that carries idxoffsetbits, so the index is
  // written with 8-byte offsets here.
  options.version = "3.0.0";
  options.offsetBits = 64;
  const std::string base = writeStarDict(folder.path(), "big", kHouses, {}, options);
  std::string error;
  auto database = openAt(base, &error);
  ASSERT_TRUE(database) << error;
  EXPECT_EQ(texts(database->define("horse").value), std::vector<std::string>{"horse\ncaballo\n"});
}

// An index compressed with gzip is read whole, never past the size its .ifo gives.
TEST(StarDictReader, ReadsAnIndexCompressedWithGzip) {
  TemporaryFolder folder;
  const std::string base = writeStarDict(folder.path(), "gz", kHouses);
  // Moves the plain index into an .idx.gz holding the same bytes, so the reader must inflate it to
  // get the same three "house" entries.
  const std::string index = readFile(base + ".idx");
  std::filesystem::remove(base + ".idx");
  writeFile(base + ".idx.gz", gzipBytes(index));
  std::string error;
  auto database = openAt(base, &error);
  ASSERT_TRUE(database) << error;
  EXPECT_EQ(database->define("house").value.size(), 3u);

  // A compressed index that inflates past the size the .ifo gives is refused unread.
  writeFile(base + ".idx.gz", gzipBytes(index + std::string(1024 * 1024, 'x')));
  EXPECT_FALSE(openAt(base, &error));
  EXPECT_NE(error.find(".idx.gz"), std::string::npos) << error;
}

TEST(StarDictReader, SynonymsLeadToTheirEntry) {
  TemporaryFolder folder;
  // "Go" points at "go" as a synonym while "go" is already a headword. "went" and "gone" lead to
  // the same entry, and "was" leads to "be".
  const std::string base =
      writeStarDict(folder.path(), "syn", {{"go", "go\nto move"}, {"be", "to exist"}},
                    {{"went", "go"}, {"gone", "go"}, {"was", "be"}, {"Go", "go"}});
  std::string error;
  auto database = openAt(base, &error);
  ASSERT_TRUE(database) << error;
  const auto went = database->define("went");
  ASSERT_TRUE(went.ok()) << went.error;
  ASSERT_EQ(went.value.size(), 1u);
  EXPECT_EQ(went.value[0].headword, "go");
  EXPECT_EQ(went.value[0].text, "go\nto move\n");
  // A synonym that leads to an entry the word already found adds nothing.
  EXPECT_EQ(database->define("go").value.size(), 1u);
  // Prefix matching covers the synonyms as well, listed as "was" then "went".
  EXPECT_EQ(headwords(database->match(DictdStrategy::Prefix, "w").value),
            (std::vector<std::string>{"was", "went"}));
}

TEST(StarDictReader, ShowsEachTypeOfFieldOrSaysItIsNotShown) {
  TemporaryFolder folder;
  // Without a type sequence each field names its type; upper-case ones carry a size.
  const std::string perField =
      std::string("tha\0", 4) + "mto exist" + std::string(1, '\0') + "W" + bigEndian32(3) + "RIF";
  StarOptions options;
  // Emptied so the .ifo gives no sametypesequence and the per-field type letters are read instead.
  options.sameTypeSequence.clear();
  const std::string base = writeStarDict(folder.path(), "types", {{"be", perField}}, {}, options);
  std::string error;
  auto database = openAt(base, &error);
  ASSERT_TRUE(database) << error;
  EXPECT_EQ(texts(database->define("be").value),
            std::vector<std::string>{"be\n[ha]\nto exist\n[a sound, not shown]\n"});

  StarOptions sequence;
  sequence.sameTypeSequence = "tm";
  // With the sequence "tm" the types are not stored in the data: "bi:" ends at its NUL, and the
  // last field, "to exist", runs to the end of the entry with no terminator.
  const std::string tm = writeStarDict(
      folder.path(), "tm", {{"be", std::string("bi:\0", 4) + "to exist"}}, {}, sequence);
  auto second = openAt(tm, &error);
  ASSERT_TRUE(second) << error;
  EXPECT_EQ(texts(second->define("be").value), std::vector<std::string>{"be\n[bi:]\nto exist\n"});
}

TEST(StarDictMarkup, BecomesThePanesPlainTextWithReferences) {
  struct Case {
    const char *name;
    char type;
    std::string markup;
    std::string text;
  };
  // The type letter picks the markup: 'g' for Pango, 'h' for HTML, 'x' for XDXF. Only bword links
  // and kref become {word}; other links keep just their text. Unknown or zero character references
  // stay as written, and a tag left open stays as text.
  const Case cases[] = {
      {"Pango styles go, line ends stay", 'g',
       "<i><small>(mê-zon) s. f.</small></i>\n\n<b>1°</b> Bâtiment",
       "(mê-zon) s. f.\n\n1° Bâtiment"},
      {"Pango colours", 'g', "<span foreground=\"#0000CD\">Ma maison</span>, CORN.",
       "Ma maison, CORN."},
      {"HTML line breaks and blanks", 'h', "a  b<br>c\n d<p>e</p>", "a b\nc d\ne\n"},
      {"HTML links to headwords", 'h', "see <a href=\"bword://go\">go</a> and <a href=x>web</a>",
       "see {go} and web"},
      {"HTML scripts are no text", 'h', "a<script>alert(1)</script>b<style>p{}</style>", "ab"},
      {"character references", 'h', "&lt;b&gt; &amp; &#233;&#x20AC; &bogus; &#0;",
       "<b> & é€ &bogus; &#0;"},
      {"XDXF keys, references and transcriptions", 'x',
       "<k>go</k><tr>gəʊ</tr> see <kref>went</kref>", "go\n[gəʊ] see {went}"},
      {"a tag left open", 'h', "a <b", "a <b"},
      {"a link left open", 'h', "<a href='bword://x'>x", "{x}"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(StarDictMarkupText(c.markup, c.type), c.text) << c.name;
}

TEST(StarDictReader, SuggestsPrefixesAndWordsOneLetterAway) {
  TemporaryFolder folder;
  const std::string base = writeStarDict(folder.path(), "sugg", kHouses);
  auto database = openAt(base);
  ASSERT_TRUE(database);
  // Matching ignores case, and the two "house" entries give one match, so "hous" yields House,
  // house and housing.
  EXPECT_EQ(headwords(database->match(DictdStrategy::Prefix, "hous").value),
            (std::vector<std::string>{"House", "house", "housing"}));
  // The first search goes through the index, the later ones look the words one edit away
  // up: both find the same.
  for (int search = 0; search < 3; ++search) {
    // "hous" is one insertion from House and house, while hose is two edits away and is left out.
    EXPECT_EQ(headwords(database->match(DictdStrategy::Levenshtein, "hous").value),
              (std::vector<std::string>{"House", "house"}))
        << search;
    // "hoses" is one deletion from "hose".
    EXPECT_EQ(headwords(database->match(DictdStrategy::Levenshtein, "hoses").value),
              std::vector<std::string>{"hose"})
        << search;
  }
  // "horse" has its one exact entry. The suggestions are hose, one deletion away, and House and
  // house, one substitution away; the exact headword itself is not repeated among them.
  const auto answer = database->lookup("horse");
  ASSERT_TRUE(answer.ok());
  EXPECT_EQ(answer.value.definitions.size(), 1u);
  EXPECT_EQ(headwords(answer.value.levMatches),
            (std::vector<std::string>{"hose", "House", "house"}));
}

TEST(StarDictReader, KeepsToTheAnswerBudget) {
  TemporaryFolder folder;
  std::vector<StarEntry> many;
  // 250 entries under one headword are more than DictAnswerBudget::kEntries allows, so the answer
  // must stop at that count and set cut.
  for (int i = 0; i < 250; ++i)
    many.push_back({"a", "entry " + std::to_string(i)});
  // A single 3 MB text is far larger than kTextBytes, so it must be shortened to at most one byte
  // past kTextBytes and set cut.
  many.push_back({"big", std::string(3 * 1024 * 1024, 'x')});
  StarOptions plain; // a dictzip of 64-byte chunks cannot list 3 MB of them
  plain.dictzip = false;
  const std::string base = writeStarDict(folder.path(), "many", many, {}, plain);
  auto database = openAt(base);
  ASSERT_TRUE(database);
  const auto answer = database->lookup("a");
  ASSERT_TRUE(answer.ok()) << answer.error;
  EXPECT_EQ(answer.value.definitions.size(), DictAnswerBudget::kEntries);
  EXPECT_TRUE(answer.value.cut);
  const auto big = database->lookup("big");
  ASSERT_TRUE(big.ok()) << big.error;
  ASSERT_EQ(big.value.definitions.size(), 1u);
  EXPECT_LE(big.value.definitions[0].text.size(), DictAnswerBudget::kTextBytes + 1);
  EXPECT_TRUE(big.value.cut);
}

// A damaged or hostile file gives a message naming it, never a crash, and costs no more
// memory than the file's own size.
TEST(StarDictReader, DamagedFilesGiveAMessage) {
  // Each case damages freshly written files. The word is looked up only if the open succeeds, and
  // the error from whichever step failed must name the file in fileInMessage.
  struct Case {
    const char *name;
    std::function<void(const std::string &base)> damage;
    const char *word; // looked up when the opening succeeds
    const char *fileInMessage;
  };
  // Reads the whole file, lets f change its bytes and writes it back in place.
  const auto edit = [](const std::string &path, const std::function<void(std::string &)> &f) {
    std::string bytes = readFile(path);
    f(bytes);
    writeFile(path, bytes);
  };
  const Case cases[] = {
      {"index cut short",
       [&](const std::string &base) { edit(base + ".idx", [](std::string &b) { b.resize(20); }); },
       "go", ".idx"},
      {"index longer than the .ifo says",
       [&](const std::string &base) { edit(base + ".idx", [](std::string &b) { b += "zz"; }); },
       "go", ".idx"},
      {"hostile word count",
       [&](const std::string &base) {
         // Appends a word count far larger than the small index could hold. The failure must name
         // the .idx rather than depend on the count.
         edit(base + ".ifo", [](std::string &b) { b += "wordcount=1099511627776\n"; });
       },
       "go", ".idx"},
      {"hostile index size",
       [&](const std::string &base) {
         // The largest 64-bit unsigned value as the index size. The failure must come as a message
         // naming the .idx.
         edit(base + ".ifo", [](std::string &b) { b += "idxfilesize=18446744073709551615\n"; });
       },
       "go", ".idx"},
      {"offset past the end of the data",
       [&](const std::string &base) {
         edit(base + ".idx", [](std::string &b) {
           // Finds "go" and its NUL in the index. The next 4 bytes are its big-endian data offset,
           // replaced by one far past the end of the data file. The expected ".dict" also matches
           // inside ".dict.dz".
           const std::size_t go = b.find(std::string("go\0", 3));
           b.replace(go + 3, 4, bigEndian32(0x7FFFFFF0));
         });
       },
       "go", ".dict"},
      {"data cut short",
       [&](const std::string &base) {
         edit(base + ".dict.dz", [](std::string &b) { b.resize(b.size() / 2); });
       },
       "housing", ".dict.dz"},
      {"synonym past the index",
       [&](const std::string &base) {
         // A synonym record is a NUL-ended word followed by a 4-byte index number. 1000 is far
         // beyond the seven entries of kHouses.
         writeFile(base + ".syn", std::string("went\0", 5) + bigEndian32(1000));
       },
       "go", ".syn"},
      {"synonym cut short",
       [&](const std::string &base) { writeFile(base + ".syn", std::string("went\0\0", 6)); }, "go",
       ".syn"},
      {"the .ifo is not one", [&](const std::string &base) { writeFile(base + ".ifo", "hello"); },
       "go", ".ifo"},
  };
  for (const Case &c : cases) {
    // Each case gets a new folder and new files, so the damage of one case never reaches the next.
    TemporaryFolder folder;
    const std::string base = writeStarDict(folder.path(), "d", kHouses);
    c.damage(base);
    std::string error;
    auto database = openAt(base, &error);
    if (database) {
      const auto answer = database->lookup(c.word);
      error = answer.error;
    }
    EXPECT_NE(error.find(c.fileInMessage), std::string::npos) << c.name << ": " << error;
  }
}

TEST(StarDictReader, EntryFieldsThatRunPastTheEntryAreDamage) {
  std::vector<StarDictField> fields;
  std::string error;
  // The W field claims 100 bytes but only 3 follow. "Wab" cannot even hold its 4-byte size. An 'm'
  // field with no NUL runs to the end of the entry and gives "abc".
  EXPECT_FALSE(SplitStarDictEntry("W" + bigEndian32(100) + "abc", "", &fields, &error));
  EXPECT_NE(error.find("damaged"), std::string::npos);
  EXPECT_FALSE(SplitStarDictEntry("Wab", "", &fields, &error));
  EXPECT_TRUE(SplitStarDictEntry(std::string("mabc"), "", &fields, &error));
  ASSERT_EQ(fields.size(), 1u);
  EXPECT_EQ(fields[0].data, "abc");
}

// The offline reader that the session asks reaches StarDict dictionaries by their address,
// says when their files are missing, and opens a dictionary copied over the one in use anew.
TEST(LocalDictionariesStarDict, LooksUpByAddressAndReopensAReplacedDictionary) {
  TemporaryFolder folder;
  const std::string base = writeStarDict(folder.path(), "eng-spa", kHouses);
  // An empty dictd locator. The first part reaches StarDict files only through addresses made of
  // "stardict:" and a full base path.
  LocalDictionaries local(DictdLocator({}, "", ""));
  const std::string address = "stardict:" + base;
  EXPECT_TRUE(LocalDictionaries::IsStarDict(address));
  EXPECT_TRUE(local.IsInstalled(address));
  EXPECT_FALSE(local.IsInstalled("stardict:" + (folder.path() / "none").string()));
  LocalDictionaries::Lookup found = local.LookUp(address, "house");
  EXPECT_EQ(found.Problem, LocalDictionaries::Failure::None) << found.Error;
  EXPECT_EQ(found.Answer.definitions.size(), 3u);
  EXPECT_EQ(local.LookUp("stardict:" + (folder.path() / "none").string(), "x").Problem,
            LocalDictionaries::Failure::NotInstalled);

  // Rewrites the same files with one different entry. The next lookup must show "maison", so the
  // reader does not keep the old open files.
  writeStarDict(folder.path(), "eng-spa", {{"house", "maison"}});
  found = local.LookUp(address, "house");
  EXPECT_EQ(texts(found.Answer.definitions), std::vector<std::string>{"house\nmaison\n"});

  // A 3-byte index cannot be read, so the lookup reports Unreadable with an error naming the .idx.
  writeFile(base + ".idx", "cut");
  found = local.LookUp(address, "house");
  EXPECT_EQ(found.Problem, LocalDictionaries::Failure::Unreadable);
  EXPECT_NE(found.Error.find(".idx"), std::string::npos) << found.Error;

  // By name from the folders the locator is given.
  DictdLocator locator({}, "", "");
  // With folders given, the address can be a bare name looked up in them. A name climbing out with
  // "../" is refused.
  locator.setStarDictFolders({folder.path().string()});
  writeStarDict(folder.path(), "eng-spa", kHouses);
  LocalDictionaries named(locator);
  EXPECT_EQ(named.LookUp("stardict:eng-spa", "go").Answer.definitions.size(), 1u);
  EXPECT_FALSE(named.IsInstalled("stardict:../eng-spa"));
}

TEST(StarDictLocator, SearchesTheUsersFoldersThenDebians) {
  StarDictLocator locator({"/mine"}, "/xdg", "/home/me");
  // The folders are searched in this order: the given ones, the home .stardict/dic, the XDG data
  // folder and then the system folder. Without XDG the second entry falls back to ~/.local/share.
  EXPECT_EQ(locator.folders(),
            (std::vector<std::string>{"/mine", "/home/me/.stardict/dic", "/xdg/stardict/dic",
                                      "/usr/share/stardict/dic"}));
  StarDictLocator noXdg({}, "", "/home/me");
  EXPECT_EQ(noXdg.folders()[1], "/home/me/.local/share/stardict/dic");

  TemporaryFolder first;
  TemporaryFolder second;
  // "a" exists in both trees and "b" only in a subfolder of the second. all() searches subfolders
  // too and keeps the first "a" it finds, so it returns two dictionaries: first's a and sub's b.
  writeStarDict(first.path(), "a", kHouses);
  std::filesystem::create_directory(second.path() / "sub");
  writeStarDict(second.path() / "sub", "a", kHouses);
  writeStarDict(second.path() / "sub", "b", kHouses);
  const StarDictLocator both =
      StarDictLocator::withFolders({first.path().string(), second.path().string()});
  const std::vector<StarDictFiles> all = both.all();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].name, "a");
  EXPECT_EQ(all[0].infoPath, (first.path() / "a.ifo").string());
  EXPECT_EQ(all[1].infoPath, (second.path() / "sub" / "b.ifo").string());
  // A name with a path part is not looked up.
  EXPECT_FALSE(both.find("../a"));
}
