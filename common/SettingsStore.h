#pragma once

#include <QString>

#include <memory>

class QSettings;

// Per-user settings of one application, kept as an INI file
// $XDG_CONFIG_HOME/<Application>/<Application>.conf. Values are texts grouped
// by section, as the programs have always stored them ("True"/"False",
// decimal numbers).
//
// Two QSettings habits are hidden here: keys of a section named "General"
// live at the top level of the file (QSettings would write a group of that
// name as [%General]), and a stored value holding a comma, such as the hot
// key "2,81", is read back as one text rather than a list.
class SettingsStore final {
public:
  // The store of the named application in the user's config folder.
  explicit SettingsStore(const QString &application);
  // A store kept in an explicit file (tests, tools).
  static SettingsStore atPath(const QString &filePath);
  ~SettingsStore();
  SettingsStore(SettingsStore &&) noexcept;
  SettingsStore &operator=(SettingsStore &&) noexcept;

  // The file an application's settings live in, honouring XDG_CONFIG_HOME.
  static QString defaultPath(const QString &application);

  QString filePath() const;
  QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
  bool contains(const QString &section, const QString &key) const;
  void setValue(const QString &section, const QString &key, const QString &value);
  void remove(const QString &section, const QString &key);
  // Writes pending changes; false when the file could not be written.
  bool sync();

private:
  struct PathTag {};
  SettingsStore(PathTag, const QString &filePath);
  QString fullKey(const QString &section, const QString &key) const;

  std::unique_ptr<QSettings> m_settings;
};
