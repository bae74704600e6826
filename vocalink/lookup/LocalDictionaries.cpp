#include "lookup/LocalDictionaries.h"

#include <algorithm>
#include <filesystem>

LocalDictionaries::LocalDictionaries(DictdLocator locator) : m_locator(std::move(locator)) {}

LocalDictionaries::~LocalDictionaries() = default;

std::optional<DictdFiles> LocalDictionaries::FilesOf(const std::string &database) const {
  if (database.find('/') == std::string::npos)
    return m_locator.find(database);
  // A path names the files beside it: NAME.index with NAME.dict.dz or NAME.dict.
  std::error_code error;
  const std::filesystem::path base(database);
  DictdFiles files{base.filename().string(), database + ".index", {}};
  if (!std::filesystem::is_regular_file(files.indexPath, error))
    return std::nullopt;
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
  return m_open.emplace(database, std::move(opened.value)).first->second.get();
}

std::string LocalDictionaries::HomePage(const std::string &database) {
  Lookup failure;
  DictdDatabase *opened = Open(database, failure);
  return opened ? opened->url() : std::string();
}

LocalDictionaries::Lookup LocalDictionaries::LookUp(const std::string &database,
                                                    std::string_view word) {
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
  DictdResult<std::vector<DictDefinition>> padded = opened->blankPaddedDefinitions(
      word, DictAnswerBudget::kTextBytes - std::min(used, DictAnswerBudget::kTextBytes),
      &result.Answer.cut);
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

std::vector<std::string> DictdPathFolders(std::string_view value) {
  std::vector<std::string> folders;
  while (true) {
    const std::size_t colon = value.find(':');
    std::string_view folder = value.substr(0, colon);
    while (!folder.empty() && (folder.front() == ' ' || folder.front() == '\t'))
      folder.remove_prefix(1);
    while (!folder.empty() && (folder.back() == ' ' || folder.back() == '\t'))
      folder.remove_suffix(1);
    if (!folder.empty())
      folders.emplace_back(folder);
    if (colon == std::string_view::npos)
      return folders;
    value.remove_prefix(colon + 1);
  }
}
