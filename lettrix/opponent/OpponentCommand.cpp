/*
 * Runs the command-line opponent. It parses the arguments, then checks the board, the level and
 * the dictionary in that order, and finally solves the board, plans the computer's words and
 * prints them. Every failure returns through SolveCommand::Fail with a message from text() or from
 * SolveCommand's shared texts, in the language of the given code. The whole result is built in one
 * string and written to standard output in a single call.
 */
#include "opponent/OpponentCommand.h"

#include <QFile>

#include <cstdio>
#include <string>

#include "board/clsBoard.h"
#include "common/Cp1252.h"
#include "dictionary/clsDictionary.h"
#include "opponent/ComputerOpponent.h"
#include "opponent/WordTiers.h"
#include "scoring/Scoring.h"
#include "tracing/SolveCommand.h"

namespace OpponentCommand {
namespace {

enum class Message { Usage, BadLevel, BadNumber };

// "es" gives Spanish and "it" gives Italian; any other code gives English. Callers fill %1 and %2
// with arg().
QString text(Message m, const QString &language) {
  const bool es = language == QLatin1String("es");
  const bool it = language == QLatin1String("it");
  switch (m) {
  case Message::Usage:
    return es   ? QStringLiteral("uso: lettrix --opponent TABLERO --level "
                                   "beginner|intermediate|expert [--minutes N] [--seed K] "
                                   "[--dict NOMBRE|RUTA]")
           : it ? QStringLiteral("uso: lettrix --opponent GRIGLIA --level "
                                 "beginner|intermediate|expert [--minutes N] [--seed K] "
                                 "[--dict NOME|PERCORSO]")
                : QStringLiteral("usage: lettrix --opponent BOARD --level "
                                 "beginner|intermediate|expert [--minutes N] [--seed K] "
                                 "[--dict NAME|PATH]");
  case Message::BadLevel:
    return es   ? QStringLiteral("el nivel '%1' no es beginner, intermediate ni expert")
           : it ? QStringLiteral("il livello '%1' non è beginner, intermediate o expert")
                : QStringLiteral("the level '%1' is not beginner, intermediate or expert");
  case Message::BadNumber:
    return es   ? QStringLiteral("valor no válido para %1: '%2'")
           : it ? QStringLiteral("valore non valido per %1: '%2'")
                : QStringLiteral("invalid value for %1: '%2'");
  }
  return {};
}

// The game lasts one to five minutes; scripts may ask for up to an hour.
constexpr int kMaxMinutes = 60;

} // namespace

int Run(const QStringList &arguments, const QString &language) {
  QString board;
  QString dictionary = QStringLiteral("English");
  std::optional<QString> level;
  int minutes = 3;
  std::uint64_t seed = 1;
  bool haveBoard = false;
  // The loop starts at 1 to skip "--opponent". An option given as the last argument has no value,
  // so it falls to the final branch: "--level" at the end is not taken as the board because it
  // starts with "--", and the usage text is returned.
  for (qsizetype i = 1; i < arguments.size(); ++i) {
    const QString &a = arguments[i];
    const bool hasValue = i + 1 < arguments.size();
    if (a == QLatin1String("--dict") && hasValue) {
      dictionary = arguments[++i];
    } else if (a == QLatin1String("--level") && hasValue) {
      level = arguments[++i];
    } else if (a == QLatin1String("--minutes") && hasValue) {
      bool ok = false;
      // The index now points at the value, so the message shows the option and its raw text:
      // "--minutes 0", "--minutes 61" and "--minutes abc" all fail here.
      minutes = arguments[++i].toInt(&ok);
      if (!ok || minutes < 1 || minutes > kMaxMinutes)
        return SolveCommand::Fail(text(Message::BadNumber, language).arg(a, arguments[i]));
    } else if (a == QLatin1String("--seed") && hasValue) {
      bool ok = false;
      // Any whole number from 0 to 2^64-1 is a valid seed.
      seed = arguments[++i].toULongLong(&ok);
      if (!ok)
        return SolveCommand::Fail(text(Message::BadNumber, language).arg(a, arguments[i]));
    } else if (!haveBoard && !a.startsWith(QLatin1String("--"))) {
      board = a;
      haveBoard = true;
    } else {
      return SolveCommand::Fail(text(Message::Usage, language));
    }
  }
  // Here the level is only checked for presence; its spelling is checked after the board, so a bad
  // board is reported first.
  if (!haveBoard || !level)
    return SolveCommand::Fail(text(Message::Usage, language));
  const std::string letters = SolveCommand::BoardLetters(board);
  if (letters.empty())
    return SolveCommand::Fail(
        SolveCommand::SharedText(SolveCommand::SharedMessage::BadBoard, language).arg(board));
  const auto strength = ComputerOpponent::LevelFromName(level->toStdString());
  if (!strength)
    return SolveCommand::Fail(text(Message::BadLevel, language).arg(*level));

  const QString path = SolveCommand::DictionaryPath(dictionary);
  clsDictionary dict;
  const std::string file = QFile::encodeName(path).toStdString();
  // An empty path means the name could not be resolved; any nonzero result of LoadDictionary
  // counts as failure.
  if (path.isEmpty() || dict.LoadDictionary(file) != 0)
    return SolveCommand::Fail(
        SolveCommand::SharedText(SolveCommand::SharedMessage::NoDictionary, language)
            .arg(dictionary));
  if (const QString problem = SolveCommand::DictionaryProblem(path, dictionary, language);
      !problem.isEmpty())
    return SolveCommand::Fail(problem);
  if (!dict.HasWords())
    return SolveCommand::Fail(
        SolveCommand::SharedText(SolveCommand::SharedMessage::EmptyDictionary, language)
            .arg(dictionary));

  clsBoard tiles;
  tiles.CreateBoard(letters);
  // No tier file beside the dictionary gives empty tiers, and the plan then weighs words by length
  // alone.
  const WordTiers tiers = ComputerOpponent::LoadTiersBeside(file);
  const auto plan =
      ComputerOpponent::PlanForBoard(tiles, dict, &tiers, {*strength, minutes * 60, seed});

  std::string out;
  std::int64_t points = 0;
  for (const ComputerOpponent::FoundWord &found : plan) {
    out += std::to_string(found.second);
    out += '\t';
    // Words are held in code page 1252 and are printed as UTF-8.
    out += cp1252::toUtf8(found.word);
    out += '\n';
    // The total uses the standard score, the same one Plan used when it chose the words.
    points += Scoring::getScore(found.word, 0);
  }
  out += std::to_string(plan.size()) + " words, " + std::to_string(points) + " points\n";
  std::fwrite(out.data(), 1, out.size(), stdout);
  // Flushing pushes the text out before the caller ends the process.
  std::fflush(stdout);
  return 0;
}

} // namespace OpponentCommand
