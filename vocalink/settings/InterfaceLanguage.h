#pragma once

#include <QList>
#include <QPair>
#include <QString>

class SettingsStore;

// Choosing and storing the interface language, and the texts in QString form
// for the windows. The code lives as "InterfaceLanguage" in the "General"
// section of the lookup tool's settings.

// Sets LangOffset and InterfaceLanguageCode from a code ("es", "en", "ca", any
// case; anything else means Spanish) or a chooser index (0, 1, 2), and stores
// the resulting code every time.
void SetLanguage(SettingsStore &store, const QString &choice);
void SetLanguage(SettingsStore &store, int index);

// The stored code as written, trimmed; empty when none was stored.
QString StoredInterfaceLanguage(const SettingsStore &store);

// LoadLangString for the windows.
QString LoadLangText(int id, const QList<QPair<QString, QString>> &pairs = {});
