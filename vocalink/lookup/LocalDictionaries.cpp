/*
 * Keeps local dictd and StarDict databases open in maps keyed by the catalogue's database name,
 * and reopens one when its files change on disk. LookUp sends "stardict:" names to the StarDict
 * path. Other names go through Open, and the definitions of blank-padded headwords are then added
 * within what is left of the answer's text budget. DictdPathFolders splits a colon-separated
 * setting and expands each folder through expandedFolder. Folders that cannot be expanded are
 * reported in `refused` instead of failing the whole value.
 */
#include "lookup/LocalDictionaries.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "stardict/StarDictDatabase.h"

LocalDictionaries::LocalDictionaries(DictdLocator locator) : m_locator(std::move(locator)) {}

std::optional<DictdFiles> LocalDictionaries::FilesOf(const std::string &database) const {
  // A bare name is searched for in the locator's folders.
  if (database.find('/') == std::string::npos)
    return m_locator.find(database);
  // A path names the files beside it: NAME.index with NAME.dict.dz or NAME.dict.
  std::error_code error;
  const std::filesystem::path base(database);
  // For "/srv/dict/foo" the name is "foo" and the index is "/srv/dict/foo.index". The error_code
  // overloads turn file-system errors into "not there" instead of exceptions.
  DictdFiles files{base.filename().string(), database + ".index", {}};
  if (!std::filesystem::is_regular_file(files.indexPath, error))
    return std::nullopt;
  // When both data files exist, the compressed ".dict.dz" wins because it is tried first.
  for (const char *extension : {".dict.dz", ".dict"}) {
    if (std::filesystem::is_regular_file(database + extension, error)) {
      files.dataPath = database + extension;
      return files;
    }
  }
  return std::nullopt;
}

DictdDatabase *LocalDictionaries::Open(const std::string &database, Lookup &failure) {
  auto open = m_open.find(database);
  // A dictionary copied over the old one (or cut short, or removed) is
  // opened again: reading the old object's files would give wrong entries
  // or errors for every word.
  if (open != m_open.end() && !open->second->changedOnDisk())
    return open->second.get();
  // The stale entry is removed before reopening; if the files are now gone, nothing stays cached
  // and the next call tries again.
  if (open != m_open.end())
    m_open.erase(open);
  const std::optional<DictdFiles> files = FilesOf(database);
  if (!files) {
    failure.Problem = Failure::NotInstalled;
    return nullptr;
  }
  DictdResult<std::unique_ptr<DictdDatabase>> opened = DictdDatabase::open(*files);
  if (!opened.ok()) {
    failure.Problem = Failure::Unreadable;
    failure.Error = opened.error;
    return nullptr;
  }
  // The map owns the database; the returned pointer stays valid until the entry is erased on a
  // later change.
  return m_open.emplace(database, std::move(opened.value)).first->second.get();
}

std::string LocalDictionaries::HomePage(const std::string &database) {
  // The failure details are not needed here; any failure gives an empty address.
  Lookup failure;
  if (IsStarDict(database)) {
    StarDictDatabase *opened = OpenStarDict(database, failure);
    return opened ? opened->url() : std::string();
  }
  DictdDatabase *opened = Open(database, failure);
  return opened ? opened->url() : std::string();
}

