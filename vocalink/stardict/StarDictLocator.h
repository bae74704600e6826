#pragma once

#include <optional>
#include <string>
#include <vector>

#include "stardict/StarDictDatabase.h"

// Finds StarDict dictionaries in the folders where users keep them: the
// caller's own (vocalink.ini [General] StarDictPath) first, then
// ~/.stardict/dic and $XDG_DATA_HOME/stardict/dic, then Debian's
// /usr/share/stardict/dic. A dictionary is NAME.ifo with NAME.idx (or
// NAME.idx.gz) and NAME.dict.dz (or NAME.dict) beside it, and NAME.syn when
// it has synonyms; dictionaries are often shipped in a folder of their own,
// so each folder's direct subfolders are searched too. The first folder
// that has a name wins, so a user's copy shadows an installed one.
class StarDictLocator {
public:
  static constexpr const char *kSystemFolder = "/usr/share/stardict/dic";

  // `extraFolders` first; `xdgDataHome` and `home` are the environment's
  // values (empty when unset), handed in so tests need no globals.
  StarDictLocator(std::vector<std::string> extraFolders, const std::string &xdgDataHome,
                  const std::string &home);
  static StarDictLocator fromEnvironment(std::vector<std::string> extraFolders);
  // Exactly these folders, in this order.
  static StarDictLocator withFolders(std::vector<std::string> folders);

  const std::vector<std::string> &folders() const { return m_folders; }

  // The files of the dictionary `name`; nullopt when no folder has them. A
  // name that is not a plain file name is never looked up.
  std::optional<StarDictFiles> find(const std::string &name) const;
  // Every dictionary in the folders, each name once (the first found), sorted.
  std::vector<StarDictFiles> all() const;

private:
  StarDictLocator() = default;
  std::vector<std::string> m_folders;
};

// The files of the dictionary whose .ifo is `base` + ".ifo" (a path without
// extension); nullopt when the .ifo, the index or the data is missing.
std::optional<StarDictFiles> StarDictFilesAt(const std::string &base);
