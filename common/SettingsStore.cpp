/*
 * Wraps one INI-format QSettings per store and maps section/key pairs onto its keys. Every
 * accessor goes through fullKey, so callers address the General section like any other. sync
 * writes the changes and reports failure.
 */
#include "common/SettingsStore.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStringList>
#include <QVariant>

#include "common/ProgramFolders.h"

// Both ways of making a store go through the tagged constructor, and the tag keeps it apart from
// the public constructor that takes an application name.
SettingsStore::SettingsStore(const QString &application)
    : SettingsStore(PathTag{}, defaultPath(application)) {}

SettingsStore::SettingsStore(PathTag, const QString &filePath)
    : m_settings(std::make_unique<QSettings>(filePath, QSettings::IniFormat)) {}

SettingsStore SettingsStore::atPath(const QString &filePath) {
  return SettingsStore(PathTag{}, filePath);
}

// These are defined here, where QSettings is a complete type, as the unique_ptr's deleter needs.
SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore &&) noexcept = default;
SettingsStore &SettingsStore::operator=(SettingsStore &&) noexcept = default;

QString SettingsStore::defaultPath(const QString &application) {
  // For application "lettrix", this gives <configHome>/lettrix/lettrix.conf.
  return ProgramFolders::configHome() + QLatin1Char('/') + application + QLatin1Char('/') +
         application + QStringLiteral(".conf");
}

QString SettingsStore::filePath() const {
  return m_settings->fileName();
}

QString SettingsStore::fullKey(const QString &section, const QString &key) const {
  // The comparison ignores case, so a section named "general" also maps to a top-level key.
  if (section.isEmpty() || section.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
    return key;
  return section + QLatin1Char('/') + key;
}

QString SettingsStore::value(const QString &section, const QString &key,
                             const QString &fallback) const {
  const QVariant v = m_settings->value(fullKey(section, key));
  // A key that is missing from the file yields the fallback.
  if (!v.isValid())
    return fallback;
  // An unquoted "2,81" in the file comes back as a list of two.
  if (v.metaType().id() == QMetaType::QStringList)
    return v.toStringList().join(QLatin1Char(','));
  return v.toString();
}

bool SettingsStore::contains(const QString &section, const QString &key) const {
  return m_settings->contains(fullKey(section, key));
}

void SettingsStore::setValue(const QString &section, const QString &key, const QString &value) {
  m_settings->setValue(fullKey(section, key), value);
}

void SettingsStore::remove(const QString &section, const QString &key) {
  m_settings->remove(fullKey(section, key));
}

bool SettingsStore::sync() {
  // The folder is made first, so a save into a config home that does not exist yet has somewhere
  // to go; status then tells whether the write worked.
  QDir().mkpath(QFileInfo(m_settings->fileName()).absolutePath());
  m_settings->sync();
  return m_settings->status() == QSettings::NoError;
}
