/*
 * Implements the command-line solve: it reads the arguments, turns the board text into 25
 * code-page letters, finds and loads the dictionary and checks its file, then walks the board and
 * prints each word with its score (and its path with --paths) followed by the totals. Every
 * failure goes through Fail, which writes the message to standard error and yields exit code 2;
 * SharedText and DictionaryProblem build those messages in Spanish, Italian or English.
 */
#include "tracing/SolveCommand.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "board/clsBoard.h"
#include "common/Cp1252.h"
#include "common/Cp1252Qt.h"
#include "common/ProgramFolders.h"
#include "dictionary/LexBuilder.h"
#include "dictionary/LexCollation.h"
#include "dictionary/clsDictionary.h"
#include "scoring/Scoring.h"
#include "scoring/clsWordlist.h"
#include "tracing/Solver.h"

namespace SolveCommand {

// Returns the message with its %1 still open for the caller's arg; any language other than "es" or
// "it" gets English.
QString SharedText(SharedMessage m, const QString &language) {
  const bool es = language == QLatin1String("es");
  const bool it = language == QLatin1String("it");
  switch (m) {
  case SharedMessage::BadBoard:
    return es   ? QStringLiteral("el tablero '%1' debe tener 25 letras (Q para QU)")
           : it ? QStringLiteral("la griglia '%1' deve avere 25 lettere (Q per QU)")
                : QStringLiteral("the board '%1' must be 25 letters (Q for QU)");
  case SharedMessage::NoDictionary:
    return es   ? QStringLiteral("no se puede cargar el diccionario '%1'")
           : it ? QStringLiteral("impossibile caricare il dizionario '%1'")
                : QStringLiteral("cannot load the dictionary '%1'");
  case SharedMessage::EmptyDictionary:
    return es   ? QStringLiteral("el diccionario '%1' no contiene palabras")
           : it ? QStringLiteral("il dizionario '%1' non contiene parole")
                : QStringLiteral("the dictionary '%1' holds no words");
  }
  // Reached only for a value outside the three enumerators, and gives an empty string.
  return {};
}

// The name as the user gave it fills %1 and the checker's line number fills %2; a file with no
// fault returns an empty string before any text is built.
QString DictionaryProblem(const QString &path, const QString &given, const QString &language) {
  // The whole file, in one pass: junk anywhere makes lookups go astray.
  const LexBuilder::ListCheck check =
      LexBuilder::CheckWordListFile(QFile::encodeName(path).toStdString());
  const bool es = language == QLatin1String("es");
  const bool it = language == QLatin1String("it");
  QString text;
  switch (check.fault) {
  case LexBuilder::ListFault::None: return {};
  case LexBuilder::ListFault::Binary:
    text = es   ? QStringLiteral("'%1' no es un diccionario: contiene datos binarios (línea %2)")
           : it ? QStringLiteral("'%1' non è un dizionario: contiene dati binari (riga %2)")
                : QStringLiteral("'%1' is not a dictionary: it holds binary data (line %2)");
    break;
  case LexBuilder::ListFault::NotWords:
    text = es ? QStringLiteral("'%1' no es un diccionario: sus líneas no son palabras (línea %2)")
           : it ? QStringLiteral("'%1' non è un dizionario: le sue righe non sono parole (riga %2)")
                : QStringLiteral("'%1' is not a dictionary: its lines are not words (line %2)");
    break;
  case LexBuilder::ListFault::OutOfOrder:
    text =
        es ? QStringLiteral("'%1' no es un diccionario: sus palabras no están en orden (línea %2)")
        : it
            ? QStringLiteral("'%1' non è un dizionario: le sue parole non sono in ordine (riga %2)")
            : QStringLiteral("'%1' is not a dictionary: its words are not in order (line %2)");
    break;
  }
  return text.arg(given).arg(check.line);
}

int Fail(const QString &message) {
  // The whole message is converted to UTF-8 and written in a single call.
  std::fputs(("lettrix: " + message + "\n").toUtf8().constData(), stderr);
  return 2;
}

namespace {

QString usage(const QString &language) {
  if (language == QLatin1String("es"))
    return QStringLiteral("uso: lettrix --solve TABLERO [--dict NOMBRE|RUTA] [--paths]");
  if (language == QLatin1String("it"))
    return QStringLiteral("uso: lettrix --solve GRIGLIA [--dict NOME|PERCORSO] [--paths]");
  return QStringLiteral("usage: lettrix --solve BOARD [--dict NAME|PATH] [--paths]");
}

} // namespace

// Every character must map into the code page and, once upper-cased, be its own base letter; any
// other character rejects the whole text, and so does a count other than kTileCount, so a
// 24-letter board gives an empty string.
std::string BoardLetters(const QString &board) {
  std::string letters;
  for (const QChar c : board) {
    if (!cp1252::representable(c.unicode()))
      return {};
    const auto byte = cp1252::toUpper(cp1252::fromUnicode(c.unicode()));
    const unsigned char base = LexCollation::BaseLetter(byte);
    // Board tiles hold plain letters; Ñ is one of them.
    if (base == 0 || base != byte)
      return {};
    letters += static_cast<char>(byte);
  }
  return letters.size() == static_cast<std::size_t>(clsBoard::kTileCount) ? letters : std::string();
}

// A value with a slash or ending in .lex (in any case) is a path made absolute, so "words.LEX"
// resolves against the current folder; anything else, such as "English", is looked up as
// "English.lex".
QString DictionaryPath(const QString &nameOrPath) {
  if (nameOrPath.contains(QLatin1Char('/')) ||
      nameOrPath.endsWith(QLatin1String(".lex"), Qt::CaseInsensitive))
    return QFileInfo(nameOrPath).absoluteFilePath();
  return ProgramFolders::findDataFile(QStringLiteral("lettrix"),
                                      QCoreApplication::applicationDirPath(),
                                      nameOrPath + QStringLiteral(".lex"));
}

int Run(const QStringList &arguments, const QString &language) {
  QString board;
  QString dictionary = QStringLiteral("English");
  bool haveBoard = false;
  bool paths = false;
  // Index 0 is "--solve" and is skipped. A trailing "--dict" with no value, any other option, or a
  // second board all end in the usage message.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &a = arguments[i];
    if (a == QLatin1String("--dict") && i + 1 < arguments.size()) {
      dictionary = arguments[++i];
    } else if (a == QLatin1String("--paths")) {
      paths = true;
    } else if (!haveBoard && !a.startsWith(QLatin1String("--"))) {
      board = a;
      haveBoard = true;
    } else {
      return Fail(usage(language));
    }
  }
  if (!haveBoard)
    return Fail(usage(language));
  const std::string letters = BoardLetters(board);
  if (letters.empty())
    return Fail(SharedText(SharedMessage::BadBoard, language).arg(board));

