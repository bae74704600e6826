/*
 * Appends dated entries to the trace file in the user's state folder, opening and closing the file
 * for each entry.
 */
#include "locale/TraceLog.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include "common/Cp1252.h"
#include "common/ProgramFolders.h"

bool clsTraceLog::Add(std::string_view strLog) {
  const QString path = FilePath();
  // Creates the folder on every call, so a folder removed while the program runs is made again.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return false;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    return false;
  const QString stamp =
      QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  QByteArray entry = "******" + stamp.toUtf8() + "******\r\n";
  entry += QByteArray::fromStdString(cp1252::toUtf8(strLog));
  entry += "\r\n";
  // A short write or a failed flush gives false; the file closes when it goes out of scope.
  const bool written = file.write(entry) == entry.size();
  return file.flush() && written;
}

QString clsTraceLog::FilePath() {
  return ProgramFolders::stateHome() + QStringLiteral("/lettrix/lrx.log");
}

clsTraceLog &TraceLog() {
  static clsTraceLog log;
  return log;
}
