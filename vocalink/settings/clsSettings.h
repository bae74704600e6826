#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <string>

class SettingsStore;
struct CatalogueData;

// The lookup tool's user settings: the start-up dictionary, the default hot
// key and three more hot keys each bound to a dictionary, the result panes'
// colour and font, and the find options. Everything is read when the object
// is made and written only by SaveSettings (on a real exit and when the
// configuration dialog is accepted). Dictionary codes are checked against the
// catalogue's codes, so the catalogue must be built first.
class clsSettings final {
public:
  static constexpr const char *kDefaultDictionary = "000";
  static constexpr const char *kDefaultHotkey = "4,121";       // Alt+F10
  static constexpr std::uint32_t kDefaultBackColor = 0xE1FFF9; // 0x00BBGGRR, pale yellow
  static constexpr const char *kDefaultFontName = "Lucida Sans Unicode";
  static constexpr std::int32_t kDefaultFontSize = 8;

  // Loads every value from the store; both must outlive the object.
  clsSettings(SettingsStore &store, const CatalogueData &catalogue);

  // "modifier,keycode" texts; Hotkey takes 1..3. An index out of range reads
  // as empty and is not written.
  QString DefaultHotkey() const { return m_defaultHotkey; }
  void setDefaultHotkey(const QString &value) { m_defaultHotkey = value; }
  QString Hotkey(int index) const;
  void setHotkey(int index, const QString &value);

  // Three-digit dictionary codes: 0 the start-up dictionary, 1..3 those of
  // the hot keys.
  QString Dictionary(int index) const;
  void setDictionary(int index, const QString &value);

  std::uint32_t BackColor() const { return m_backColor; }
  void setBackColor(std::uint32_t value) { m_backColor = value; }
  QString FontName() const { return m_fontName; }
  void setFontName(const QString &value) { m_fontName = value; }
  std::int32_t FontSize() const { return m_fontSize; }
  void setFontSize(std::int32_t value) { m_fontSize = value; }
  bool UseRegexpFind() const { return m_useRegexpFind; }
  void setUseRegexpFind(bool value) { m_useRegexpFind = value; }
  bool CaseSensitiveFind() const { return m_caseSensitiveFind; }
  void setCaseSensitiveFind(bool value) { m_caseSensitiveFind = value; }

  // Whether a word that is no headword is looked up in its dictionary forms
  // ("went" as "go"); on unless turned off.
  bool UseWordForms() const { return m_useWordForms; }
  void setUseWordForms(bool value) { m_useWordForms = value; }
  // The same value read from a store alone, for the command line.
  static bool ReadUseWordForms(const SettingsStore &store);

  // Whether dict is one of the catalogue's dictionary codes.
  bool codeExists(std::int32_t dict) const;

  // Writes every value (the interface language is stored elsewhere); false
  // when the settings file could not be written.
  bool SaveSettings();

  // Language keys of the first and second digit of Dictionary(index) ("0"
  // when a digit names no language), and its third digit (0 when it cannot
  // be read).
  std::string GetFrom(int index) const;
  std::string GetTo(int index) const;
  std::int32_t GetDict(int index) const;

private:
  QString checkedCode(const QString &stored) const;
  int digitOf(int index, int position) const;

  SettingsStore &m_store;
  const CatalogueData &m_catalogue;
  QString m_defaultHotkey;
  std::array<QString, 3> m_hotkeys;
  std::array<QString, 4> m_dictionaries;
  std::uint32_t m_backColor = kDefaultBackColor;
  QString m_fontName = QString::fromLatin1(kDefaultFontName);
  std::int32_t m_fontSize = kDefaultFontSize;
  bool m_useRegexpFind = false;
  bool m_caseSensitiveFind = false;
  bool m_useWordForms = true;
};
