/*
 * Looks up network-window texts by id, preferring the chosen language and falling back to built-in
 * English.
 */
#include "net/NetStrings.h"

#include "locale/LangStrings.h"

namespace NetStrings {

namespace {

QString EnglishText(int id) {
  switch (id) {
  // Ids not listed here give an empty text, which NetText then returns as it is.
  case 79: return QStringLiteral("OK");
  case 80: return QStringLiteral("Cancel");
  case 101: return QStringLiteral("Score");
  case 102: return QStringLiteral("Player");
  case 103: return QStringLiteral("Tot Sc");
  case 104: return QStringLiteral("Words");
  case 105: return QStringLiteral("Tot Wd");
  case 106: return QStringLiteral("Sc/Wd");
  case 107: return QStringLiteral("TSc/Wd");
  case 127: return QStringLiteral("Waiting for players...");
  case 128: return QStringLiteral("Currently selected port is closed. Choose another port");
  case 132: return QStringLiteral("Connecting...");
  case 133: return QStringLiteral("Connection Established");
  case 134: return QStringLiteral("Connection Failed");
  case 150: return QStringLiteral("--- Player |1 disconnected ---");
  case 151: return QStringLiteral("Send");
  case 300: return QStringLiteral("Enter IP Address");
  case 301: return QStringLiteral("Paste");
  case 302: return QStringLiteral("Enter Host name or IP Address");
  default: return {};
  }
}

} // namespace

QString NetText(int id, const QString &name) {
  QString text;
  // The language table is asked only while a language is chosen; an empty answer from it, as for
  // an id it lacks, falls back to English.
  if (LettrixLang::LangOffset() != LettrixLang::kNone)
    text = LettrixLang::LoadLangString(id, {{QStringLiteral("|1"), name}});
  if (text.isEmpty()) {
    text = EnglishText(id);
    // Example: id 150 with name "Ann" gives "--- Player Ann disconnected ---".
    text.replace(QLatin1String("|1"), name);
  }
  return text;
}

} // namespace NetStrings
