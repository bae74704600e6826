/*
 * Reads, writes and summarises a file of game results, one line per game: seven tab-separated
 * fields (date, dictionary, minutes, code, score, words, board score), plus an eighth "computer"
 * field for games against the computer. FormatLine and ParseLine turn a GameRecord into a line and
 * back; ParseText and Load parse a whole file, counting lines that fail to parse as damaged.
 * Append adds one line at the end. BestScores and Progress summarise a list of records.
 * HistoryFile keeps a compact copy of the file: Refresh rereads only the bytes after the last
 * whole line, and it keeps a mark so that an unfinished last line can be dropped and read again
 * once it grows.
 */
#include "records/GameHistory.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <map>
#include <tuple>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace GameHistory {
namespace {

// Seven fields are required; kMostFields allows the optional eighth.
constexpr std::size_t kFields = 7;
constexpr std::size_t kMostFields = 8;
constexpr std::string_view kComputer = "computer";

// Tabs and line breaks would split a field or a line, so each one becomes a blank: "a\tb" is
// written as "a b".
std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  return out;
}

// Accepts only a whole non-negative decimal: "12x", "-3", an empty text and values beyond int64
// all give nullopt.
std::optional<std::int64_t> number(std::string_view text) {
  std::int64_t value = 0;
  const auto *end = text.data() + text.size();
  const auto [rest, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || rest != end || value < 0)
    return std::nullopt;
  return value;
}

// The date must at least look like one: "YYYY-MM-DD" to begin with.
bool looksLikeDate(std::string_view text) {
  if (text.size() < 10 || text[4] != '-' || text[7] != '-')
    return false;
  for (const std::size_t i : {0u, 1u, 2u, 3u, 5u, 6u, 8u, 9u})
    if (text[i] < '0' || text[i] > '9')
      return false;
  return true;
}

} // namespace

// Writes the fields in the order parseFields reads them; numbers are written without padding.
std::string FormatLine(const GameRecord &record) {
  std::string line;
  line += oneLine(record.date) + '\t';
  line += oneLine(record.dictionary) + '\t';
  line += std::to_string(record.minutes) + '\t';
  line += oneLine(record.code) + '\t';
  line += std::to_string(record.score) + '\t';
  line += std::to_string(record.words) + '\t';
  line += std::to_string(record.boardScore);
  switch (record.opponent) {
  case Opponent::None: break;
  case Opponent::Computer: line += '\t' + std::string(kComputer); break;
  }
  return line;
}

namespace {

// A line's fields, pointing into the line.
struct Fields {
  // The views are valid only while the parsed line's text lives.
  std::string_view date;
  std::string_view dictionary;
  std::string_view code;
  int minutes = 0;
  std::int64_t score = 0;
  std::int64_t words = 0;
  std::int64_t boardScore = 0;
  Opponent opponent = Opponent::None;
};

// Splits a line at its tabs and checks the shape and numbers of its fields; nullopt means a
// damaged line.
std::optional<Fields> parseFields(std::string_view line) {
  // One trailing carriage return is dropped, so files with CR LF line ends parse too.
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  // One slot more than the most fields, so a ninth field is seen and the line rejected instead of
  // being merged into the eighth.
  std::array<std::string_view, kMostFields + 1> fields;
  std::size_t count = 0;
  std::size_t start = 0;
  while (count < fields.size()) {
    const std::size_t tab = line.find('\t', start);
    fields[count++] = line.substr(start, tab == std::string_view::npos ? line.npos : tab - start);
    if (tab == std::string_view::npos)
      break;
    start = tab + 1;
  }
  // A line is valid with seven fields, or with eight when the eighth is exactly "computer"; the
  // date must be date-shaped, and dictionary and code non-empty.
  if (count < kFields || count > kMostFields || (count == kMostFields && fields[7] != kComputer) ||
      !looksLikeDate(fields[0]) || fields[1].empty() || fields[3].empty())
    return std::nullopt;
  const auto minutes = number(fields[2]);
  const auto score = number(fields[4]);
  const auto words = number(fields[5]);
  const auto boardScore = number(fields[6]);
  // Minutes outside 1 to 60 make the line damaged.
  if (!minutes || !score || !words || !boardScore || *minutes < 1 || *minutes > 60)
    return std::nullopt;
  Fields out;
  out.date = fields[0];
  out.dictionary = fields[1];
  out.minutes = static_cast<int>(*minutes);
  out.code = fields[3];
  out.score = *score;
  out.words = *words;
  out.boardScore = *boardScore;
  out.opponent = count == kMostFields ? Opponent::Computer : Opponent::None;
  return out;
}

} // namespace

