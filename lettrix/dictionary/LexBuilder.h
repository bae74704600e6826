#pragma once

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

// Making and checking ".lex" dictionary files. A word list (UTF-8, one word
// per line) becomes a file the reader can search: Windows-1252, CR LF line
// ends, one header comment line, upper-case words sorted by LexCollation,
// without repeats. Names, abbreviations and words with characters outside the
// language's alphabet are left out; accents fold to their base letter, except
// Ñ in Spanish.
namespace LexBuilder {

enum class Language { English, Spanish, Italian };

// The reader sees 100 bytes on either side of a probe, so a line with its
// CR LF must stay below 100 bytes.
constexpr std::size_t kMaxLineBytes = 99;

// The entry a word list line gives, in Windows-1252 upper case; nothing when
// the line is dropped. Blanks at either end of the line are not part of it.
std::optional<std::string> NormalizeWord(std::string_view utf8Line, Language language);

struct BuildResult {
  std::string bytes; // the whole .lex file
  std::size_t words = 0;
  std::size_t dropped = 0;
};

// header is one comment line in Windows-1252, without the leading ";". A
// UTF-8 byte order mark at the start of the list is skipped; blank lines are
// neither words nor dropped lines. Entries in leaveOut (as NormalizeWord
// makes them) are dropped lines too.
BuildResult BuildLex(std::string_view utf8WordList, Language language, std::string_view header,
                     const std::set<std::string> &leaveOut = {});

// Abbreviations written in lower case (recd, govt, corp) pass NormalizeWord.
// Word lists graded by size, such as SCOWL's, keep them in lists of their own
// ("english-abbreviations.50"): the entries of those lists that none of the
// word lists holds ("sat" is a word too, "secy" only an abbreviation), as
// NormalizeWord makes them. Lists are UTF-8, one entry a line.
std::set<std::string> AbbreviationsOnly(const std::vector<std::string_view> &abbreviationLists,
                                        const std::vector<std::string_view> &wordLists,
                                        Language language);

struct Problem {
  std::size_t line = 0; // 1-based; 0 for the file as a whole
  std::string message;
};

// Every line of a .lex file that breaks the rules the reader relies on: line
// ends, line length, stray header lines among the words, order and repeats,
// zero bytes, the minimum file length.
std::vector<Problem> CheckLex(std::string_view bytes);

// Whether a file can be a word dictionary at all, judged by its beginning
// (head: the first bytes, say 64 KB, ending at a line end when the file goes
// on). Looser than CheckLex, so a dictionary
// of one's own (LF line ends, the tab format, a few odd lines) passes: only
// binary data, lines that are mostly not words, or words out of the game's
// order refuse it.
enum class ListFault { None, Binary, NotWords, OutOfOrder };
struct ListCheck {
  ListFault fault = ListFault::None;
  std::size_t line = 0; // 1-based: the first line showing the fault
};
ListCheck CheckWordListHead(std::string_view head);

// The same judgement over a whole file, in one pass: every line is looked
// at, and a word line longer than any board word (kMaxEntryLength) is not a
// word. Bytes are fed in pieces of any size; a line may span pieces.
class WordListChecker {
public:
  static constexpr std::size_t kMaxEntryLength = 64;
  // Lines of the tab format carry more than the word; longer ones are none.
  static constexpr std::size_t kMaxKeptLine = 1024;
  void Feed(std::string_view bytes);
  // Ends the last line and gives the verdict.
  ListCheck Finish();
  // A fault of binary data or order is final: the rest need not be read.
  bool Failed() const { return m_fault.fault != ListFault::None; }

private:
  void EndLine();

  std::string m_line; // the current line, up to kMaxEntryLength + 1 bytes kept
  std::size_t m_lineLength = 0;
  bool m_pendingCr = false;
  bool m_lineOpen = false;
  bool m_formatMode = false;
  bool m_inWords = false;
  std::size_t m_lineNumber = 0;
  std::size_t m_wordLines = 0;
  std::size_t m_notWords = 0;
  std::size_t m_firstNotWord = 0;
  std::string m_previous;
  bool m_havePrevious = false;
  ListCheck m_fault;
};

// Reads the file at path through a WordListChecker. A file that cannot be
// read is left to the loader to report (no fault here).
ListCheck CheckWordListFile(const std::string &path);

} // namespace LexBuilder
