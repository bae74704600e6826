/*
 * Reads and writes the user settings in a SettingsStore by section and key. The constructor reads
 * each value once and falls back to the class defaults when a stored value is missing or unusable;
 * SaveSettings writes all values back and syncs. Dictionary codes are checked against the
 * catalogue at load time. GetFrom, GetTo and GetDict split a three-digit code into its digits, and
 * the first two are mapped through the catalogue's language keys. The store and the catalogue are
 * held by reference.
 */
#include "settings/clsSettings.h"

#include "catalogue/Catalogue.h"
#include "common/SettingsStore.h"

namespace {

const QString kDictionaries = QStringLiteral("Dictionaries");
const QString kHotkeys = QStringLiteral("Hotkeys");
const QString kColors = QStringLiteral("Colors");
const QString kFonts = QStringLiteral("Fonts");
const QString kFind = QStringLiteral("Find");
const QString kLookup = QStringLiteral("Lookup");

// Booleans are written as "True" or "False"; readBool also accepts "-1", "1" and "0".
QString boolText(bool value) {
  return value ? QStringLiteral("True") : QStringLiteral("False");
}

bool readBool(const SettingsStore &store, const QString &section, const QString &key,
              bool fallback) {
  // Example: "true " is trimmed and compared without case, so it gives true; "yes" matches nothing
  // and gives the fallback.
  const QString text = store.value(section, key).trimmed();
  if (text.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 ||
      text == QLatin1String("-1") || text == QLatin1String("1"))
    return true;
  if (text.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || text == QLatin1String("0"))
    return false;
  return fallback;
}

} // namespace

clsSettings::clsSettings(SettingsStore &store, const CatalogueData &catalogue)
    : m_store(store), m_catalogue(catalogue) {
  // Slot 0 holds the start-up dictionary, and slots 1..3 hold the hot-key dictionaries.
  m_dictionaries[0] = checkedCode(store.value(kDictionaries, QStringLiteral("Startup")));

  m_defaultHotkey = store.value(kHotkeys, QStringLiteral("Default"));
  // Only the default hot key falls back; Hotkey1..3 stay empty when nothing is stored.
  if (m_defaultHotkey.isEmpty())
    m_defaultHotkey = QString::fromLatin1(kDefaultHotkey);

  for (int i = 1; i <= 3; ++i) {
    m_hotkeys[i - 1] = store.value(kHotkeys, QStringLiteral("Hotkey%1").arg(i));
    m_dictionaries[i] =
        checkedCode(store.value(kDictionaries, QStringLiteral("Dictionary%1").arg(i)));
  }

  bool ok = false;
  // The colour must parse as a number that fits an unsigned 32-bit value. A negative or
  // non-numeric text keeps kDefaultBackColor.
  const qlonglong color =
      store.value(kColors, QStringLiteral("BackColor")).trimmed().toLongLong(&ok);
  // Example: "14811129" is 0xE1FFF9, the default colour.
  if (ok && color >= 0 && color <= 0xFFFFFFFFLL)
    m_backColor = static_cast<std::uint32_t>(color);

  const QString fontName = store.value(kFonts, QStringLiteral("FontName"));
  if (!fontName.isEmpty())
    m_fontName = fontName;
  const int fontSize = store.value(kFonts, QStringLiteral("FontSize")).trimmed().toInt(&ok);
  // A size of zero or below, or one that cannot be read, keeps the default of 8.
  if (ok && fontSize > 0)
    m_fontSize = fontSize;

  m_useRegexpFind = readBool(store, kFind, QStringLiteral("RegExp"), false);
  m_caseSensitiveFind = readBool(store, kFind, QStringLiteral("CaseSensitive"), false);
  // Uses the same reader as the command line, so both share the key and the default of true.
  m_useWordForms = ReadUseWordForms(store);
}

bool clsSettings::ReadUseWordForms(const SettingsStore &store) {
  return readBool(store, kLookup, QStringLiteral("WordForms"), true);
}