// Copies the views into strings, since the Fields point into the caller's line.
std::optional<GameRecord> ParseLine(std::string_view line) {
  const std::optional<Fields> fields = parseFields(line);
  if (!fields)
    return std::nullopt;
  GameRecord record;
  record.date = std::string(fields->date);
  record.dictionary = std::string(fields->dictionary);
  record.minutes = fields->minutes;
  record.code = std::string(fields->code);
  record.score = fields->score;
  record.words = fields->words;
  record.boardScore = fields->boardScore;
  record.opponent = fields->opponent;
  return record;
}

// Parses text into records, skipping blank lines and counting the others that fail to parse.
History ParseText(std::string_view text) {
  History history;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = text.substr(start, end - start);
    // Blank lines are counted too, so firstDamagedLine is the 1-based line number in the file.
    ++number;
    start = end + 1;
    // A blank or CR-only line is skipped without counting as damaged.
    if (line.empty() || line == "\r")
      continue;
    if (auto record = ParseLine(line)) {
      history.games.push_back(std::move(*record));
    } else {
      if (history.damagedLines == 0)
        history.firstDamagedLine = number;
      ++history.damagedLines;
    }
  }
  return history;
}

// A missing file, a file that cannot be read, or anything that is not a regular file gives an
// empty History.
History Load(const std::string &path) {
  // As HistoryFile reads it: a regular file only, up to its size bound.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0)
      ::close(fd);
    return {};
  }
  std::string text;
  char buffer[65536];
  // Reading stops once the bound is reached; the last read can overshoot it, hence the resize
  // below.
  while (text.size() < HistoryFile::kMaxFileBytes) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    text.append(buffer, static_cast<std::size_t>(got));
  }
  ::close(fd);
  if (text.size() > HistoryFile::kMaxFileBytes)
    text.resize(HistoryFile::kMaxFileBytes);
  return ParseText(text);
}

