#include "dictionary/clsDictionary.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dictionary/LexBuilder.h"

#include "dictionary/LexCollation.h"

namespace {

// A sorted file converges in about 32 probes (positions are 32-bit); these
// caps only end a search over a file that breaks the rules.
constexpr int kMaxProbes = 200;
constexpr std::size_t kStackStart = 33;
constexpr std::size_t kStackGrowth = 32;

bool isLineEnd(unsigned char b) {
  return b == '\r' || b == '\n';
}

// Bytes that end a word in the window (line ends, and the zeros past the end
// of the file), looked up instead of tested one by one in the byte loops.
constexpr std::array<bool, 256> makeWordEnds() {
  std::array<bool, 256> t{};
  t[0] = t['\r'] = t['\n'] = true;
  return t;
}
constexpr std::array<bool, 256> kWordEnd = makeWordEnds();

// The line scans look at eight bytes at a time: a probe's words are a few
// bytes long and a byte-by-byte loop spends most of its time on its exit.
constexpr bool kWordScan = std::endian::native == std::endian::little;
constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kLowSeven = 0x7f7f7f7f7f7f7f7fULL;

// 0x80 in every byte of v that is zero, and nothing elsewhere.
std::uint64_t zeroBytes(std::uint64_t v) {
  return ~(((v & kLowSeven) + kLowSeven) | v | kLowSeven);
}

std::uint64_t lineEndBytes(std::uint64_t v) {
  return zeroBytes(v ^ (kOnes * '\r')) | zeroBytes(v ^ (kOnes * '\n'));
}

std::uint64_t load8(const unsigned char *p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The first index in [from, limit) holding a zero, CR or LF; limit if none.
int findWordEnd(const unsigned char *w, int from, int limit) {
  int i = from;
  if constexpr (kWordScan) {
    // Every byte that ends a word is below 0x20, and words rarely hold such
    // bytes: one test finds the first control byte, and only a control byte
    // that does not end the word (a tab) sends the rest to the byte loop.
    for (; i + 8 <= limit; i += 8) {
      const std::uint64_t v = load8(w + i);
      const std::uint64_t m = (v - kOnes * 0x20) & ~v & ~kLowSeven;
      if (m != 0) {
        const int at = i + std::countr_zero(m) / 8;
        if (kWordEnd[w[at]])
          return at;
        i = at;
        break;
      }
    }
  }
  while (i < limit && !kWordEnd[w[i]])
    ++i;
  return i;
}

// Going down from from, the first index above 0 holding CR or LF; 0 if none.
int findLineEndBefore(const unsigned char *w, int from) {
  int i = from;
  if constexpr (kWordScan) {
    for (; i >= 8; i -= 8) {
      const std::uint64_t m = lineEndBytes(load8(w + i - 7));
      if (m != 0)
        return i - 7 + (63 - std::countl_zero(m)) / 8;
    }
  }
  while (i > 0 && !isLineEnd(w[i]))
    --i;
  return i;
}

bool endsWithDollar(std::string_view s) {
  return !s.empty() && s.back() == '$';
}

bool endsWithS(std::string_view s) {
  return !s.empty() && (s.back() == 'S' || s.back() == 's');
}

std::string_view withoutLast(std::string_view s) {
  return s.substr(0, s.size() - 1);
}

// (low + high) / 2 - 0.5, rounded to the nearest integer, halves to even.
std::int64_t midpoint(std::int64_t low, std::int64_t high) {
  const std::int64_t sum = low + high;
  if (sum % 2 != 0)
    return (sum - 1) / 2;
  const std::int64_t k = sum / 2;
  return (k - 1) % 2 == 0 ? k - 1 : k;
}

std::string_view trimBlanks(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ')
    ++b;
  while (e > b && s[e - 1] == ' ')
    --e;
  return s.substr(b, e - b);
}

} // namespace

clsDictionary::clsDictionary() {
  resetStack();
}

clsDictionary::~clsDictionary() {
  closeFile();
}

void clsDictionary::SetTrace(TraceEnabled enabled, TraceWriter writer) {
  m_traceEnabled = std::move(enabled);
  m_traceWriter = std::move(writer);
}

bool clsDictionary::tracing() const {
  return m_traceEnabled && m_traceWriter && m_traceEnabled();
}

bool clsDictionary::openFile() {
  if (m_fd >= 0)
    return true;
  m_fd = ::open(m_dictionaryPath.c_str(), O_RDONLY | O_CLOEXEC);
  return m_fd >= 0;
}

void clsDictionary::closeFile() {
  unmapFile();
  if (m_fd >= 0)
    ::close(m_fd);
  m_fd = -1;
}

// Bytes at 1-based positions; anything outside the file reads as zero.
void clsDictionary::readRaw(std::int64_t position, unsigned char *buffer, int count) {
  if (m_map) {
    // Within the batch the file is mapped: the cache is filled by a copy.
    std::int64_t offset = position - 1;
    int at = 0;
    if (offset < 0) {
      at = static_cast<int>(std::min<std::int64_t>(-offset, count));
      std::memset(buffer, 0, static_cast<std::size_t>(at));
      offset = 0;
    }
    const std::int64_t available =
        offset < m_mapLength ? std::min<std::int64_t>(m_mapLength - offset, count - at) : 0;
    if (available > 0)
      std::memcpy(buffer + at, m_map + offset, static_cast<std::size_t>(available));
    const int filled = at + static_cast<int>(available);
    if (filled < count)
      std::memset(buffer + filled, 0, static_cast<std::size_t>(count - filled));
    return;
  }
  std::memset(buffer, 0, static_cast<std::size_t>(count));
  if (m_fd < 0)
    return;
  std::int64_t offset = position - 1;
  int skip = 0;
  if (offset < 0) {
    skip = static_cast<int>(std::min<std::int64_t>(-offset, count));
    offset = 0;
  }
  int done = skip;
  while (done < count) {
    const ssize_t n = ::pread(m_fd, buffer + done, static_cast<std::size_t>(count - done),
                              static_cast<off_t>(offset + (done - skip)));
    if (n <= 0) {
      if (n < 0 && errno == EINTR)
        continue;
      break;
    }
    done += static_cast<int>(n);
  }
}

const unsigned char *clsDictionary::fillWindow(std::int64_t start, unsigned char *buffer) {
  if (!m_checkPathMode) {
    readRaw(start, buffer, kWindow);
    return buffer;
  }
  if (start + kWindow > m_CheckPathBufferStart + (kCache - 1) || start < m_CheckPathBufferStart) {
    m_CheckPathBufferStart = start;
    if (m_map && start >= 1 && start - 1 + kCache <= m_mapLength) {
      // The mapped file serves the cache in place.
      m_cache = m_map + (start - 1);
    } else {
      readRaw(start, m_CheckPathBuffer.data(), kCache);
      m_cache = m_CheckPathBuffer.data();
    }
  }
  // The window is read in place in the cache.
  return m_cache + (start - m_CheckPathBufferStart);
}

inline std::string_view clsDictionary::getWordInbytes(const unsigned char *byteseq,
                                                      int &position) const {
  const int start = position;
  int end = start;
  if (start >= 0 && start < kWindow - 1 && byteseq[start] != 0) {
    end = findWordEnd(byteseq, start + 1, kWindow - 1);
  }
  std::string_view text;
  if (end > start)
    text = std::string_view(reinterpret_cast<const char *>(byteseq + start),
                            static_cast<std::size_t>(end - start));
  // Past the line end, whichever it is: CR LF as the game writes its files,
  // or a lone LF as Linux editors save them (or a lone CR). Without a line
  // end (the zeros past the end of the file) the next read is empty anyway.
  int after = end;
  if (after >= 0 && after < kWindow && byteseq[after] == '\r')
    ++after;
  if (after >= 0 && after < kWindow && byteseq[after] == '\n')
    ++after;
  position = after > end ? after : end + 2;
  if (m_formatMode) {
    const std::size_t tab = text.find('\t');
    if (tab != std::string_view::npos) {
      std::string_view field = text.substr(tab + 1);
      const std::size_t next = field.find('\t');
      if (next != std::string_view::npos)
        field = field.substr(0, next);
      return trimBlanks(field);
    }
  }
  return text;
}

clsDictionary::WordAt clsDictionary::getWordAt(std::int64_t FilePosReq) {
  const std::int64_t P = FilePosReq < 1 ? 1 : FilePosReq;
  std::int64_t start;
  int probe;
  if (P <= 100) {
    start = 1;
    probe = static_cast<int>(P - 1);
  } else {
    start = P - 100;
    probe = 100;
  }
  const unsigned char *window = fillWindow(start, m_window);

  int index = findLineEndBefore(window, probe);
  while (index < kWindow && isLineEnd(window[index]))
    ++index;

  WordAt at;
  at.ResultingWord = getWordInbytes(window, index);
  at.followingWordPos = P + (index - probe);
  at.followingWord = getWordInbytes(window, index);
  return at;
}

std::int16_t clsDictionary::LoadCheckedDictionary(const std::string &Dict) {
  const LexBuilder::ListCheck check = LexBuilder::CheckWordListFile(Dict);
  const std::string line = std::to_string(check.line);
  switch (check.fault) {
  case LexBuilder::ListFault::None: return LoadDictionary(Dict);
  case LexBuilder::ListFault::Binary:
    m_loadErrorText = "not a dictionary: it holds binary data (line " + line + ")";
    break;
  case LexBuilder::ListFault::NotWords:
    m_loadErrorText = "not a dictionary: its lines are not words (line " + line + ")";
    break;
  case LexBuilder::ListFault::OutOfOrder:
    m_loadErrorText = "not a dictionary: its words are not in order (line " + line + ")";
    break;
  }
  m_loadError = LoadError::Damaged;
  return -1;
}

std::int16_t clsDictionary::LoadDictionary(const std::string &Dict) {
  closeFile();
  m_checkPathMode = false;
  m_dictionaryPath = Dict;
  m_loadError = LoadError::None;
  m_loadErrorText.clear();
  if (!GetFirstWordPos())
    return -1;
  GetLastWordPos();
  closeFile();

  m_lowlimit = 0;
  m_highlimit = 0;
  m_followingWordPos = 0;
  m_lasstack = 0;
  m_lowword.clear();
  m_highword.clear();
  m_followingWord.clear();
  m_currWordDict.clear();
  m_haveLastTarget = false;
  return 0;
}

bool clsDictionary::GetFirstWordPos() {
  struct stat st {};
  if (::stat(m_dictionaryPath.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    m_loadError = LoadError::Missing;
    return false;
  }
  if (!openFile()) {
    m_loadError = LoadError::ReadError;
    m_loadErrorText = std::strerror(errno);
    return false;
  }
  m_fileLength = st.st_size;
  m_formatMode = false;
  m_hasWords = false;

  // Line by line as a text reader sees them (CR, LF or CR LF end a line),
  // until the first word line; its last byte is where searches start.
  std::int64_t lineStart = 0; // 0-based offset of the current line's first byte
  std::int64_t lineLength = 0;
  std::int64_t firstWordLast = 0;
  char first7[7] = {};
  bool blankSoFar = true;
  char firstNonBlank = 0;
  bool pendingCr = false;
  bool lineOpen = false;
  bool done = false;

  auto endLine = [&]() {
    const bool header = blankSoFar || firstNonBlank == ';' || firstNonBlank == '*';
    if (lineLength >= 7) {
      static constexpr char kFormat[] = ";FORMAT";
      bool same = true;
      for (int i = 0; i < 7 && same; ++i) {
        char c = first7[i];
        if (c >= 'a' && c <= 'z')
          c = static_cast<char>(c - 0x20);
        same = c == kFormat[i];
      }
      if (same)
        m_formatMode = true;
    }
    if (!header) {
      m_hasWords = true;
      firstWordLast = lineStart + lineLength; // 1-based position of its last byte
      done = true;
    }
    lineLength = 0;
    blankSoFar = true;
    firstNonBlank = 0;
    lineOpen = false;
  };

  char buffer[65536];
  std::int64_t offset = 0;
  while (!done) {
    const ssize_t n = ::pread(m_fd, buffer, sizeof buffer, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR)
        continue;
      m_loadError = LoadError::ReadError;
      m_loadErrorText = std::strerror(errno);
      closeFile();
      return false;
    }
    if (n == 0)
      break;
    for (ssize_t i = 0; i < n && !done; ++i) {
      const char c = buffer[i];
      const std::int64_t at = offset + i;
      if (c == '\n') {
        if (!pendingCr) // else the LF of a CR LF pair
          endLine();
        pendingCr = false;
        lineStart = at + 1;
        continue;
      }
      pendingCr = false;
      if (c == '\r') {
        endLine();
        pendingCr = true;
        lineStart = at + 1;
        continue;
      }
      lineOpen = true;
      if (lineLength < 7)
        first7[lineLength] = c;
      ++lineLength;
      if (blankSoFar && c != ' ') {
        blankSoFar = false;
        firstNonBlank = c;
      }
    }
    offset += n;
  }
  if (!done && lineOpen)
    endLine();

  if (m_hasWords)
    m_firstWordPos = firstWordLast;
  else
    m_firstWordPos = offset - 2 < 1 ? 1 : offset - 2;
  m_firstWord.assign(getWordAt(m_firstWordPos).ResultingWord);
  return true;
}

void clsDictionary::GetLastWordPos() {
  const std::int64_t L = m_fileLength;
  // The last 100 bytes, the file's last byte in b[99]: back over the line
  // end, whether CR LF, LF or none, then over the last run of letters.
  unsigned char b[100];
  readRaw(L - 99, b, 100);
  int i = 99;
  while (i >= 0 && b[i] < 65)
    --i;
  while (i >= 0 && b[i] >= 65)
    --i;
  m_lastWordPos = L - 99 + i + 1;
  if (m_lastWordPos < 1)
    m_lastWordPos = 1;
  m_lastWord.assign(getWordAt(m_lastWordPos).ResultingWord);
}

void clsDictionary::resetStack() {
  m_PrevHighWord.assign(kStackStart, LexWord());
  m_PrevHighlimit.assign(kStackStart, 0);
}

void clsDictionary::pushHigh() {
  if (m_lasstack > 0 &&
      LexCollation::Equal(m_PrevHighWord[static_cast<std::size_t>(m_lasstack - 1)], m_highword))
    return;
  m_PrevHighWord[static_cast<std::size_t>(m_lasstack)] = m_highword;
  m_PrevHighlimit[static_cast<std::size_t>(m_lasstack)] = m_highlimit;
  ++m_lasstack;
  if (static_cast<std::size_t>(m_lasstack) >= m_PrevHighWord.size()) {
    m_PrevHighWord.resize(m_PrevHighWord.size() + kStackGrowth);
    m_PrevHighlimit.resize(m_PrevHighlimit.size() + kStackGrowth, 0);
  }
}

void clsDictionary::answerAt(std::int64_t position, std::string_view &R, std::string_view &F) {
  const WordAt at = getWordAt(position);
  m_followingWord.assign(at.followingWord);
  m_followingWordPos = at.followingWordPos;
  m_currWordDict.assign(at.ResultingWord);
  R = m_currWordDict;
  F = m_followingWord;
}

void clsDictionary::FindWord(std::string_view T, std::string_view &R, std::string_view &F) {
  search(T, R, F);
  m_lastTarget.assign(T);
  m_haveLastTarget = true;
}

// A binary search for T among the entries as the file holds them, in both
// formats. It ends with R, the entry T equals or the last probe, and F, the
// entry after T's place in the order: after R when T was found, else the
// first entry that sorts after T. The "$" plurals of the tab format are
// answered apart (formatWord), so the bounds kept between lookups always
// describe the file's own order.
void clsDictionary::search(std::string_view T, std::string_view &R, std::string_view &F) {
  m_currWordDict.clear();
  const bool trace = !m_checkPathMode && tracing();
  std::string log;

  // Lower bound. (The order's comparison is zero exactly for equal words.)
  const int toLow = m_lowword.empty() ? 0 : LexCollation::Compare(T, m_lowword);
  if (!m_lowword.empty() && toLow == 0) {
    answerAt(m_lowlimit, R, F);
    m_lowlimit = m_followingWordPos;
    m_lowword = F;
    return;
  }
  const bool aboveLow = !m_lowword.empty() && toLow > 0;
  if (aboveLow && m_checkPathMode && !m_followingWord.empty() &&
      LexCollation::Compare(T, m_followingWord) <= 0 && m_haveLastTarget &&
      LexCollation::Compare(T, m_lastTarget) > 0) {
    // T lies after the previous target and not after the entry that follows
    // it, so that entry answers. When T is that very entry, its own line is
    // read for the entry after it: F must not stay T itself.
    if (LexCollation::Equal(T, m_followingWord)) {
      answerAt(m_followingWordPos, R, F);
    } else {
      R = m_followingWord;
      F = m_followingWord;
    }
    return;
  }
  if (!aboveLow) {
    m_lowlimit = m_firstWordPos;
    m_lowword = m_firstWord;
  }

  // Upper bound: the tightest earlier bound above the target.
  m_highword.clear();
  if (m_lasstack == 0)
    resetStack();
  bool bounded = false;
  for (std::int32_t i = m_lasstack - 1; i >= 0; --i) {
    const LexWord &entry = m_PrevHighWord[static_cast<std::size_t>(i)];
    const std::int64_t position = m_PrevHighlimit[static_cast<std::size_t>(i)];
    const int order = LexCollation::Compare(T, entry);
    if (order == 0) {
      m_lowlimit = m_highlimit = position;
      m_lowword = m_highword = entry;
      m_lasstack = i + 1;
      answerAt(position, R, F);
      return;
    }
    if (order < 0) {
      m_highlimit = position;
      m_highword = entry;
      m_lasstack = i + 1;
      bounded = true;
      break;
    }
  }
  if (!bounded) {
    m_highlimit = m_lastWordPos;
    m_highword = m_lastWord;
    m_lasstack = 0;
    // The search never probes its upper bound, so the last word itself is
    // answered here.
    if (!m_lastWord.empty() && LexCollation::Equal(T, m_lastWord)) {
      m_lowlimit = m_lastWordPos;
      m_lowword = m_lastWord;
      answerAt(m_lastWordPos, R, F);
      return;
    }
  }

  // The probe's two words are read in place in the window and copied into
  // the members once, when the search ends.
  std::string_view curr;
  std::string_view following;
  bool Found = false, Stop = false;
  int probes = 0;
  while (!Found && !Stop) {
    if (++probes > kMaxProbes)
      break;
    const std::int64_t mid = midpoint(m_lowlimit, m_highlimit);
    const WordAt at = getWordAt(mid);
    curr = at.ResultingWord;
    following = at.followingWord;
    m_followingWordPos = at.followingWordPos;
    if (trace) {
      log += m_lowword;
      log += '-';
      log += curr;
      log += '-';
      log += m_highword;
      log += " >>";
      log += following;
      log += "\r\n";
    }
    if (LexCollation::Equal(m_lowword, m_highword))
      Stop = true;

    const int c = LexCollation::Compare(T, curr);
    if (c == 0) {
      Found = true;
    } else if (c > 0) {
      if (LexCollation::Equal(m_highword, following) || mid == m_lowlimit)
        Stop = true;
      m_lowlimit = mid;
      m_lowword.assign(curr);
    } else {
      if (mid == m_highlimit)
        Stop = true;
      m_highlimit = mid;
      m_highword.assign(curr);
      pushHigh();
    }
  }
  m_currWordDict.assign(curr);
  m_followingWord.assign(following);

  R = m_currWordDict;
  F = m_followingWord;
  if (!log.empty() && Stop && !Found)
    m_traceWriter(log);
}

// An exact search for one entry as the file holds it, over the whole word
// range and without the bounds kept between lookups (it leaves them as they
// are). The tab format's "$" entries are sought with it: the stem of a
// plural can lie far before the plural's own place in the order, beyond any
// bound a lookup of the plural would keep.
bool clsDictionary::SubSearchDollarFound(std::string_view Stem) {
  if (!m_hasWords || m_firstWord.empty())
    return false;
  if (LexCollation::Equal(Stem, m_firstWord) || LexCollation::Equal(Stem, m_lastWord))
    return true;
  if (LexCollation::Compare(Stem, m_firstWord) < 0 || LexCollation::Compare(Stem, m_lastWord) > 0)
    return false;
  // The word at a position never sorts before the word at an earlier one, so
  // an entry lying between low and high has its first byte between them.
  std::int64_t low = m_firstWordPos, high = m_lastWordPos;
  for (int probes = 0; probes < kMaxProbes && high - low > 1; ++probes) {
    const std::int64_t mid = low + (high - low) / 2;
    const WordAt at = getWordAt(mid);
    const int c = LexCollation::Compare(Stem, at.ResultingWord);
    if (c == 0)
      return true;
    if (c < 0) {
      high = mid;
      continue;
    }
    // Between this entry and the next one: there is no room for Stem.
    const int next = at.followingWord.empty() ? -1 : LexCollation::Compare(Stem, at.followingWord);
    if (next == 0)
      return true;
    if (next < 0)
      return false;
    low = mid;
  }
  return false;
}

// In the tab format an entry "X$" stands for the words X and XS, and an
// entry is never a word with its "$". R and F are the search's answer; found:
// T equals R, an entry of its own.
bool clsDictionary::formatWord(std::string_view T, bool found, std::string_view R,
                               std::string_view F) {
  if (endsWithDollar(T))
    return false;
  // The entry after T's place: R itself when the search stopped on an entry
  // above T (a target before the first word), else F.
  const bool rAbove = !found && LexCollation::Compare(R, T) > 0;
  const bool withDollar = dollarEntryOf(T, rAbove ? R : F);
  if (m_checkPathMode && T.size() < m_dollarSeen.size()) {
    DollarSeen &seen = m_dollarSeen[T.size()];
    seen.word = T;
    seen.dollar = withDollar;
    seen.valid = true;
  }
  if (found || withDollar)
    return true;
  if (!endsWithS(T))
    return false;
  // A plural: is there an entry for its stem? The solver asks for the stem
  // just before it walks on to the plural, so a batch remembers the answer.
  const std::string_view stem = withoutLast(T);
  if (m_checkPathMode && stem.size() < m_dollarSeen.size()) {
    const DollarSeen &seen = m_dollarSeen[stem.size()];
    if (seen.valid && LexCollation::Equal(seen.word, stem))
      return seen.dollar;
  }
  m_stem.assign(stem);
  m_stem += '$';
  return SubSearchDollarFound(m_stem);
}

// Whether the entry T + "$" exists. It would lie right after T's place in
// the order, so F settles it unless F sorts before it (an entry that extends
// T with a sign sorting before "$", a repeated entry, or a window cut short).
bool clsDictionary::dollarEntryOf(std::string_view T, std::string_view F) {
  m_stem.assign(T);
  m_stem += '$';
  const int c = LexCollation::Compare(F, m_stem);
  if (c == 0)
    return true;
  if (c > 0)
    return false;
  return SubSearchDollarFound(m_stem);
}

bool clsDictionary::WordExists(std::string_view word) {
  const bool ownHandle = m_fd < 0;
  openFile();
  std::string_view R, F;
  FindWord(word, R, F);
  const bool found = LexCollation::Equal(word, R);
  const bool exists = m_formatMode ? formatWord(word, found, R, F) : found;
  if (ownHandle && !m_checkPathMode)
    closeFile();
  return exists;
}

void clsDictionary::mapFile() {
  unmapFile();
  struct stat st {};
  if (m_fd < 0 || ::fstat(m_fd, &st) != 0 || st.st_size <= 0)
    return;
  // The reader never looks past the length the file had when it was loaded.
  const std::int64_t length = std::min<std::int64_t>(st.st_size, m_fileLength);
  if (length <= 0)
    return;
  void *map = ::mmap(nullptr, static_cast<std::size_t>(length), PROT_READ,
                     MAP_PRIVATE | MAP_POPULATE, m_fd, 0);
  if (map == MAP_FAILED)
    return;
  m_map = static_cast<const unsigned char *>(map);
  m_mapLength = length;
}

void clsDictionary::unmapFile() {
  if (m_map)
    ::munmap(const_cast<unsigned char *>(m_map), static_cast<std::size_t>(m_mapLength));
  m_map = nullptr;
  m_mapLength = 0;
}

void clsDictionary::CheckPathStart() {
  openFile();
  mapFile();
  m_CheckPathBuffer.assign(kCache, 0);
  m_cache = m_CheckPathBuffer.data();
  m_CheckPathBufferStart = -1000;
  for (DollarSeen &seen : m_dollarSeen)
    seen.valid = false;
  m_checkPathMode = true;
}

clsDictionary::PathAnswer clsDictionary::CheckPath(std::string_view word) {
  std::string_view R, F;
  FindWord(word, R, F);
  PathAnswer answer;
  const bool found = LexCollation::Equal(word, R);
  // Every entry that begins with the word follows its place in the order, a
  // tab-format "$" entry for the word itself included (its plural goes on),
  // and so does one that goes on with an accented form of the word's letters
  // (CAFÉ before CAFES after CAFE).
  answer.PathExists =
      LexCollation::IsBasePrefixOf(word, F) || (!found && LexCollation::IsBasePrefixOf(word, R));
  answer.IsWord = m_formatMode ? formatWord(word, found, R, F) : found;
  return answer;
}

void clsDictionary::CheckPathStop() {
  closeFile();
  m_CheckPathBuffer.clear();
  m_CheckPathBuffer.shrink_to_fit();
  m_cache = nullptr;
  m_checkPathMode = false;
}

std::string clsDictionary::StatusText() const {
  std::string s;
  const auto line = [&s](const char *name, std::string_view value) {
    s += name;
    s += value;
    s += "\r\n";
  };
  line("currworddict=", m_currWordDict);
  line("lowword=", m_lowword);
  s += "lowlimit=" + std::to_string(m_lowlimit) + "\r\n";
  line("highword=", m_highword);
  s += "highlimit=" + std::to_string(m_highlimit) + "\r\n";
  s += "lasstack=" + std::to_string(m_lasstack) + "\r\n";
  line("followingword=", m_followingWord);
  s += "followingwordpos=" + std::to_string(m_followingWordPos) + "\r\n";
  std::size_t entries = 0;
  while (entries < m_PrevHighWord.size() && !m_PrevHighWord[entries].empty())
    ++entries;
  s += "PrevHighWord= \r\n";
  for (std::size_t i = 0; i < entries; ++i)
    s += " " + std::to_string(i) + "-" + std::string(std::string_view(m_PrevHighWord[i]));
  s += "\r\n";
  s += "PrevHighlimit=\r\n";
  for (std::size_t i = 0; i < entries; ++i)
    s += " " + std::to_string(i) + "-" + std::to_string(m_PrevHighlimit[i]);
  s += "\r\n";
  return s;
}

void clsDictionary::DumpStatus() {
  if (m_traceWriter)
    m_traceWriter(StatusText());
}
