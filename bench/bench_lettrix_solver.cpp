// The solver over the on-disk dictionary (plain, and the same words in the
// tab format with "$" plurals) against a plain in-memory trie solver on the
// same boards and word list, and single word lookups.
//   build/bin/bench_lettrix_solver --benchmark_repetitions=5
//   --benchmark_report_aggregates_only=true
#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "board/clsBoard.h"
#include "dictionary/clsDictionary.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

namespace {

// Boards rolled from the English cubes with fixed random numbers, so every
// run solves the same ones.
const std::vector<std::string> &boards() {
  // Built once, on the first call, and kept for the whole run; the one `state` is captured by
  // reference by each board's random source, so board 2 goes on from where board 1 left the
  // sequence instead of repeating it.
  static const std::vector<std::string> texts = [] {
    std::vector<std::string> out;
    std::uint64_t state = 12345;
    for (int b = 0; b < 16; ++b) {
      clsBoard board;
      board.SetLanguageLayout(clsBoard::kLayoutEnglish);
      board.SetRandomSource([&state] {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
      });
      board.Generate();
      // Only the serialized text is kept; each benchmark rebuilds its own boards from it with
      // CreateBoard, outside the timed loop.
      out.push_back(board.SerializeBoard());
    }
    return out;
  }();
  return texts;
}

std::string englishLex() {
  // Resolved from the running executable's folder through /proc/self/exe, not from the working
  // directory, so English.lex must sit beside the binary.
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "English.lex").string();
}

std::vector<std::string> lexWords() {
  std::vector<std::string> words;
  // When the file cannot be opened the stream fails at once and an empty list comes back: the trie
  // then holds only its root and finds nothing.
  std::ifstream in(englishLex(), std::ios::binary);
  std::string line;
  while (std::getline(in, line)) {
    // Strips the carriage return of CRLF line ends; blank lines and lines starting with ';'
    // (header lines such as ";FORMAT") are not words.
    if (!line.empty() && line.back() == '\r')
      line.pop_back();
    if (!line.empty() && line[0] != ';')
      words.push_back(line);
  }
  return words;
}

// The yardstick: every word in memory as a 26-way trie (plus one slot for
// any other letter), walked over the board with a used-tile mask.
class Trie {
public:
  // Node 0 is the root, and a `next` value of 0 means "no child": this works because the root is
  // never anyone's child. Inserting "AB" into an empty trie makes root.next[0] = 1, node1.next[1]
  // = 2 and marks node 2 as a word.
  explicit Trie(const std::vector<std::string> &words) {
    m_nodes.emplace_back();
    for (const auto &w : words) {
      int n = 0;
      for (const char ch : w) {
        // Every character outside 'A'..'Z' falls into slot 26, so such characters share one
        // branch.
        const int c = slot(ch);
        if (m_nodes[n].next[c] == 0) {
          m_nodes[n].next[c] = static_cast<int>(m_nodes.size());
          m_nodes.emplace_back();
        }
        n = m_nodes[n].next[c];
      }
      m_nodes[n].word = true;
    }
  }

  // A tile's value may hold more than one letter; the 25 tiles fit in the 32-bit `used` mask, one
  // bit per tile.
  std::vector<std::string> solve(const clsBoard &board) const {
    std::array<std::string, 25> values;
    std::array<std::vector<std::int16_t>, 25> neighbours;
    for (int t = 0; t < 25; ++t) {
      values[t] = board.TileValue(t);
      neighbours[t] = board.getSurrTiles(t);
    }
    std::unordered_set<std::string> seen;
    std::vector<std::string> found;
    std::string word;
    std::uint32_t used = 0;
    // Every letter of the tile's value must follow in the trie before the tile is taken; on a dead
    // end it returns before touching `word` or `used`, so nothing needs undoing.
    auto walk = [&](auto &self, int tile, int node) -> void {
      for (const char ch : values[tile]) {
        node = m_nodes[node].next[slot(ch)];
        if (node == 0)
          return;
      }
      const std::size_t length = word.size();
      word += values[tile];
      used |= 1u << tile;
      // Only words of four or more characters count ("TREE" yes, "TRE" no), and `seen` keeps a
      // word reached by two different paths from being listed twice.
      if (m_nodes[node].word && word.size() > 3 && seen.insert(word).second)
        found.push_back(word);
      for (const auto n : neighbours[tile])
        if (!(used & (1u << n)))
          self(self, n, node);
      // Backtracking: clearing the bit and cutting `word` back lets sibling branches reuse this
      // tile and start from the same prefix.
      used &= ~(1u << tile);
      word.resize(length);
    };
    // Every tile starts a walk at the root.
    for (int t = 0; t < 25; ++t)
      walk(walk, t, 0);
    return found;
  }

private:
  static int slot(char ch) { return ch >= 'A' && ch <= 'Z' ? ch - 'A' : 26; }
  struct Node {
    std::array<int, 27> next{};
    bool word = false;
  };
  std::vector<Node> m_nodes;
};