// Adds a record's line at the end of the file, creating the file if needed, and reports whether
// the write, flush and close all succeeded.
bool Append(const std::string &path, const GameRecord &record) {
  // Mode "a+" reads anywhere but writes only at the end, whatever happens.
  std::FILE *file = std::fopen(path.c_str(), "a+b");
  if (file == nullptr)
    return false;
  bool closeLastLine = false;
  // On an empty file the seek fails and no newline is added.
  if (std::fseek(file, -1, SEEK_END) == 0) {
    const int last = std::fgetc(file);
    // A last line with no newline is finished first, so the new record starts its own line.
    closeLastLine = last != EOF && last != '\n';
  }
  std::string text;
  if (closeLastLine)
    text += '\n';
  text += FormatLine(record) + '\n';
  // One write of the whole line: a crash leaves at most this line short.
  std::fseek(file, 0, SEEK_END);
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  const bool flushed = std::fflush(file) == 0;
  // The file is closed even when the write or flush failed.
  const bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

// Keeps one best game for each opponent, dictionary and duration. The map's key order is the order
// of the results.
std::vector<BestScore> BestScores(const std::vector<GameRecord> &games) {
  std::map<std::tuple<Opponent, std::string, int>, BestScore> best;
  for (const GameRecord &game : games) {
    BestScore &entry = best[{game.opponent, game.dictionary, game.minutes}];
    // Only a strictly higher score replaces the entry, so on a tie the earlier game stays.
    if (entry.games == 0 || game.score > entry.score) {
      entry.opponent = game.opponent;
      entry.dictionary = game.dictionary;
      entry.minutes = game.minutes;
      entry.score = game.score;
      entry.words = game.words;
      entry.date = game.date;
    }
    ++entry.games;
  }
  std::vector<BestScore> out;
  for (auto &[key, entry] : best)
    out.push_back(std::move(entry));
  return out;
}

// Share is score as a percentage of the board score, e.g. 30 of 120 gives 25. Average is the mean
// share of the last window games, fewer at the start: with window 3, shares 10, 20, 30, 40 give
// averages 10, 15, 20, 30.
std::vector<ProgressPoint> Progress(const std::vector<GameRecord> &games, std::size_t window) {
  std::vector<ProgressPoint> points;
  // A window of 0 is treated as 1.
  window = std::max<std::size_t>(window, 1);
  double sum = 0;
  for (std::size_t i = 0; i < games.size(); ++i) {
    const GameRecord &game = games[i];
    ProgressPoint point;
    point.share = game.boardScore > 0 ? 100.0 * static_cast<double>(game.score) /
                                            static_cast<double>(game.boardScore)
                                      : 0.0;
    sum += point.share;
    if (i >= window)
      sum -= points[i - window].share;
    point.average = sum / static_cast<double>(std::min(window, i + 1));
    points.push_back(point);
  }
  return points;
}

// Nothing is read until Refresh.
HistoryFile::HistoryFile(std::string path) : m_path(std::move(path)) {}

// Empties everything, and shrink_to_fit releases the memory too.
void HistoryFile::reset() {
  m_games.clear();
  m_games.shrink_to_fit();
  m_text.clear();
  m_text.shrink_to_fit();
  m_dictionaries.clear();
  m_dictionaryIndex.clear();
  m_lines = m_damagedLines = m_firstDamagedLine = 0;
  m_complete = {};
}

// Drops what was added after the mark; the dictionary names interned since then stay.
void HistoryFile::backTo(const Mark &mark) {
  m_games.resize(mark.games);
  m_text.resize(mark.text);
  m_lines = mark.lines;
  m_damagedLines = mark.damagedLines;
  m_firstDamagedLine = mark.firstDamagedLine;
}

// Interns a dictionary name: a new name gets the next index, so each index is its position in
// m_dictionaries.
std::uint16_t HistoryFile::dictionaryIndex(std::string_view name) {
  const auto [entry, added] = m_dictionaryIndex.try_emplace(
      std::string(name), static_cast<std::uint16_t>(m_dictionaries.size()));
  if (added)
    m_dictionaries.emplace_back(name);
  return entry->second;
}

// Parses one line into a packed record; blank lines are only counted.
void HistoryFile::addLine(std::string_view line) {
  ++m_lines;
  if (line.empty() || line == "\r")
    return;
  const std::optional<Fields> record = parseFields(line);
  // Texts too long for the compact record, numbers too big for it, or more
  // dictionaries than it counts are damage no game of this program writes.
  if (!record || record->date.size() > UINT16_MAX || record->code.size() > UINT16_MAX ||
      record->score > UINT32_MAX || record->words > UINT32_MAX || record->boardScore > UINT32_MAX ||
      m_text.size() + record->date.size() + record->code.size() > UINT32_MAX ||
      (m_dictionaries.size() > UINT16_MAX &&
       m_dictionaryIndex.find(std::string(record->dictionary)) == m_dictionaryIndex.end())) {
    // m_lines already counts this line, so the first damaged line is its 1-based number.
    if (m_damagedLines == 0)
      m_firstDamagedLine = m_lines;
    ++m_damagedLines;
    return;
  }
  Packed packed;
  // The date and then the code are appended to m_text at this offset: with m_text at 100 bytes, a
  // 10-byte date and a 16-byte code, the date is bytes 100 to 109 and the code 110 to 125.
  packed.text = static_cast<std::uint32_t>(m_text.size());
  packed.dateLength = static_cast<std::uint16_t>(record->date.size());
  packed.codeLength = static_cast<std::uint16_t>(record->code.size());
  packed.dictionary = dictionaryIndex(record->dictionary);
  packed.minutes = static_cast<std::uint8_t>(record->minutes);
  packed.opponent = record->opponent;
  packed.score = static_cast<std::uint32_t>(record->score);
  packed.words = static_cast<std::uint32_t>(record->words);
  packed.boardScore = static_cast<std::uint32_t>(record->boardScore);
  m_text += record->date;
  m_text += record->code;
  m_games.push_back(packed);
}

// Brings the compact copy up to date with the file, returning true when it may have changed.
bool HistoryFile::Refresh() {
  // Not blocking: a named pipe in the file's place would wait for a writer
  // for ever. Only a regular file is read.
  const int fd = ::open(m_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    if (fd >= 0)
      ::close(fd);
    // The file is gone or not regular: everything is dropped, and the return value tells whether
    // anything was there.
    const bool had = !m_games.empty() || m_damagedLines > 0;
    reset();
    // Forgetting the file makes the next Refresh read a new file from its start.
    m_seen = false;
    return had;
  }
  const std::int64_t modified =
      static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
  const auto size = static_cast<std::uint64_t>(st.st_size);
  // Same device, inode, size and modification time: nothing is read.
  if (m_seen && st.st_dev == m_device && st.st_ino == m_inode && size == m_size &&
      modified == m_modified) {
    ::close(fd);
    return false;
  }
  // Another file in its place, or one cut shorter: everything again.
  if (!m_seen || st.st_dev != m_device || st.st_ino != m_inode || size < m_complete.offset)
    reset();
  else
    backTo(m_complete);
  m_seen = true;
  m_device = st.st_dev;
  m_inode = st.st_ino;
  m_size = size;
  m_modified = modified;

  // Room for what was added at once (a game's line is longer than 60 bytes,
  // its date and code shorter than the line): no copying as the store grows,
  // and room never written costs no memory.
  constexpr std::uint64_t kMostReserved = std::uint64_t{256} << 20;
  const std::uint64_t added = std::min(size - m_complete.offset, kMostReserved);
  // One slot per 60 new bytes, with the new bytes capped at kMostReserved: 6000 new bytes reserve
  // 101 more slots.
  const std::size_t games = m_games.size() + static_cast<std::size_t>(added / 60) + 1;
  if (games > m_games.capacity())
    m_games.reserve(std::max(games, m_games.capacity() * 2));
  const std::size_t text = m_text.size() + static_cast<std::size_t>(added);
  if (text > m_text.capacity())
    m_text.reserve(std::max(text, m_text.capacity() * 2));

  // Whole lines from where the last whole line ended; the bytes of a line
  // that a read cut in two wait in `partial`.
  std::uint64_t offset = m_complete.offset;
  std::string partial;
  // The line being read is longer than any game's: it is counted as damaged
  // and its bytes are dropped.
  bool overlong = false;
  // Finishes a line that a read cut in two; an overlong line counts as one damaged line.
  const auto addPartial = [this, &partial, &overlong] {
    if (overlong) {
      ++m_lines;
      if (m_damagedLines == 0)
        m_firstDamagedLine = m_lines;
      ++m_damagedLines;
    } else {
      addLine(partial);
    }
    partial.clear();
    overlong = false;
  };
  // Collects the bytes of a cut line; once the line exceeds kMaxLineBytes, its bytes are dropped
  // and only the flag is kept.
  const auto keep = [&partial, &overlong](std::string_view bytes) {
    if (overlong || partial.size() + bytes.size() > kMaxLineBytes) {
      overlong = true;
      partial.clear();
      return;
    }
    partial.append(bytes);
  };
  char buffer[1 << 16];
  // Nothing past kMaxFileBytes is read.
  while (offset < kMaxFileBytes) {
    const std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(sizeof buffer, kMaxFileBytes - offset));
    // pread reads at an explicit offset, independent of the file position.
    const ssize_t got = ::pread(fd, buffer, want, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR)
      continue;
    if (got <= 0)
      break;
    offset += static_cast<std::uint64_t>(got);
    std::string_view chunk(buffer, static_cast<std::size_t>(got));
    std::size_t start = 0;
    for (std::size_t end; (end = chunk.find('\n', start)) != std::string_view::npos;
         start = end + 1) {
      // A line that lies wholly in this chunk is parsed straight from the buffer, without copying.
      if (partial.empty() && !overlong) {
        if (end - start > kMaxLineBytes) {
          overlong = true;
          addPartial();
        } else {
          addLine(chunk.substr(start, end - start));
        }
      } else {
        keep(chunk.substr(start, end - start));
        addPartial();
      }
      // The file offset just past this newline: after a read ending at 1000 of a 200-byte chunk
      // with its newline at 150, this is 1000 - 49 = 951.
      m_complete.offset = offset - (chunk.size() - end - 1);
    }
    // The bytes after the chunk's last newline wait for the next read.
    keep(chunk.substr(start));
  }
  ::close(fd);
  // The mark is taken before the unfinished last line is added, so the next Refresh drops that
  // line and reads it again once it has grown.
  m_complete.games = m_games.size();
  m_complete.text = m_text.size();
  m_complete.lines = m_lines;
  m_complete.damagedLines = m_damagedLines;
  m_complete.firstDamagedLine = m_firstDamagedLine;
  // An unterminated last line is still parsed or counted now.
  if (!partial.empty() || overlong)
    addPartial();
  return true;
}

