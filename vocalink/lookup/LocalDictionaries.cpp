#include "lookup/LocalDictionaries.h"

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
  if (open != m_open.end())
    return open->second.get();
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
