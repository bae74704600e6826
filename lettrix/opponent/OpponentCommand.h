#pragma once

#include <QString>
#include <QStringList>

// "lettrix --opponent BOARD --level beginner|intermediate|expert [--minutes N]
// [--seed K] [--dict NAME|PATH]": what the computer opponent would find on a
// board, through the same plan a game against the computer uses. One line per
// word, "second<TAB>WORD" in the order found, then "N words, S points" with
// standard scores. A bad board, level or argument exits 2 with a message on
// standard error; no settings are read or written.
namespace OpponentCommand {

// arguments: everything after the program path, "--opponent" first.
int Run(const QStringList &arguments, const QString &language);

} // namespace OpponentCommand
