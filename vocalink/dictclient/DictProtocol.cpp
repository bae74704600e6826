/*
 * Builds DICT command lines, quoting each parameter only when it must, and splits received lines
 * back into words; it also takes the msg-id from a 220 banner and tests whether the banner names
 * dictd 1.x. All of it is stateless string work.
 */
#include "dictclient/DictProtocol.h"

namespace DictProtocol {

namespace {

bool isControl(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u < 0x20 || u == 0x7f;
}

// An atom cannot be empty, so an empty word is sent as "".
bool needsQuotes(std::string_view word) {
  if (word.empty())
    return true;
  for (char c : word)
    if (c == ' ' || c == '"' || c == '\'' || c == '\\' || isControl(c))
      return true;
  return false;
}

} // namespace

std::string quoteWord(std::string_view word) {
  if (!needsQuotes(word))
    return std::string(word);
  std::string out = "\"";
  for (char c : word) {
    // Example: a, line break, b becomes "a b" and a"b becomes "a\"b"; a single quote only forces
    // the quotes and is not escaped.
    if (isControl(c))
      c = ' ';
    if (c == '"' || c == '\\')
      out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

std::string clientCommand(std::string_view clientText) {
  return "CLIENT " + quoteWord(clientText) + "\r\n";
}

std::string defineCommand(std::string_view database, std::string_view word) {
  return "DEFINE " + quoteWord(database) + " " + quoteWord(word) + "\r\n";
}

std::string matchCommand(std::string_view database, std::string_view strategy,
                         std::string_view word) {
  // Example: ("*", "prefix", "new york") gives MATCH * prefix "new york" followed by CR LF.
  return "MATCH " + quoteWord(database) + " " + quoteWord(strategy) + " " + quoteWord(word) +
         "\r\n";
}

std::string showDatabasesCommand() {
  return "SHOW DB\r\n";
}

std::string quitCommand() {
  return "QUIT\r\n";
}

// A quote counts only at the start of a word, so a"b stays one atom; outside quotes a backslash is
// an ordinary character.
std::optional<std::vector<std::string>> splitWords(std::string_view line) {
  std::vector<std::string> words;
  std::size_t i = 0;
  while (i < line.size()) {
    if (line[i] == ' ' || line[i] == '\t') {
      ++i;
      continue;
    }
    std::string word;
    if (line[i] == '"' || line[i] == '\'') {
      const char quote = line[i++];
      bool closed = false;
      while (i < line.size()) {
        const char c = line[i++];
        if (c == quote) {
          closed = true;
          break;
        }
        if (c == '\\' && i < line.size())
          word += line[i++];
        else
          word += c;
      }
      if (!closed)
        return std::nullopt;
    } else {
      while (i < line.size() && line[i] != ' ' && line[i] != '\t')
        word += line[i++];
    }
    words.push_back(std::move(word));
  }
  return words;
}

std::string bannerMessageId(std::string_view bannerText) {
  // The last ">" and the nearest "<" before it: "x <a> <1@h>" gives "<1@h>".
  const std::size_t close = bannerText.rfind('>');
  if (close == std::string_view::npos)
    return {};
  const std::size_t open = bannerText.rfind('<', close);
  if (open == std::string_view::npos)
    return {};
  return std::string(bannerText.substr(open, close - open + 1));
}

bool bannerNamesDictd(std::string_view bannerText) {
  constexpr std::string_view kName = "dictd 1.";
  // Every occurrence is tried: in "mydictd 1.0 dictd 1.6" the second one matches.
  for (std::size_t at = bannerText.find(kName); at != std::string_view::npos;
       at = bannerText.find(kName, at + 1)) {
    // A word of its own: "dictd", not "mydictd".
    if (at == 0 || bannerText[at - 1] == ' ')
      return true;
  }
  return false;
}

} // namespace DictProtocol
