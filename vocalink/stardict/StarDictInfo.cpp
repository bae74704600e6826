/*
 * Parses the text of a StarDict .ifo file into a StarDictInfo. The first line must be the magic
 * line, and each later key=value line sets the field its key names. The checks for required keys
 * and the version run after all lines are read. Every failure writes a message starting with the
 * path into `error` and returns nullopt.
 */
#include "stardict/StarDictInfo.h"

#include <charconv>

namespace {

constexpr std::string_view kMagic = "StarDict's dict ifo file";

// Blanks and a carriage return are cut from both ends, so files with CRLF line ends read like LF
// ones.
std::string_view trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t' || text.front() == '\r'))
    text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
    text.remove_suffix(1);
  return text;
}

// Accepts only a whole run of decimal digits: "12 " gives 12 after trimming, while "+5", "12a", an
// empty value or one past 64 bits fail.
bool number(std::string_view text, std::uint64_t *value) {
  text = trimmed(text);
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return error == std::errc() && end == text.data() + text.size() && !text.empty();
}

} // namespace

std::optional<StarDictInfo> ParseStarDictInfo(std::string_view text, const std::string &path,
                                              std::string *error) {
  const auto fail = [&](const std::string &why) -> std::optional<StarDictInfo> {
    *error = path + ": " + why;
    return std::nullopt;
  };
  // Some writers put a byte-order mark before the first line.
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);
  // When there is no line end, the whole text is taken as the first line and no key lines follow.
  const std::size_t firstEnd = text.find('\n');
  if (trimmed(text.substr(0, firstEnd)) != kMagic)
    return fail("not a StarDict .ifo file (its first line is not \"" + std::string(kMagic) + "\")");
  StarDictInfo info;
  bool haveWordCount = false;
  bool haveIndexSize = false;
  std::string_view rest =
      firstEnd == std::string_view::npos ? std::string_view() : text.substr(firstEnd + 1);
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = trimmed(rest.substr(0, end));
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    // Lines without '=' are skipped, as are unknown keys; a key given twice keeps its last value.
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
      continue;
    const std::string_view key = trimmed(line.substr(0, equals));
    const std::string_view value = trimmed(line.substr(equals + 1));
    if (key == "version") {
      info.version = value;
    } else if (key == "bookname") {
      info.bookname = value;
    } else if (key == "wordcount") {
      if (!number(value, &info.wordCount))
        return fail("wordcount is not a number");
      haveWordCount = true;
    } else if (key == "synwordcount") {
      if (!number(value, &info.synWordCount))
        return fail("synwordcount is not a number");
    } else if (key == "idxfilesize") {
      if (!number(value, &info.indexFileSize))
        return fail("idxfilesize is not a number");
      haveIndexSize = true;
    } else if (key == "idxoffsetbits") {
      std::uint64_t bits = 0;
      // Only 32 and 64 are accepted; any other value, or one that is not a number, fails the whole
      // file.
      if (!number(value, &bits) || (bits != 32 && bits != 64))
        return fail("idxoffsetbits is neither 32 nor 64");
      info.offsetBits = static_cast<int>(bits);
    } else if (key == "sametypesequence") {
      info.sameTypeSequence = value;
    } else if (key == "lang") {
      info.lang = value;
    } else if (key == "website") {
      info.website = value;
    } else if (key == "description") {
      info.description = value;
    }
  }
  // Because this check runs after the loop, the version line may come anywhere in the file.
  if (info.version != "2.4.2" && info.version != "3.0.0")
    return fail("version \"" + info.version + "\" is not one this program reads (2.4.2 or 3.0.0)");
  // Only version 3.0.0 knows 64-bit offsets; an older file naming them is read as it says.
  if (!haveWordCount)
    return fail("wordcount is missing");
  // idxfilesize must be present, though its value is not compared with anything here.
  if (!haveIndexSize)
    return fail("idxfilesize is missing");
  return info;
}
