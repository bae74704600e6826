/*
 * Finds dictd dictionaries on disk: a dictionary is a name whose ".index" file and ".dict.dz" or
 * ".dict" data file are both regular files in one folder. The constructor fixes the folder list in
 * search order (the caller's folders, then a per-user data folder, then kSystemFolder), and find()
 * and all() walk it front to back, so an earlier folder's copy of a name hides any later one.
 */
#include "dictd/DictdLocator.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace {

// Prefers the compressed data file; filesystem errors count as "not there" rather than throwing.
std::optional<DictdFiles> filesIn(const std::filesystem::path &folder, const std::string &name) {
  std::error_code error;
  const std::filesystem::path index = folder / (name + ".index");
  if (!std::filesystem::is_regular_file(index, error))
    return std::nullopt;
  for (const char *suffix : {".dict.dz", ".dict"}) {
    const std::filesystem::path data = folder / (name + suffix);
    if (std::filesystem::is_regular_file(data, error))
      return DictdFiles{name, index.string(), data.string()};
  }
  return std::nullopt;
}

// Rejects names that could leave the folder, such as ".." or "a/b", or cut the path short at a
// NUL.
bool isPlainName(const std::string &name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\0') == std::string::npos;
}

} // namespace

DictdLocator::DictdLocator(std::vector<std::string> extraFolders, const std::string &xdgDataHome,
                           const std::string &home)
    : m_folders(std::move(extraFolders)) {
  // Empty entries would make "folder / name" a relative path, searching the current directory.
  m_folders.erase(std::remove(m_folders.begin(), m_folders.end(), std::string()), m_folders.end());
  // XDG Base Directory: an unset or relative XDG_DATA_HOME means ~/.local/share.
  if (!xdgDataHome.empty() && xdgDataHome.front() == '/')
    m_folders.push_back(xdgDataHome + "/vocalink/dictd");
  else if (!home.empty())
    m_folders.push_back(home + "/.local/share/vocalink/dictd");
  m_folders.push_back(kSystemFolder);
}

DictdLocator DictdLocator::fromEnvironment(std::vector<std::string> extraFolders) {
  const char *xdg = std::getenv("XDG_DATA_HOME");
  const char *home = std::getenv("HOME");
  return DictdLocator(std::move(extraFolders), xdg ? xdg : "", home ? home : "");
}

std::optional<DictdFiles> DictdLocator::find(const std::string &name) const {
  if (!isPlainName(name))
    return std::nullopt;
  for (const std::string &folder : m_folders)
    if (std::optional<DictdFiles> files = filesIn(folder, name))
      return files;
  return std::nullopt;
}

std::vector<DictdFiles> DictdLocator::all() const {
  std::vector<DictdFiles> found;
  std::set<std::string> names;
  for (const std::string &folder : m_folders) {
    std::error_code error;
    // A folder that cannot be opened sets `error` and yields no entries instead of throwing.
    for (const auto &entry : std::filesystem::directory_iterator(folder, error)) {
      if (entry.path().extension() != ".index")
        continue;
      const std::string name = entry.path().stem().string();
      // A name taken from an earlier folder is skipped, as find() would; a name lacking its data
      // file here stays open for later folders.
      if (names.count(name))
        continue;
      if (std::optional<DictdFiles> files = filesIn(folder, name)) {
        names.insert(name);
        found.push_back(*files);
      }
    }
  }
  // Sorted by name, so the result does not depend on directory order.
  std::sort(found.begin(), found.end(),
            [](const DictdFiles &a, const DictdFiles &b) { return a.name < b.name; });
  return found;
}
