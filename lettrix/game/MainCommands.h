#pragma once

#include <QString>

class QTreeWidget;

// Pieces of the main window's commands that stand on their own: starting the
// definitions tool and the column sorting of the list views.
namespace MainCommands {

struct StartResult {
  bool started = false;
  // The system's description of why the program could not be started.
  QString error;
  qint64 pid = 0;
};

// Starts the command line (program and arguments as written, a program path
// with blanks in quotes) with the word as one more argument of its own. No
// shell is involved, so nothing in the word can run a command.
StartResult StartDefinitions(const QString &commandLine, const QString &word);

// A click on a column heading: descending, unless the list is sorted
// descending already, then ascending.
void SortByClickedColumn(QTreeWidget *list, int column);
// A new game: the list is no longer sorted.
void SortOff(QTreeWidget *list);

} // namespace MainCommands