// Rebuilds a full GameRecord from the packed record, its text and the interned dictionary name.
GameRecord HistoryFile::Game(std::size_t index) const {
  GameRecord record;
  record.date = std::string(Date(index));
  record.dictionary = Dictionary(index);
  record.minutes = Minutes(index);
  record.code = std::string(Code(index));
  record.score = Score(index);
  record.words = Words(index);
  record.boardScore = BoardScore(index);
  record.opponent = OpponentOf(index);
  return record;
}

std::string_view HistoryFile::Date(std::size_t index) const {
  const Packed &game = m_games[index];
  return std::string_view(m_text).substr(game.text, game.dateLength);
}

std::string_view HistoryFile::Code(std::size_t index) const {
  const Packed &game = m_games[index];
  return std::string_view(m_text).substr(game.text + game.dateLength, game.codeLength);
}

// A reference into m_dictionaries, valid until a Refresh adds a name.
const std::string &HistoryFile::Dictionary(std::size_t index) const {
  return m_dictionaries[m_games[index].dictionary];
}

// The same percentage Progress computes, 0 when the board score is 0.
double HistoryFile::Share(std::size_t index) const {
  const Packed &game = m_games[index];
  return game.boardScore > 0
             ? 100.0 * static_cast<double>(game.score) / static_cast<double>(game.boardScore)
             : 0.0;
}

