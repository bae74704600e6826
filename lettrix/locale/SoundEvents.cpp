/*
 * Finds the event ids an installed freedesktop sound theme offers and plays them, or absolute
 * sound files, through libcanberra loaded at run time. SoundThemeFolders lists where themes live,
 * EnumerateSoundEvents reads the first theme index found there, and SoundPlayer plays only names
 * in that list or existing absolute files. CanberraOutput opens its context at the first sound and
 * stays silent for the rest of the run if that fails. DesktopSoundPlayer shares one player among
 * all hooks.
 */
#include "locale/SoundEvents.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QSettings>

#include <canberra.h>
#include <dlfcn.h>

#include <algorithm>
#include <map>
#include <optional>

#include "common/ProgramFolders.h"

namespace LettrixSound {
namespace {

// File kinds a freedesktop sound theme may hold.
const QStringList kSoundFilters = {QStringLiteral("*.oga"), QStringLiteral("*.ogg"),
                                   QStringLiteral("*.wav")};

// libcanberra, opened at the first sound rather than linked: the game starts without loading
// it and the libraries it brings (Vorbis, Ogg, libltdl, TDB). Opened once per run; without it
// the game is silent, as without a sound system.
struct CanberraLibrary {
  decltype(&ca_context_create) Create = nullptr;
  decltype(&ca_context_destroy) Destroy = nullptr;
  decltype(&ca_context_change_props) ChangeProps = nullptr;
  decltype(&ca_context_play) Play = nullptr;

  static const CanberraLibrary *Get() {
    // The lambda runs once, on the first call; a missing library or any missing symbol yields
    // nullopt, and every later call then returns null.
    static const std::optional<CanberraLibrary> library = []() -> std::optional<CanberraLibrary> {
      // RTLD_LOCAL keeps the library's symbols out of the global symbol namespace.
      void *handle = ::dlopen("libcanberra.so.0", RTLD_LAZY | RTLD_LOCAL);
      if (handle == nullptr)
        return std::nullopt;
      CanberraLibrary functions;
      functions.Create =
          reinterpret_cast<decltype(functions.Create)>(::dlsym(handle, "ca_context_create"));
      functions.Destroy =
          reinterpret_cast<decltype(functions.Destroy)>(::dlsym(handle, "ca_context_destroy"));
      functions.ChangeProps = reinterpret_cast<decltype(functions.ChangeProps)>(
          ::dlsym(handle, "ca_context_change_props"));
      functions.Play =
          reinterpret_cast<decltype(functions.Play)>(::dlsym(handle, "ca_context_play"));
      if (!functions.Create || !functions.Destroy || !functions.ChangeProps || !functions.Play)
        return std::nullopt;
      return functions;
    }();
    return library ? &*library : nullptr;
  }
};

class CanberraOutput final : public ISoundOutput {
public:
  CanberraOutput() = default;
  // m_context is non-null only after open succeeded, so m_library is always set when Destroy is
  // called.
  ~CanberraOutput() override {
    if (m_context != nullptr)
      m_library->Destroy(m_context);
  }
  CanberraOutput(const CanberraOutput &) = delete;
  CanberraOutput &operator=(const CanberraOutput &) = delete;

  void PlayEvent(const QString &eventId) override {
    if (!open())
      return;
    const QByteArray id = eventId.toUtf8();
    // The arguments are pairs of property name and value ending in nullptr; theme sounds ask for
    // volatile caching, while PlayFile asks for none.
    m_library->Play(m_context, 0, CA_PROP_EVENT_ID, id.constData(), CA_PROP_CANBERRA_CACHE_CONTROL,
                    "volatile", nullptr);
  }

  void PlayFile(const QString &filePath) override {
    if (!open())
      return;
    // encodeName gives the path in the file system's encoding rather than UTF-8.
    const QByteArray path = QFile::encodeName(filePath);
    m_library->Play(m_context, 0, CA_PROP_MEDIA_FILENAME, path.constData(),
                    CA_PROP_CANBERRA_CACHE_CONTROL, "never", nullptr);
  }

private:
  bool open() {
    if (m_context != nullptr)
      return true;
    // A failure is remembered, so a missing sound system is not retried at each sound.
    if (m_failed)
      return false;
    m_library = CanberraLibrary::Get();
    if (m_library == nullptr || m_library->Create(&m_context) != CA_SUCCESS) {
      // No sound system: the game stays silent for the rest of the run.
      m_context = nullptr;
      m_failed = true;
      return false;
    }
    m_library->ChangeProps(m_context, CA_PROP_APPLICATION_NAME, "Lettrix",
                           CA_PROP_APPLICATION_ID, "lettrix", nullptr);
    return true;
  }

