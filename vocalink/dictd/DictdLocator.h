#pragma once

#include <optional>
#include <string>
#include <vector>

#include "dictd/DictdDatabase.h"

// Finds dictd-format databases by name. The folders are searched in order
// and the first that holds NAME.index with NAME.dict.dz (or NAME.dict)
// wins: the caller's own folders (vocalink.ini [General] DictdPath) first,
// then the user's $XDG_DATA_HOME/vocalink/dictd, then Debian's
// /usr/share/dictd, so a user can shadow an installed dictionary.
class DictdLocator {
public:
  static constexpr const char *kSystemFolder = "/usr/share/dictd";

  // `extraFolders` first; `xdgDataHome` and `home` are the environment's
  // values (empty when unset), handed in so tests need no globals.
  DictdLocator(std::vector<std::string> extraFolders, const std::string &xdgDataHome,
               const std::string &home);
  // The same, reading XDG_DATA_HOME and HOME from the environment.
  static DictdLocator fromEnvironment(std::vector<std::string> extraFolders);

  const std::vector<std::string> &folders() const { return m_folders; }
  // The folders searched for StarDict dictionaries (StarDictLocator), kept
  // beside the dictd ones so that one locator names every offline folder;
  // none unless the program sets them.
  void setStarDictFolders(std::vector<std::string> folders) {
    m_starDictFolders = std::move(folders);
  }
  const std::vector<std::string> &starDictFolders() const { return m_starDictFolders; }

  // The files of database `name`; nullopt when no folder has both. A name
  // that is not a plain file name (a path, "..") is never looked up.
  std::optional<DictdFiles> find(const std::string &name) const;
  // Every database in the folders, each name once (the first found), sorted.
  std::vector<DictdFiles> all() const;

private:
  std::vector<std::string> m_folders;
  std::vector<std::string> m_starDictFolders;
};