LocalDictionaries::Lookup LocalDictionaries::LookUp(const std::string &database,
                                                    std::string_view word) {
  if (IsStarDict(database))
    return LookUpStarDict(database, word);
  Lookup result;
  DictdDatabase *opened = Open(database, result);
  if (!opened)
    return result;
  DictdResult<DictAnswer> answer = opened->lookup(word);
  if (!answer.ok()) {
    result.Problem = Failure::Unreadable;
    result.Error = answer.error;
    return result;
  }
  result.Answer = std::move(answer.value);
  // Headwords stored with a blank before or after them are found from the
  // word as typed (and from a suggestion, which the lookup trims too).
  std::size_t used = 0;
  for (const DictDefinition &definition : result.Answer.definitions)
    used += definition.text.size();
  // Padded entries get only the budget the direct entries left. std::min keeps the subtraction
  // from wrapping below zero when those entries already used it all.
  DictdResult<std::vector<DictDefinition>> padded = opened->blankPaddedDefinitions(
      word, DictAnswerBudget::kTextBytes - std::min(used, DictAnswerBudget::kTextBytes),
      &result.Answer.cut);
  // A read error while padding discards the entries already found, so the caller gets either a
  // full answer or a failure.
  if (!padded.ok()) {
    result.Problem = Failure::Unreadable;
    result.Error = padded.error;
    result.Answer = {};
    return result;
  }
  for (DictDefinition &definition : padded.value)
    result.Answer.definitions.push_back(std::move(definition));
  return result;
}

namespace {

bool isNameCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The folder with "~" and the variables replaced; none (and `why`) when one
// cannot be.
std::optional<std::string> expandedFolder(std::string_view folder, std::string *why) {
  std::string out;
  // An unset or empty variable counts the same: it records why and yields nullptr, which refuses
  // the whole folder.
  const auto variable = [&](const std::string &name) -> const char * {
    const char *value = std::getenv(name.c_str());
    if (!value || !*value)
      *why = "$" + name + " is not set";
    return value && *value ? value : nullptr;
  };
  if (!folder.empty() && folder.front() == '~') {
    // "~name" is refused; only "~" or "~/…" is expanded.
    if (folder.size() > 1 && folder[1] != '/') {
      *why = "only ~ or ~/ stands for a home folder, and only your own";
      return std::nullopt;
    }
    const char *home = variable("HOME");
    if (!home)
      return std::nullopt;
    out = home;
    // With HOME=/home/u, "~/dicts" becomes "/home/u" followed by the rest, "/dicts".
    folder.remove_prefix(1);
  }
  for (std::size_t i = 0; i < folder.size();) {
    if (folder[i] != '$') {
      out += folder[i++];
      continue;
    }
    std::string name;
    std::size_t next = i + 1;
    // "${NAME}" runs to the first "}". "${}" gives an empty name, so "$", "{" and "}" are copied
    // as they are.
    if (next < folder.size() && folder[next] == '{') {
      const std::size_t close = folder.find('}', next);
      if (close == std::string_view::npos) {
        *why = "a ${ is not closed";
        return std::nullopt;
      }
      name = std::string(folder.substr(next + 1, close - next - 1));
      next = close + 1;
    } else {
      while (next < folder.size() && isNameCharacter(folder[next]))
        name += folder[next++];
    }
    // A "$" followed by no name, as in "a$/b" or a trailing "$", is kept literally.
    if (name.empty()) {
      out += folder[i++];
      continue;
    }
    const char *value = variable(name);
    if (!value)
      return std::nullopt;
    out += value;
    i = next;
  }
  return out;
}

} // namespace

std::vector<std::string> DictdPathFolders(std::string_view value,
                                          std::vector<std::string> *refused) {
  std::vector<std::string> folders;
  while (true) {
    const std::size_t colon = value.find(':');
    // Each piece is trimmed of blanks and tabs. Empty pieces, such as in "a::b", are skipped
    // without a refusal line.
    std::string_view folder = value.substr(0, colon);
    while (!folder.empty() && (folder.front() == ' ' || folder.front() == '\t'))
      folder.remove_prefix(1);
    while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\t'))
      folder.remove_suffix(1);
    if (!folder.empty()) {
      std::string why;
      if (std::optional<std::string> expanded = expandedFolder(folder, &why))
        folders.push_back(std::move(*expanded));
      else if (refused)
        refused->push_back("DictdPath: the folder \"" + std::string(folder) +
                           "\" is left out: " + why);
    }
    // The text after the last colon is the final piece, so the loop ends only after handling it.
    if (colon == std::string_view::npos)
      return folders;
    value.remove_prefix(colon + 1);
  }
}
