#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The game's word dictionary: a sorted ".lex" text file that stays on disk.
// Every lookup is a binary search over byte positions of the file; each probe
// reads a 201-byte window around its position, snaps to the start of the line
// there and compares that line's word with the target. The bounds of the last
// search, the following word of the last probe and a stack of earlier upper
// bounds are kept, so a run of related lookups (a prefix, its extensions, a
// sibling prefix) starts each search from a narrow range; a CheckPath batch
// adds a 1001-byte read cache for the solver's long runs of lookups.
//
// Text is Windows-1252 bytes, compared with LexCollation; lines end with
// CR LF or LF alike. In the tab format an entry "X$" stands for the words X
// and XS, and every lookup (single or in a batch) answers them the same way.
// Byte positions are 1-based file offsets. A file that breaks the format
// rules gives wrong answers but every lookup ends.
class clsDictionary final {
public:
  // Why LoadDictionary returned -1.
  enum class LoadError { None, Missing, ReadError, Damaged };

  struct PathAnswer {
    bool PathExists = false; // some word begins with the string
    bool IsWord = false;     // the string is a word
  };

  // The trace log: whether it is on, and how to add one entry.
  using TraceEnabled = std::function<bool()>;
  using TraceWriter = std::function<void(const std::string &entry)>;

  clsDictionary();
  ~clsDictionary();
  clsDictionary(const clsDictionary &) = delete;
  clsDictionary &operator=(const clsDictionary &) = delete;

  // 0 when loaded, -1 when the file is missing or unreadable (LastLoadError
  // says which; the caller tells the user). path is a file name in the
  // file system's encoding (UTF-8 here).
  std::int16_t LoadDictionary(const std::string &Dict);
  // LoadDictionary after one pass over the whole file: a file that is no
  // word list (binary data, lines mostly not words, words out of order) is
  // refused with LoadError::Damaged and the reason in LastLoadErrorText, and
  // the dictionary loaded before stays.
  std::int16_t LoadCheckedDictionary(const std::string &Dict);
  LoadError LastLoadError() const { return m_loadError; }
  // The system's description of a read error.
  const std::string &LastLoadErrorText() const { return m_loadErrorText; }
  // The loaded file has at least one word line after its header.
  bool HasWords() const { return m_hasWords; }

  bool WordExists(std::string_view word);
  void CheckPathStart();
  PathAnswer CheckPath(std::string_view word);
  void CheckPathStop();
  bool CheckPathMode() const { return m_checkPathMode; }

  // Writes StatusText to the trace log (when a writer is set).
  void DumpStatus();
  std::string StatusText() const;
  void SetTrace(TraceEnabled enabled, TraceWriter writer);

  const std::string &DictionaryPath() const { return m_dictionaryPath; }
  bool FormatMode() const { return m_formatMode; }
  std::int64_t FirstWordPos() const { return m_firstWordPos; }
  const std::string &FirstWord() const { return m_firstWord; }
  std::int64_t LastWordPos() const { return m_lastWordPos; }
  const std::string &LastWord() const { return m_lastWord; }

private:
  static constexpr int kWindow = 201;
  static constexpr int kCache = 1001;

  // A word read from the file. Every such word lies inside one 201-byte
  // window, so it fits in place; a search copies several of them per probe
  // and a plain copy of the bytes is far cheaper than a string assignment.
  class LexWord {
  public:
    static constexpr std::size_t kCapacity = kWindow;
    LexWord() = default;
    LexWord(const LexWord &other) { assign(other); }
    LexWord &operator=(const LexWord &other) {
      assign(other);
      return *this;
    }
    LexWord &operator=(std::string_view text) {
      assign(text);
      return *this;
    }
    void assign(std::string_view text) {
      if (text.data() == m_text)
        return;
      const std::size_t n = text.size() < kCapacity ? text.size() : kCapacity;
      const char *from = text.data();
      m_size = n;
      // Most words are 4 to 16 bytes: two overlapping fixed-size copies
      // (all loads before the stores) instead of a library call.
      if (n >= 8 && n <= 16) {
        std::uint64_t head, tail;
        std::memcpy(&head, from, 8);
        std::memcpy(&tail, from + n - 8, 8);
        std::memcpy(m_text, &head, 8);
        std::memcpy(m_text + n - 8, &tail, 8);
      } else if (n >= 4 && n < 8) {
        std::uint32_t head, tail;
        std::memcpy(&head, from, 4);
        std::memcpy(&tail, from + n - 4, 4);
        std::memcpy(m_text, &head, 4);
        std::memcpy(m_text + n - 4, &tail, 4);
      } else if (n > 0) {
        std::memmove(m_text, from, n);
      }
    }
    operator std::string_view() const { return {m_text, m_size}; }
    const char *data() const { return m_text; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    void clear() { m_size = 0; }

  private:
    std::size_t m_size = 0;
    char m_text[kCapacity];
  };