// A stored code that is empty, not a number or names no dictionary (the
// catalogue may have changed since it was saved) starts over at the first
// dictionary; a good one is kept as exactly three digits.
QString clsSettings::checkedCode(const QString &stored) const {
  bool ok = false;
  // The text is trimmed before conversion, so " 12" reads as 12. An unknown or unreadable code
  // becomes kDefaultDictionary.
  const int code = stored.trimmed().toInt(&ok);
  if (!ok || !codeExists(code))
    return QString::fromLatin1(kDefaultDictionary);
  return QString::fromStdString(FormatDictionaryCode(code));
}

QString clsSettings::Hotkey(int index) const {
  // Hot-key indexes 1..3 map to array slots 0..2.
  if (index < 1 || index > 3)
    return {};
  return m_hotkeys[static_cast<std::size_t>(index - 1)];
}

void clsSettings::setHotkey(int index, const QString &value) {
  if (index >= 1 && index <= 3)
    m_hotkeys[static_cast<std::size_t>(index - 1)] = value;
}

QString clsSettings::Dictionary(int index) const {
  // Dictionary indexes 0..3 map to the array slots directly.
  if (index < 0 || index > 3)
    return {};
  return m_dictionaries[static_cast<std::size_t>(index)];
}

void clsSettings::setDictionary(int index, const QString &value) {
  // The value is stored without a catalogue check, and SaveSettings writes it exactly as given.
  if (index >= 0 && index <= 3)
    m_dictionaries[static_cast<std::size_t>(index)] = value;
}

bool clsSettings::codeExists(std::int32_t dict) const {
  return m_catalogue.codeExists(dict);
}

bool clsSettings::SaveSettings() {
  m_store.setValue(kDictionaries, QStringLiteral("Startup"), m_dictionaries[0]);
  m_store.setValue(kHotkeys, QStringLiteral("Default"), m_defaultHotkey);
  for (int i = 1; i <= 3; ++i) {
    m_store.setValue(kHotkeys, QStringLiteral("Hotkey%1").arg(i), m_hotkeys[i - 1]);
    m_store.setValue(kDictionaries, QStringLiteral("Dictionary%1").arg(i), m_dictionaries[i]);
  }
  // The colour is written in decimal, which is the form the constructor parses with toLongLong.
  m_store.setValue(kColors, QStringLiteral("BackColor"), QString::number(m_backColor));
  m_store.setValue(kFonts, QStringLiteral("FontName"), m_fontName);
  m_store.setValue(kFonts, QStringLiteral("FontSize"), QString::number(m_fontSize));
  m_store.setValue(kFind, QStringLiteral("RegExp"), boolText(m_useRegexpFind));
  m_store.setValue(kFind, QStringLiteral("CaseSensitive"), boolText(m_caseSensitiveFind));
  m_store.setValue(kLookup, QStringLiteral("WordForms"), boolText(m_useWordForms));
  // Every key is set in memory first; only sync reports whether the file was written.
  return m_store.sync();
}

// The digit at position 0..2 of Dictionary(index), or -1.
int clsSettings::digitOf(int index, int position) const {
  const QString code = Dictionary(index);
  // A position past the end of the code, including in the empty code of an index out of range,
  // gives -1.
  if (position >= code.size())
    return -1;
  const char16_t c = code.at(position).unicode();
  // Example: code "123" at position 1 gives '2', so the result is 2.
  return c >= u'0' && c <= u'9' ? c - u'0' : -1;
}

std::string clsSettings::GetFrom(int index) const {
  // An unreadable digit passes -1 to LanguageKeyAt.
  return m_catalogue.LanguageKeyAt(digitOf(index, 0));
}

std::string clsSettings::GetTo(int index) const {
  return m_catalogue.LanguageKeyAt(digitOf(index, 1));
}

std::int32_t clsSettings::GetDict(int index) const {
  const int digit = digitOf(index, 2);
  // -1 becomes 0, so an unreadable third digit selects dictionary 0.
  return digit < 0 ? 0 : digit;
}
