/*
 * Works out the per-user XDG folders and the ordered folders searched for a program's data files.
 * xdgFolder reads one environment variable and falls back to a path under the home folder.
 * configHome, dataHome and stateHome differ only in their variable and fallback, dataSearchPath
 * builds on dataHome, and findDataFile walks that path.
 */
#include "common/ProgramFolders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "ProjectVersion.h"

namespace ProgramFolders {
namespace {

QString xdgFolder(const char *variable, const QString &fallbackUnderHome) {
  const QString value = qEnvironmentVariable(variable);
  // An empty or relative value is ignored, so XDG_DATA_HOME=data gives ~/.local/share rather than
  // a folder relative to the working directory.
  if (!value.isEmpty() && QDir::isAbsolutePath(value))
    return QDir::cleanPath(value);
  return QDir::homePath() + QLatin1Char('/') + fallbackUnderHome;
}

} // namespace

QString programFolder() {
  return QCoreApplication::applicationDirPath();
}

QString configHome() {
  return xdgFolder("XDG_CONFIG_HOME", QStringLiteral(".config"));
}
QString dataHome() {
  return xdgFolder("XDG_DATA_HOME", QStringLiteral(".local/share"));
}
QString stateHome() {
  return xdgFolder("XDG_STATE_HOME", QStringLiteral(".local/state"));
}

QStringList dataSearchPath(const QString &program, const QString &programFolder) {
  QStringList folders;
  // With an empty programFolder both folder-relative entries are left out, and the search starts
  // at the installed prefix.
  if (!programFolder.isEmpty()) {
    folders << QDir::cleanPath(programFolder);
    // An installation moved or made with "cmake --install --prefix" keeps its
    // data beside bin/, wherever the configured prefix pointed.
    folders << QDir::cleanPath(programFolder + QStringLiteral("/../share/") + program);
  }
  folders << QStringLiteral(PROJECT_INSTALL_PREFIX "/share/") + program;
  folders << dataHome() + QLatin1Char('/') + program;
  // A repeated folder is dropped and its first occurrence kept, so the search order stays as
  // listed.
  folders.removeDuplicates();
  return folders;
}

QString findDataFile(const QString &program, const QString &programFolder,
                     const QString &fileName) {
  for (const QString &folder : dataSearchPath(program, programFolder)) {
    const QFileInfo candidate(folder + QLatin1Char('/') + fileName);
    // isFile rejects a folder of that name, so the search goes on to the later folders.
    if (candidate.isFile())
      return candidate.absoluteFilePath();
  }
  return {};
}

} // namespace ProgramFolders
