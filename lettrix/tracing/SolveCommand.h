#pragma once

#include <QString>
#include <QStringList>

#include <string>

// "lettrix --solve BOARD [--dict NAME|PATH] [--paths]": the solver for scripts
// and checks. BOARD is 25 letters in tile order (Q for the QU cube); the words
// are printed one per line with a tab and their standard score, in the
// solver's order, then "N words, S points". With --paths a third field holds
// the tiles of the word's first path (0 to 24, row by row) separated by
// blanks. Input and output are UTF-8; no settings
// are read or written. Exit 0, or 2 with a message on standard error.
namespace SolveCommand {

// The messages the board commands (--solve, --opponent) share, in the
// language "es", "it" or else English; "%1" is the board or dictionary.
enum class SharedMessage { BadBoard, NoDictionary, EmptyDictionary };
QString SharedText(SharedMessage m, const QString &language);
// Why the file at path cannot be a dictionary (binary data, lines that are
// not words, words out of order), named as the user gave it; empty when it
// may be one.
QString DictionaryProblem(const QString &path, const QString &given, const QString &language);
// Prints "lettrix: " and the message on standard error; returns exit code 2.
int Fail(const QString &message);

// arguments: everything after the program path, "--solve" first.
int Run(const QStringList &arguments, const QString &language);

// The 25 board letters in the code page, upper case; empty when the text is
// not 25 letters.
std::string BoardLetters(const QString &board);
// The ".lex" file a --dict value names: a path as given, or a dictionary name
// looked up along the data search path (empty when there is none).
QString DictionaryPath(const QString &nameOrPath);

} // namespace SolveCommand