void BM_SolverOnDisk(benchmark::State &state) {
  clsDictionary dict;
  if (dict.LoadDictionary(englishLex()) != 0) {
    state.SkipWithError("English.lex not found");
    return;
  }
  std::vector<std::unique_ptr<clsBoard>> tiles;
  for (const auto &text : boards()) {
    tiles.push_back(std::make_unique<clsBoard>());
    tiles.back()->CreateBoard(text);
  }
  // Iterations cycle through the 16 boards with `i % size`; a fresh clsWordlist each time keeps
  // counts from one board out of the next. The counters are averages per iteration.
  std::size_t i = 0, words = 0, lookups = 0;
  for (auto _ : state) {
    clsWordlist W;
    const auto stats = Solver::RunSolverWalk(*tiles[i % tiles.size()], dict, W, clsScoreRules{});
    words += static_cast<std::size_t>(W.GetWordCount());
    lookups += stats.lookups;
    ++i;
  }
  state.counters["words/board"] = static_cast<double>(words) / static_cast<double>(i);
  state.counters["lookups/board"] = static_cast<double>(lookups) / static_cast<double>(i);
}
BENCHMARK(BM_SolverOnDisk)->Unit(benchmark::kMicrosecond);

// The same words in the tab format: every word whose plural in S is also a
// word becomes one "$" entry standing for both, as a hand-made ";FORMAT"
// list would hold them. The solver must find the same words on each board.
std::string tabFormatLex() {
  // Built once and cached. A word W whose "W"+"S" is also a word is written as "W$"; its plural is
  // left out unless that plural has a plural of its own. With CAT and CATS in the list, one line
  // "n\tCAT$" is written and CATS is skipped.
  static const std::string path = [] {
    const auto words = lexWords();
    const std::unordered_set<std::string> all(words.begin(), words.end());
    std::unordered_set<std::string> plurals;
    for (const auto &w : words)
      if (all.count(w + "S"))
        plurals.insert(w + "S");
    // CRLF line ends and a ';' header, so the written file exercises the same line handling as the
    // plain list.
    std::string bytes = ";FORMAT number, entry\r\n; English words with their plurals folded\r\n";
    int n = 0;
    for (const auto &w : words) {
      if (plurals.count(w) && !all.count(w + "S"))
        continue; // given by its stem's "$" entry
      bytes += std::to_string(++n) + "\t" + w + (all.count(w + "S") ? "$" : "") + "\r\n";
    }
    // A fixed name in the temporary folder, rewritten on every run.
    const auto file = std::filesystem::temp_directory_path() / "bench-lettrix-tab.lex";
    std::ofstream(file, std::ios::binary)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file.string();
  }();
  return path;
}

void BM_SolverOnDiskTabFormat(benchmark::State &state) {
  clsDictionary dict;
  if (dict.LoadDictionary(tabFormatLex()) != 0) {
    state.SkipWithError("English.lex not found");
    return;
  }
  std::vector<std::unique_ptr<clsBoard>> tiles;
  for (const auto &text : boards()) {
    tiles.push_back(std::make_unique<clsBoard>());
    tiles.back()->CreateBoard(text);
  }
  std::size_t i = 0, words = 0, lookups = 0;
  for (auto _ : state) {
    clsWordlist W;
    const auto stats = Solver::RunSolverWalk(*tiles[i % tiles.size()], dict, W, clsScoreRules{});
    words += static_cast<std::size_t>(W.GetWordCount());
    lookups += stats.lookups;
    ++i;
  }
  state.counters["words/board"] = static_cast<double>(words) / static_cast<double>(i);
  state.counters["lookups/board"] = static_cast<double>(lookups) / static_cast<double>(i);
}
BENCHMARK(BM_SolverOnDiskTabFormat)->Unit(benchmark::kMicrosecond);

void BM_SolverTrieInMemory(benchmark::State &state) {
  // The trie is built outside the timed loop from the same word list; it keeps no lookup count, so
  // only words per board is reported.
  const Trie trie(lexWords());
  std::vector<std::unique_ptr<clsBoard>> tiles;
  for (const auto &text : boards()) {
    tiles.push_back(std::make_unique<clsBoard>());
    tiles.back()->CreateBoard(text);
  }
  std::size_t i = 0, words = 0;
  for (auto _ : state) {
    const auto found = trie.solve(*tiles[i % tiles.size()]);
    words += found.size();
    benchmark::DoNotOptimize(found.data());
    ++i;
  }
  state.counters["words/board"] = static_cast<double>(words) / static_cast<double>(i);
}
BENCHMARK(BM_SolverTrieInMemory)->Unit(benchmark::kMicrosecond);

void wordExists(benchmark::State &state, bool found) {
  clsDictionary dict;
  if (dict.LoadDictionary(englishLex()) != 0) {
    state.SkipWithError("English.lex not found");
    return;
  }
  std::vector<std::string> targets;
  const auto words = lexWords();
  // Every 97th word is a target; the "missing" variant appends "QX", which a word list will rarely
  // hold, and the "hit rate" counter shows how many lookups actually succeeded (near 1 for found,
  // near 0 for missing).
  for (std::size_t i = 0; i < words.size(); i += 97)
    targets.push_back(found ? words[i] : words[i] + "QX");
  std::size_t i = 0, hits = 0;
  for (auto _ : state)
    hits += dict.WordExists(targets[i++ % targets.size()]) ? 1 : 0;
  state.counters["hit rate"] = static_cast<double>(hits) / static_cast<double>(i);
}

void BM_WordExistsFound(benchmark::State &state) {
  wordExists(state, true);
}
void BM_WordExistsMissing(benchmark::State &state) {
  wordExists(state, false);
}
BENCHMARK(BM_WordExistsFound)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WordExistsMissing)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
