/*
 * Starts the definitions program as a detached process with the word added as its own argument,
 * and keeps each list's click-sort order in a dynamic property on that QTreeWidget. Successive
 * heading clicks read the property, flip it and sort. SortOff removes the property, so the next
 * click starts again from descending.
 */
#include "game/MainCommands.h"

#include <QProcess>
#include <QTreeWidget>

namespace {

// The order a list was last sorted in by a heading click; absent when unsorted.
constexpr const char *kSortProperty = "lettrixSortOrder";

} // namespace

namespace MainCommands {

StartResult StartDefinitions(const QString &commandLine, const QString &word) {
  StartResult result;
  QStringList arguments = QProcess::splitCommand(commandLine);
  QProcess process;
  // With an empty command line no program is set, the start fails, and the result carries
  // QProcess's error text.
  if (!arguments.isEmpty())
    process.setProgram(arguments.takeFirst());
  arguments << word;
  process.setArguments(arguments);
  // Standard input comes from the null device, so the started program never waits on this
  // process's input.
  process.setStandardInputFile(QProcess::nullDevice());
  result.started = process.startDetached(&result.pid);
  if (!result.started)
    result.error = process.errorString();
  return result;
}

void SortByClickedColumn(QTreeWidget *list, int column) {
  if (list == nullptr)
    return;
  const QVariant last = list->property(kSortProperty);
  // A missing property (never clicked, or after SortOff) or a stored ascending order gives
  // descending. Only a stored descending order gives ascending. Example: three clicks sort
  // descending, ascending, descending.
  const Qt::SortOrder order = last.isValid() && last.toInt() == Qt::DescendingOrder
                                  ? Qt::AscendingOrder
                                  : Qt::DescendingOrder;
  list->setProperty(kSortProperty, static_cast<int>(order));
  list->sortItems(column, order);
}

void SortOff(QTreeWidget *list) {
  if (list == nullptr)
    return;
  list->setProperty(kSortProperty, QVariant());
  list->setSortingEnabled(false);
}

} // namespace MainCommands