  const QString path = DictionaryPath(dictionary);
  clsDictionary dict;
  // An empty path and a failed load both report the dictionary by the name the user gave.
  if (path.isEmpty() || dict.LoadDictionary(QFile::encodeName(path).toStdString()) != 0)
    return Fail(SharedText(SharedMessage::NoDictionary, language).arg(dictionary));
  // The file check runs only after a successful load and the emptiness check only after that, so
  // each failure names the first problem met in that order.
  if (const QString problem = DictionaryProblem(path, dictionary, language); !problem.isEmpty())
    return Fail(problem);
  if (!dict.HasWords())
    return Fail(SharedText(SharedMessage::EmptyDictionary, language).arg(dictionary));

  clsBoard tiles;
  tiles.CreateBoard(letters);
  clsWordlist words;
  // The same rules object scores each word as the list takes it and prices each printed line.
  const clsScoreRules standard{0, false};
  // The path of word i (1-based) is entry i - 1: words arrive in order.
  std::vector<std::vector<int>> wordPaths;
  // No per-word progress callback is passed; the path callback runs once per word added, in order,
  // which keeps wordPaths aligned with the list.
  Solver::RunSolverWalk(tiles, dict, words, standard, {},
                        [&wordPaths](const std::string &, const std::vector<int> &tiles) {
                          wordPaths.push_back(tiles);
                        });

  std::string out;
  for (std::int32_t i = 1; i <= words.GetWordCount(); ++i) {
    const std::string word = words.GetWord(i);
    out += cp1252::toUtf8(word);
    out += '\t';
    out += std::to_string(standard.getScore(word));
    if (paths) {
      out += '\t';
      const std::vector<int> &tiles = wordPaths[static_cast<std::size_t>(i - 1)];
      // Tiles are separated by single spaces, so a path over tiles 0, 1 and 6 prints as "0 1 6".
      for (std::size_t k = 0; k < tiles.size(); ++k) {
        if (k > 0)
          out += ' ';
        out += std::to_string(tiles[k]);
      }
    }
    out += '\n';
  }
  out += std::to_string(words.GetWordCount()) + " words, " + std::to_string(words.score()) +
         " points\n";
  // The output is built in full before one write, then flushed so that a script reading the pipe
  // gets all of it before the exit code.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return 0;
}

} // namespace SolveCommand
