#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class SettingsStore;

// The game's interface language and its string table. Every text has an id
// in the Spanish block; the English and Italian texts sit 1000 and 2000
// further on, and the chosen language is that offset, program-wide.
namespace LettrixLang {

constexpr std::int32_t kSpanish = 0;
constexpr std::int32_t kEnglish = 1000;
constexpr std::int32_t kItalian = 2000;
constexpr std::int32_t kNone = -1;

// The settings value that holds the language code.
inline constexpr const char *kSettingsSection = "Options";
inline constexpr const char *kSettingsValue = "Language";

std::int32_t LangOffset();
void SetLangOffset(std::int32_t offset);

// "es", "en", "it" for the offsets; empty while no language is chosen.
QString LanguageCode();
// The offset of a code or list position ("es"/"0", "en"/"1", "it"/"2"); kNone
// for anything else.
std::int32_t OffsetOf(const QString &value);

// Sets the offset from a code or a list position and stores the code as the
// "Language" value. Any other value is stored as given and leaves the offset
// as it was. Returns whether the value named a language.
bool SetLanguage(const QString &value, SettingsStore &store);

// Start-up: the stored language, or, when none is stored or the stored value
// names no language, whatever askUser (the first-run chooser) settles.
// Returns false when still no language is chosen; the program then ends.
bool SettleLanguage(SettingsStore &store, const std::function<void()> &askUser);

// Text id + LangOffset with each (find, replacement) pair applied in order,
// in a single pass each: ("|1", name) or ("/n", LineBreak()).
using Replacements = std::vector<std::pair<QString, QString>>;
QString LoadLangString(int id, const Replacements &pairs = {});
// A line break as the windows show it.
QString LineBreak();

// Whether the table holds the id in the block of the given offset (tests).
bool HasString(int id, std::int32_t offset);

} // namespace LettrixLang
