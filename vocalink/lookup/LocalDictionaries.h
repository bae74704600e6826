#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "dictd/DictEntry.h"
#include "dictd/DictdDatabase.h"
#include "dictd/DictdLocator.h"
#include "stardict/StarDictDatabase.h"

// The dictd-format dictionaries the catalogue names, opened on first use and
// kept open, so that the next lookup touches only what it reads. A database
// is named as a catalogue record names it after "dictd:": a name found in the
// dictionary folders, or a path without extension. A StarDict dictionary is
// named by the record's whole address, "stardict:NAME" or
// "stardict:/folder/NAME", and answers in the same shapes.
class LocalDictionaries {
public:
  explicit LocalDictionaries(DictdLocator locator);
  ~LocalDictionaries();

  // The files of the database; none when they are not there.
  std::optional<DictdFiles> FilesOf(const std::string &database) const;
  bool IsInstalled(const std::string &database) const {
    return IsStarDict(database) ? StarDictFilesOf(database).has_value()
                                : FilesOf(database).has_value();
  }
  // Whether the name is a StarDict dictionary's ("stardict:…").
  static bool IsStarDict(const std::string &database);
  // The files of a StarDict dictionary; none when they are not there.
  std::optional<StarDictFiles> StarDictFilesOf(const std::string &database) const;

  enum class Failure { None, NotInstalled, Unreadable };
  struct Lookup {
    DictAnswer Answer;
    Failure Problem = Failure::None;
    std::string Error; // what is wrong with the files (Unreadable)
  };
  // The word's entries and suggestions; each database's title stands in its
  // entries.
  Lookup LookUp(const std::string &database, std::string_view word);
  // The web address the database names for itself (its "00-database-url"
  // entry); empty when it names none or cannot be opened.
  std::string HomePage(const std::string &database);

  const DictdLocator &Locator() const { return m_locator; }

private:
  // The open database, opened now if need be; nullptr with the failure set.
  DictdDatabase *Open(const std::string &database, Lookup &failure);
  StarDictDatabase *OpenStarDict(const std::string &database, Lookup &failure);
  Lookup LookUpStarDict(const std::string &database, std::string_view word);

  DictdLocator m_locator;
  std::map<std::string, std::unique_ptr<DictdDatabase>> m_open;
  std::map<std::string, std::unique_ptr<StarDictDatabase>> m_openStarDict;
};

// The folders of vocalink.ini's DictdPath value: separated by ":" as in
// PATH, blanks around each taken away, empty ones left out. A folder may
// start with "~" (the home folder) and name environment variables as $NAME or
// ${NAME}, as in a shell; one that names an unset variable or another user's
// home ("~name") is left out, with a line for the user in `refused` (when
// given).
std::vector<std::string> DictdPathFolders(std::string_view value,
                                          std::vector<std::string> *refused = nullptr);
