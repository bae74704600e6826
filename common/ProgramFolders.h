#pragma once

#include <QString>
#include <QStringList>

// Where the programs find their data and keep per-user files. Data files
// (dictionaries) are looked up, first match wins, in the program's own folder,
// the share folder beside it, the configured installed share folder and the
// user's data folder; the XDG variables are honoured so tests can point them
// at temporary folders.
namespace ProgramFolders {

// The executable's folder; requires a Q(Core)Application.
QString programFolder();

// $XDG_CONFIG_HOME, else ~/.config (a relative value is ignored, as the
// base-directory rules say).
QString configHome();
// $XDG_DATA_HOME, else ~/.local/share.
QString dataHome();
// $XDG_STATE_HOME, else ~/.local/state.
QString stateHome();

// The folders searched for data files of the named program ("lettrix"), in
// order: programFolder, <programFolder>/../share/<program>,
// <prefix>/share/<program>, <dataHome>/<program>.
QStringList dataSearchPath(const QString &program, const QString &programFolder);

// The first existing file of that name along the search path; empty if none.
QString findDataFile(const QString &program, const QString &programFolder, const QString &fileName);

} // namespace ProgramFolders
