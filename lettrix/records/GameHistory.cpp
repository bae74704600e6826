#include "records/GameHistory.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <utility>

namespace GameHistory {
namespace {

constexpr std::size_t kFields = 7;

std::string oneLine(std::string_view text) {
  std::string out(text);
  for (char &c : out)
    if (c == '\t' || c == '\n' || c == '\r')
      c = ' ';
  return out;
}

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

std::string FormatLine(const GameRecord &record) {
  std::string line;
  line += oneLine(record.date) + '\t';
  line += oneLine(record.dictionary) + '\t';
  line += std::to_string(record.minutes) + '\t';
  line += oneLine(record.code) + '\t';
  line += std::to_string(record.score) + '\t';
  line += std::to_string(record.words) + '\t';
  line += std::to_string(record.boardScore);
  return line;
}

std::optional<GameRecord> ParseLine(std::string_view line) {
  if (!line.empty() && line.back() == '\r')
    line.remove_suffix(1);
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (fields.size() < kFields + 1) {
    const std::size_t tab = line.find('\t', start);
    fields.push_back(line.substr(start, tab == std::string_view::npos ? line.npos : tab - start));
    if (tab == std::string_view::npos)
      break;
    start = tab + 1;
  }
  if (fields.size() != kFields || !looksLikeDate(fields[0]) || fields[1].empty() ||
      fields[3].empty())
    return std::nullopt;
  const auto minutes = number(fields[2]);
  const auto score = number(fields[4]);
  const auto words = number(fields[5]);
  const auto boardScore = number(fields[6]);
  if (!minutes || !score || !words || !boardScore || *minutes < 1 || *minutes > 60)
    return std::nullopt;
  GameRecord record;
  record.date = std::string(fields[0]);
  record.dictionary = std::string(fields[1]);
  record.minutes = static_cast<int>(*minutes);
  record.code = std::string(fields[3]);
  record.score = *score;
  record.words = *words;
  record.boardScore = *boardScore;
  return record;
}

History ParseText(std::string_view text) {
  History history;
  std::size_t number = 0;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos)
      end = text.size();
    const std::string_view line = text.substr(start, end - start);
    ++number;
    start = end + 1;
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

History Load(const std::string &path) {
  std::FILE *file = std::fopen(path.c_str(), "rb");
  if (file == nullptr)
    return {};
  std::string text;
  char buffer[65536];
  std::size_t got = 0;
  while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    text.append(buffer, got);
  std::fclose(file);
  return ParseText(text);
}

bool Append(const std::string &path, const GameRecord &record) {
  // Mode "a+" reads anywhere but writes only at the end, whatever happens.
  std::FILE *file = std::fopen(path.c_str(), "a+b");
  if (file == nullptr)
    return false;
  bool closeLastLine = false;
  if (std::fseek(file, -1, SEEK_END) == 0) {
    const int last = std::fgetc(file);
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
  const bool closed = std::fclose(file) == 0;
  return written && flushed && closed;
}

std::vector<BestScore> BestScores(const std::vector<GameRecord> &games) {
  std::map<std::pair<std::string, int>, BestScore> best;
  for (const GameRecord &game : games) {
    BestScore &entry = best[{game.dictionary, game.minutes}];
    if (entry.games == 0 || game.score > entry.score) {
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

std::vector<ProgressPoint> Progress(const std::vector<GameRecord> &games, std::size_t window) {
  std::vector<ProgressPoint> points;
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

} // namespace GameHistory