// Gives the same entries and order as the free BestScores, ties keeping the earlier game.
std::vector<BestScore> HistoryFile::BestScores() const {
  // By index first: a handful of keys, one pass over the compact records.
  std::map<std::tuple<Opponent, std::uint16_t, int>, std::size_t> bestGame;
  std::map<std::tuple<Opponent, std::uint16_t, int>, std::size_t> count;
  for (std::size_t i = 0; i < m_games.size(); ++i) {
    const Packed &game = m_games[i];
    const auto key = std::tuple{game.opponent, game.dictionary, int(game.minutes)};
    // The first game of a key is its starting best; only a strictly higher score replaces it.
    const auto [at, added] = bestGame.try_emplace(key, i);
    if (!added && game.score > m_games[at->second].score)
      at->second = i;
    ++count[key];
  }
  // Re-sorted by dictionary name rather than by interned index, so the order matches the free
  // function.
  std::map<std::tuple<Opponent, std::string, int>, BestScore> best;
  for (const auto &[key, index] : bestGame) {
    BestScore entry;
    entry.opponent = std::get<0>(key);
    entry.dictionary = m_dictionaries[std::get<1>(key)];
    entry.minutes = std::get<2>(key);
    entry.score = Score(index);
    entry.words = Words(index);
    entry.date = std::string(Date(index));
    entry.games = count[key];
    best[{entry.opponent, entry.dictionary, entry.minutes}] = std::move(entry);
  }
  std::vector<BestScore> out;
  for (auto &[key, entry] : best)
    out.push_back(std::move(entry));
  return out;
}

// Covers only the last count games; each average looks back over window games, reaching before the
// first game shown: with 10 games, count 3 and window 5, game 7 averages games 3 to 7. The sum is
// recomputed for each point.
std::vector<ProgressPoint> HistoryFile::RecentProgress(std::size_t count,
                                                       std::size_t window) const {
  window = std::max<std::size_t>(window, 1);
  // A count larger than the number of games covers every game.
  const std::size_t first = m_games.size() - std::min(count, m_games.size());
  std::vector<ProgressPoint> points;
  points.reserve(m_games.size() - first);
  for (std::size_t i = first; i < m_games.size(); ++i) {
    ProgressPoint point;
    point.share = Share(i);
    const std::size_t from = i + 1 >= window ? i + 1 - window : 0;
    double sum = 0;
    for (std::size_t k = from; k <= i; ++k)
      sum += Share(k);
    point.average = sum / static_cast<double>(i + 1 - from);
    points.push_back(point);
  }
  return points;
}

} // namespace GameHistory
