/*
 * Loads the Spanish, English and Italian text files from the resources into one table keyed by id
 * plus language offset, and keeps the chosen offset in a single program-wide variable.
 * SettleLanguage runs at start-up: it applies a stored code through SetLanguage, or else calls the
 * chooser. LoadLangString then reads every text through the current offset. The table is built on
 * the first lookup and is never reloaded.
 */
#include "locale/LangStrings.h"

#include <QFile>
#include <QHash>

#include "common/SettingsStore.h"

namespace LettrixLang {
namespace {

// Starts as kNone, so LanguageCode is empty and SettleLanguage asks until a language is set.
std::int32_t g_langOffset = kNone;

QHash<int, QString> loadTable() {
  QHash<int, QString> table;
  // Each file's ids are shifted by its block offset: a line "201<tab>text" in the English file is
  // stored at 1201.
  const std::pair<const char *, int> blocks[] = {{":/lettrix/strings/es.txt", kSpanish},
                                                 {":/lettrix/strings/en.txt", kEnglish},
                                                 {":/lettrix/strings/it.txt", kItalian}};
  for (const auto &[path, offset] : blocks) {
    QFile file(QString::fromLatin1(path));
    if (!file.open(QIODevice::ReadOnly))
      continue;
    const QString text = QString::fromUtf8(file.readAll());
    for (const QString &line : text.split(QLatin1Char('\n'))) {
      const qsizetype tab = line.indexOf(QLatin1Char('\t'));
      // Skips comment lines and lines with no tab after at least one character; a non-numeric id
      // is dropped below, and a later duplicate id overwrites the earlier one.
      if (tab <= 0 || line.startsWith(QLatin1Char('#')))
        continue;
      bool ok = false;
      const int id = line.left(tab).toInt(&ok);
      if (ok) {
        QString value = line.mid(tab + 1);
        // Drops the carriage return that files with CRLF line ends leave on each value.
        if (value.endsWith(QLatin1Char('\r')))
          value.chop(1);
        table.insert(id + offset, value);
      }
    }
  }
  return table;
}

const QHash<int, QString> &table() {
  // Built once, on first use; a file that cannot be opened only leaves its block empty, and its
  // texts come back empty.
  static const QHash<int, QString> strings = loadTable();
  return strings;
}

} // namespace

std::int32_t LangOffset() {
  return g_langOffset;
}
void SetLangOffset(std::int32_t offset) {
  g_langOffset = offset;
}

QString LanguageCode() {
  switch (g_langOffset) {
  case kSpanish: return QStringLiteral("es");
  case kEnglish: return QStringLiteral("en");
  case kItalian: return QStringLiteral("it");
  default: return {};
  }
}

std::int32_t OffsetOf(const QString &value) {
  if (value == QLatin1String("es") || value == QLatin1String("0"))
    return kSpanish;
  if (value == QLatin1String("en") || value == QLatin1String("1"))
    return kEnglish;
  if (value == QLatin1String("it") || value == QLatin1String("2"))
    return kItalian;
  return kNone;
}

bool SetLanguage(const QString &value, SettingsStore &store) {
  const std::int32_t offset = OffsetOf(value);
  const QString section = QString::fromLatin1(kSettingsSection);
  const QString name = QString::fromLatin1(kSettingsValue);
  if (offset == kNone) {
    store.setValue(section, name, value);
    store.sync();
    return false;
  }
  g_langOffset = offset;
  store.setValue(section, name, LanguageCode());
  store.sync();
  return true;
}

bool SettleLanguage(SettingsStore &store, const std::function<void()> &askUser) {
  const QString stored =
      store.value(QString::fromLatin1(kSettingsSection), QString::fromLatin1(kSettingsValue));
  // A hand-edited value that names no language would leave every text empty;
  // asking again is the sound way out.
  if (OffsetOf(stored) != kNone)
    SetLanguage(stored, store);
  if (g_langOffset == kNone && askUser)
    askUser();
  return g_langOffset != kNone;
}

QString LoadLangString(int id, const Replacements &pairs) {
  QString text = table().value(id + g_langOffset);
  for (const auto &[find, replacement] : pairs) {
    // An empty find string is skipped, since QString::replace would insert the replacement between
    // every character.
    if (!find.isEmpty())
      text.replace(find, replacement);
  }
  return text;
}

QString LineBreak() {
  return QStringLiteral("\n");
}

bool HasString(int id, std::int32_t offset) {
  return table().contains(id + offset);
}

} // namespace LettrixLang
