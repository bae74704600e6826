/*
 * Locates StarDict dictionaries on disk. The constructor fixes an ordered folder list. find and
 * all then walk each folder, followed by its direct subfolders in name order. Each candidate base
 * path goes to StarDictFilesAt, which accepts it only when the .ifo, an index and a data file all
 * exist. Filesystem checks use the std::error_code overloads, so a folder that is missing or
 * unreadable contributes nothing. m_folders is the only state the searches read.
 */
#include "stardict/StarDictLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Keeps `folder / name` a direct child of the searched folder. An empty name, ".", "..", any '/'
// and an embedded NUL are refused, so "../x" or "sub/x" never reach the filesystem.
bool isPlainName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

// The suffixes are tried in the order given and the first regular file wins, so NAME.idx is
// preferred to NAME.idx.gz when both exist. An error counts as absence.
std::optional<std::string> firstFile(const std::string &base,
                                     std::initializer_list<const char *> suffixes) {
  std::error_code error;
  for (const char *suffix : suffixes)
    if (std::filesystem::is_regular_file(base + suffix, error))
      return base + suffix;
  return std::nullopt;
}

// The folder and its direct subfolders, in name order.
std::vector<std::filesystem::path> searchedFolders(const std::string &folder) {
  // The folder itself comes first, unsorted, whether or not it exists. Only the subfolders are
  // sorted: /d holding b and a gives /d, /d/a, /d/b.
  std::vector<std::filesystem::path> folders{folder};
  std::vector<std::filesystem::path> below;
  std::error_code error;
  // On a missing folder the error overload leaves an end iterator, so nothing is added.
  for (const auto &entry : std::filesystem::directory_iterator(folder, error))
    if (entry.is_directory(error))
      below.push_back(entry.path());
  std::sort(below.begin(), below.end());
  folders.insert(folders.end(), below.begin(), below.end());
  return folders;
}

} // namespace

std::optional<StarDictFiles> StarDictFilesAt(const std::string &base) {
  std::error_code error;
  // Without the .ifo nothing else is probed. The index and the data are both required; the
  // synonyms file is not.
  if (!std::filesystem::is_regular_file(base + ".ifo", error))
    return std::nullopt;
  const std::optional<std::string> index = firstFile(base, {".idx", ".idx.gz"});
  const std::optional<std::string> data = firstFile(base, {".dict.dz", ".dict"});
  if (!index || !data)
    return std::nullopt;
  StarDictFiles files;
  // The dictionary's name is the last component of `base`: /dic/sub/XMLittre gives XMLittre.
  files.name = std::filesystem::path(base).filename().string();
  files.infoPath = base + ".ifo";
  files.indexPath = *index;
  files.dataPath = *data;
  // An empty synonymsPath means the dictionary has no .syn beside it.
  files.synonymsPath = firstFile(base, {".syn"}).value_or(std::string());
  return files;
}

StarDictLocator::StarDictLocator(std::vector<std::string> extraFolders,
                                 const std::string &xdgDataHome, const std::string &home)
    : m_folders(std::move(extraFolders)) {
  // Empty entries are dropped so that no empty relative path is ever searched.
  m_folders.erase(std::remove(m_folders.begin(), m_folders.end(), std::string()), m_folders.end());
  if (!home.empty())
    m_folders.push_back(home + "/.stardict/dic");
  // XDG Base Directory: an unset or relative XDG_DATA_HOME means ~/.local/share.
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
    m_folders.push_back(xdgDataHome + "/stardict/dic");
  else if (!home.empty())
    m_folders.push_back(home + "/.local/share/stardict/dic");
  // The system folder is always added last, so a copy in any other folder shadows it.
  m_folders.push_back(kSystemFolder);
}

StarDictLocator StarDictLocator::fromEnvironment(std::vector<std::string> extraFolders) {
  const char *xdg = std::getenv("XDG_DATA_HOME");
  const char *home = std::getenv("HOME");
  // Unset variables are passed as empty strings, which the constructor treats as unset.
  return StarDictLocator(std::move(extraFolders), xdg ? xdg : "", home ? home : "");
}

StarDictLocator StarDictLocator::withFolders(std::vector<std::string> folders) {
  // Goes around the public constructor: no empty entry is removed and no default folder is added.
  StarDictLocator locator;
  locator.m_folders = std::move(folders);
  return locator;
}

std::optional<StarDictFiles> StarDictLocator::find(const std::string &name) const {
  if (!isPlainName(name))
    return std::nullopt;
  // The search goes folder by folder, each folder before its subfolders, and returns the first
  // complete set.
  for (const std::string &folder : m_folders)
    for (const std::filesystem::path &searched : searchedFolders(folder))
      if (std::optional<StarDictFiles> files = StarDictFilesAt((searched / name).string()))
        return files;
  return std::nullopt;
}

std::vector<StarDictFiles> StarDictLocator::all() const {
  std::vector<StarDictFiles> found;
  // `names` makes the first complete dictionary of a name win. A name is recorded only once its
  // files are all found, so an incomplete NAME.ifo in an early folder does not hide a complete one
  // later.
  std::set<std::string> names;
  for (const std::string &folder : m_folders) {
    for (const std::filesystem::path &searched : searchedFolders(folder)) {
      std::error_code error;
      std::vector<std::filesystem::path> infos;
      for (const auto &entry : std::filesystem::directory_iterator(searched, error))
        if (entry.path().extension() == ".ifo")
          infos.push_back(entry.path());
      std::sort(infos.begin(), infos.end());
      for (const std::filesystem::path &info : infos) {
        const std::string name = info.stem().string();
        if (names.count(name))
          continue;
        if (std::optional<StarDictFiles> files =
                StarDictFilesAt((info.parent_path() / name).string())) {
          names.insert(name);
          found.push_back(*files);
        }
      }
    }
  }
  // The final order is by name alone; the folder a dictionary came from does not affect its place.
  std::sort(found.begin(), found.end(),
            [](const StarDictFiles &a, const StarDictFiles &b) { return a.name < b.name; });
  return found;
}
