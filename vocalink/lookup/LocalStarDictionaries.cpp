// The StarDict side of LocalDictionaries: the same opening, re-opening and
// failures as for the dictd files, with the StarDict reader.
#include "lookup/LocalDictionaries.h"

#include "stardict/StarDictDatabase.h"
#include "stardict/StarDictLocator.h"

namespace {

// Database names that begin with this prefix are StarDict ones; what follows it is a dictionary
// name, or a path when it holds a slash.
constexpr std::string_view kStarDictPrefix = "stardict:";

} // namespace

LocalDictionaries::~LocalDictionaries() = default;

bool LocalDictionaries::IsStarDict(const std::string &database) {
  return database.starts_with(kStarDictPrefix);
}

// A name that is not StarDict gives no files. For "stardict:a/b" the part after the prefix, "a/b",
// is used as a path. For "stardict:b" the name "b" is looked for in the locator's StarDict
// folders.
std::optional<StarDictFiles> LocalDictionaries::StarDictFilesOf(const std::string &database) const {
  if (!IsStarDict(database))
    return std::nullopt;
  const std::string name = database.substr(kStarDictPrefix.size());
  if (name.find('/') != std::string::npos)
    return StarDictFilesAt(name);
  return StarDictLocator::withFolders(m_locator.starDictFolders()).find(name);
}

// Opened readers are kept per database name, and the pointer returned is owned by that map. A
// missing dictionary fills failure with NotInstalled; a reader that fails to open fills it with
// Unreadable and the reader's error. Both return null.
StarDictDatabase *LocalDictionaries::OpenStarDict(const std::string &database, Lookup &failure) {
  auto open = m_openStarDict.find(database);
  // A dictionary copied over the one in use is opened again, as the dictd ones are.
  if (open != m_openStarDict.end() && !open->second->changedOnDisk())
    return open->second.get();
  // The stale entry must go, because emplace leaves an existing key untouched and would hand back
  // the old reader.
  if (open != m_openStarDict.end())
    m_openStarDict.erase(open);
  const std::optional<StarDictFiles> files = StarDictFilesOf(database);
  if (!files) {
    failure.Problem = Failure::NotInstalled;
    return nullptr;
  }
  DictdResult<std::unique_ptr<StarDictDatabase>> opened = StarDictDatabase::open(*files);
  if (!opened.ok()) {
    failure.Problem = Failure::Unreadable;
    failure.Error = opened.error;
    return nullptr;
  }
  return m_openStarDict.emplace(database, std::move(opened.value)).first->second.get();
}

LocalDictionaries::Lookup LocalDictionaries::LookUpStarDict(const std::string &database,
                                                            std::string_view word) {
  Lookup result;
  StarDictDatabase *opened = OpenStarDict(database, result);
  if (!opened)
    return result;
  // Opening failures are already in result, and only a lookup error is added here; Answer is set
  // only on success.
  DictdResult<DictAnswer> answer = opened->lookup(word);
  if (!answer.ok()) {
    result.Problem = Failure::Unreadable;
    result.Error = answer.error;
    return result;
  }
  result.Answer = std::move(answer.value);
  return result;
}