  const CanberraLibrary *m_library = nullptr;
  ca_context *m_context = nullptr;
  bool m_failed = false;
};

} // namespace

QStringList SoundThemeFolders() {
  // The personal folder comes first, so a theme the user installed wins over a system one.
  QStringList folders{ProgramFolders::dataHome() + QStringLiteral("/sounds")};
  QString dirs = qEnvironmentVariable("XDG_DATA_DIRS");
  // The base-directory rules' default when the variable is unset or empty.
  if (dirs.isEmpty())
    dirs = QStringLiteral("/usr/local/share:/usr/share");
  for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
    // Relative entries are invalid under the base-directory rules.
    if (QDir::isAbsolutePath(dir))
      folders << dir + QStringLiteral("/sounds");
  }
  return folders;
}

QString DescribeEventId(const QString &id) {
  QString text = id;
  text.replace(QLatin1Char('-'), QLatin1Char(' '));
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  // Collapses runs of spaces and trims: "dialog_warning--x" becomes "Dialog warning x" after the
  // first letter is raised.
  text = text.simplified();
  if (!text.isEmpty())
    text[0] = text[0].toUpper();
  return text;
}

std::vector<clsEventEntry> EnumerateSoundEvents(const QStringList &themeFolders,
                                                const QString &theme) {
  // The first folder that holds an index.theme decides, even when its directories give no sounds;
  // later folders are not looked at.
  for (const QString &folder : themeFolders) {
    const QDir themeDir(folder + QLatin1Char('/') + theme);
    const QString index = themeDir.filePath(QStringLiteral("index.theme"));
    if (!QFileInfo(index).isFile())
      continue;
    QSettings settings(index, QSettings::IniFormat);
    QStringList directories =
        settings.value(QStringLiteral("Sound Theme/Directories")).toStringList();
    // A Directories value read as one string is split on commas here.
    if (directories.size() == 1)
      directories = directories.front().split(QLatin1Char(','), Qt::SkipEmptyParts);
    std::map<QString, clsEventEntry> byId;
    for (QString directory : directories) {
      directory = directory.trimmed();
      // A theme's directories stay inside the theme.
      if (directory.isEmpty() || directory.contains(QLatin1String("..")) ||
          QDir::isAbsolutePath(directory))
        continue;
      const QStringList files =
          QDir(themeDir.filePath(directory)).entryList(kSoundFilters, QDir::Files, QDir::Name);
      for (const QString &file : files) {
        // completeBaseName drops only the last suffix: "bell.oga" and "bell.ogg" both give "bell",
        // and the first one met wins (directories in index order, files in name order).
        const QString id = QFileInfo(file).completeBaseName();
        if (id.trimmed().isEmpty() || byId.count(id) != 0)
          continue;
        byId.emplace(id, clsEventEntry{id, DescribeEventId(id)});
      }
    }
    std::vector<clsEventEntry> events;
    events.reserve(byId.size());
    // std::map hands the entries back sorted by id.
    for (auto &[id, entry] : byId)
      events.push_back(std::move(entry));
    return events;
  }
  return {};
}

std::vector<clsEventEntry> EnumerateSoundEvents() {
  return EnumerateSoundEvents(SoundThemeFolders());
}

std::unique_ptr<ISoundOutput> MakeCanberraOutput() {
  return std::make_unique<CanberraOutput>();
}

SoundPlayer::SoundPlayer(std::vector<clsEventEntry> events, std::unique_ptr<ISoundOutput> output)
    : m_events(std::move(events)), m_output(std::move(output)) {}

SoundPlayer::~SoundPlayer() = default;

bool SoundPlayer::Play(const QString &name) {
  if (name.isEmpty() || !m_output)
    return false;
  // libcanberra would try shorter ids for an unknown one; only known ids go
  // through, so a name the theme lacks stays silent.
  const bool known = std::any_of(m_events.begin(), m_events.end(),
                                 [&](const clsEventEntry &e) { return e.EventLabel == name; });
  if (known) {
    m_output->PlayEvent(name);
    return true;
  }
  // A file plays only through an absolute path, and only if it exists at the moment of playing.
  if (QDir::isAbsolutePath(name) && QFileInfo(name).isFile()) {
    m_output->PlayFile(name);
    return true;
  }
  return false;
}

std::function<void(const QString &)> DesktopSoundPlayer() {
  // Created on the first call and kept for the run; each returned hook holds its own reference to
  // the same player.
  static std::shared_ptr<SoundPlayer> player;
  if (!player)
    player = std::make_shared<SoundPlayer>(EnumerateSoundEvents(), MakeCanberraOutput());
  return [p = player](const QString &name) { p->Play(name); };
}

} // namespace LettrixSound