  // The two entries as views of the window; valid until the next read.
  struct WordAt {
    std::string_view ResultingWord;
    std::string_view followingWord;
    std::int64_t followingWordPos = 0;
  };

  bool openFile();
  void closeFile();
  void mapFile();
  void unmapFile();
  // The 201 bytes from start: in buffer, or in place in the batch's cache.
  const unsigned char *fillWindow(std::int64_t start, unsigned char *buffer);
  void readRaw(std::int64_t position, unsigned char *buffer, int count);
  WordAt getWordAt(std::int64_t FilePosReq);
  std::string_view getWordInbytes(const unsigned char *byteseq, int &position) const;
  bool GetFirstWordPos();
  void GetLastWordPos();
  // R and F view members and stay valid until the next search.
  void FindWord(std::string_view T, std::string_view &R, std::string_view &F);
  void search(std::string_view T, std::string_view &R, std::string_view &F);
  // Whether the entry Stem (a "$" entry) is in the file.
  bool SubSearchDollarFound(std::string_view Stem);
  bool formatWord(std::string_view T, bool found, std::string_view R, std::string_view F);
  bool dollarEntryOf(std::string_view T, std::string_view F);
  // Reads the line at a position whose entry matched the target: R is that
  // entry, F the next one.
  void answerAt(std::int64_t position, std::string_view &R, std::string_view &F);
  void pushHigh();
  void resetStack();
  bool tracing() const;

  std::string m_dictionaryPath;
  bool m_formatMode = false;
  bool m_hasWords = false;
  LoadError m_loadError = LoadError::None;
  std::string m_loadErrorText;
  std::int64_t m_fileLength = 0;
  std::int64_t m_firstWordPos = 1;
  std::string m_firstWord;
  std::int64_t m_lastWordPos = 1;
  std::string m_lastWord;

  std::int64_t m_lowlimit = 0;
  LexWord m_lowword;
  std::int64_t m_highlimit = 0;
  LexWord m_highword;
  LexWord m_currWordDict;
  LexWord m_followingWord;
  // A "$" entry being sought (reused, so a lookup does not allocate).
  std::string m_stem;
  // In a batch, whether each recent target had a "$" entry, by length: the
  // solver asks for a stem just before its plural.
  struct DollarSeen {
    LexWord word;
    bool dollar = false;
    bool valid = false;
  };
  std::array<DollarSeen, 32> m_dollarSeen{};
  std::int64_t m_followingWordPos = 0;
  std::vector<LexWord> m_PrevHighWord;
  std::vector<std::int64_t> m_PrevHighlimit;
  std::int32_t m_lasstack = 0;

  bool m_checkPathMode = false;
  std::vector<unsigned char> m_CheckPathBuffer;
  std::int64_t m_CheckPathBufferStart = -1000;
  // Where the cache's bytes are: the buffer, or the mapped file in place.
  const unsigned char *m_cache = nullptr;
  unsigned char m_window[kWindow] = {};
  // The previous target: the shortcut on the following word holds only for a
  // target that sorts after it (the solver goes back, after Z, for Ñ).
  std::string m_lastTarget;
  bool m_haveLastTarget = false;

  int m_fd = -1;
  // The file mapped for the length of a batch; the 1001-byte cache is filled
  // from it instead of by a read per refill.
  const unsigned char *m_map = nullptr;
  std::int64_t m_mapLength = 0;
  TraceEnabled m_traceEnabled;
  TraceWriter m_traceWriter;
};
