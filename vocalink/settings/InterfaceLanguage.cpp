/*
 * Links the language choice to the settings store. Both SetLanguage overloads resolve the choice
 * and apply it: they set the globals LangOffset and InterfaceLanguageCode and then write the code
 * under General/InterfaceLanguage. LoadLangText converts its QString pairs to Windows-1252 bytes,
 * loads the text and converts the result back.
 */
#include "settings/InterfaceLanguage.h"

#include "common/Cp1252Qt.h"
#include "common/SettingsStore.h"
#include "settings/LangStrings.h"

namespace {

const QString kGeneral = QStringLiteral("General");
const QString kInterfaceLanguage = QStringLiteral("InterfaceLanguage");

void apply(SettingsStore &store, const InterfaceLanguage &language) {
  LangOffset = language.offset;
  InterfaceLanguageCode = language.code;
  // Written only when it changes: every start sets the language it read.
  const QString code = QString::fromStdString(language.code);
  if (store.value(kGeneral, kInterfaceLanguage) == code)
    return;
  store.setValue(kGeneral, kInterfaceLanguage, code);
  store.sync();
}

} // namespace

void SetLanguage(SettingsStore &store, const QString &choice) {
  // The choice is trimmed here and lowercased by the resolver, so " EN " selects English.
  apply(store, ResolveInterfaceLanguage(cp1252::fromQString(choice.trimmed())));
}

void SetLanguage(SettingsStore &store, int index) {
  apply(store, ResolveInterfaceLanguage(index));
}

QString StoredInterfaceLanguage(const SettingsStore &store) {
  return store.value(kGeneral, kInterfaceLanguage).trimmed();
}

QString LoadLangText(int id, const QList<QPair<QString, QString>> &pairs) {
  LangPairs bytePairs;
  bytePairs.reserve(static_cast<std::size_t>(pairs.size()));
  // The pairs keep their order, because LoadLangString applies them one after another.
  for (const auto &[find, replacement] : pairs)
    bytePairs.emplace_back(cp1252::fromQString(find), cp1252::fromQString(replacement));
  return cp1252::toQString(LoadLangString(id, bytePairs));
}
