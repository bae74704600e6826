/*
 * Runs the --forms command line. It parses the arguments, rejects a key with no Hunspell names,
 * and builds a WordForms from the ini's DictdPath folders followed by the system ones. It then
 * prints either the candidates or the suggestions in UTF-8, one per line. Any argument other than
 * the three options ends with exit code 3.
 */
#include "forms/FormsCommand.h"

#include <cstdio>
#include <string>
#include <vector>

#include "forms/HunspellDictionary.h"
#include "forms/WordForms.h"
#include "http/ProxyConfig.h"

namespace FormsCommand {

namespace {

constexpr int kUsageError = 3;

int usageError(const QString &problem) {
  std::fprintf(stderr, "vocalink: %s (usage: vocalink --forms WORD --lang KEY [--suggest])\n",
               problem.toLocal8Bit().constData());
  return kUsageError;
}

// The DictdPath value of vocalink.ini: folders separated by ":".
std::vector<std::string> iniFolders() {
  const QString value =
      ProxyConfig::ReadIniValue(QStringLiteral("DictdPath"), ProxyConfig::defaultIniFiles());
  std::vector<std::string> folders;
  // Empty pieces from "::" or a trailing ":" are skipped, and so are blank ones after trimming;
  // "/a: :/b" gives /a and /b.
  for (const QString &folder : value.split(QLatin1Char(':'), Qt::SkipEmptyParts))
    if (!folder.trimmed().isEmpty())
      folders.push_back(folder.trimmed().toStdString());
  return folders;
}

} // namespace

int run(const QStringList &arguments, const QString &) {
  QString word, key;
  bool suggest = false;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString &argument = arguments.at(i);
    // A flag given as the last argument has no value to take, so it falls through to the "needs a
    // value" branch.
    const bool hasValue = i + 1 < arguments.size();
    // isNull tells "not given yet" apart from "given empty", so "--forms '' --forms x" still
    // counts as a repeat.
    if ((argument == QLatin1String("--forms") && !word.isNull()) ||
        (argument == QLatin1String("--lang") && !key.isNull()) ||
        (argument == QLatin1String("--suggest") && suggest))
      return usageError(QStringLiteral("%1 is given more than once").arg(argument));
    if (argument == QLatin1String("--forms") && hasValue)
      word = arguments.at(++i);
    else if (argument == QLatin1String("--lang") && hasValue)
      key = arguments.at(++i);
    else if (argument == QLatin1String("--suggest"))
      suggest = true;
    else if (argument == QLatin1String("--forms") || argument == QLatin1String("--lang"))
      return usageError(QStringLiteral("%1 needs a value").arg(argument));
    else
      return usageError(QStringLiteral("unexpected '%1'").arg(argument));
  }
  if (word.trimmed().isEmpty() || key.isEmpty())
    return usageError(QStringLiteral("a word and --lang are needed"));
  // Keys with no dictionary names are rejected before anything loads. A known key whose dictionary
  // is not installed still prints the word alone.
  if (HunspellLocator::dictionaryNames(key.toStdString()).empty())
    return usageError(QStringLiteral("no language '%1'").arg(key));

  WordForms forms(WordFormsFolders::standard(iniFolders()));
  // UTF-8 from end to end: the word may hold letters Windows-1252 lacks.
  const std::string utf8Word = word.toStdString();
  const std::string language = key.toStdString();
  std::string out;
  // Both paths trim the word and return an empty list for a blank one, so a blank word prints
  // nothing yet still exits 0.
  for (const std::string &line : suggest ? forms.suggestionsUtf8(utf8Word, language)
                                         : forms.candidatesUtf8(utf8Word, language))
    out += line + '\n';
  // The output is written as raw bytes, so the UTF-8 text reaches stdout unchanged.
  std::fwrite(out.data(), 1, out.size(), stdout);
  std::fflush(stdout);
  return 0;
}

} // namespace FormsCommand
