#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

// One sound event the desktop knows: the id that is stored and played, and
// the readable name the options dialog shows.
struct clsEventEntry {
  QString EventLabel;
  QString EventDescription;
};

// The game's event sounds come from the desktop's sound theme (the
// freedesktop sound naming scheme), played through libcanberra. The game
// registers nothing: it offers the ids the installed theme has, and plays a
// name only when the theme has it or it names an existing sound file, so an
// unknown or empty name is silence, never a default beep.
namespace LettrixSound {

// Folders sound themes are installed in, most personal first:
// $XDG_DATA_HOME/sounds, then each of $XDG_DATA_DIRS/sounds.
QStringList SoundThemeFolders();

// The event ids of a theme: every sound file of the directories its
// index.theme lists, the first folder holding the theme winning, sorted by id,
// each with a description made from the id. Empty when the theme is not
// installed.
std::vector<clsEventEntry>
EnumerateSoundEvents(const QStringList &themeFolders,
                     const QString &theme = QStringLiteral("freedesktop"));
// The installed freedesktop theme.
std::vector<clsEventEntry> EnumerateSoundEvents();

// "network-connectivity-established" -> "Network connectivity established".
QString DescribeEventId(const QString &id);

// What makes the sound; asynchronous, the caller never waits.
class ISoundOutput {
public:
  virtual ~ISoundOutput() = default;
  virtual void PlayEvent(const QString &eventId) = 0;
  virtual void PlayFile(const QString &filePath) = 0;
};

// libcanberra with the application's name; the context opens at the first
// sound, so a program that plays nothing never touches the sound server.
std::unique_ptr<ISoundOutput> MakeCanberraOutput();

class SoundPlayer final {
public:
  SoundPlayer(std::vector<clsEventEntry> events, std::unique_ptr<ISoundOutput> output);
  ~SoundPlayer();
  SoundPlayer(const SoundPlayer &) = delete;
  SoundPlayer &operator=(const SoundPlayer &) = delete;

  // Plays the theme event of that id, else the sound file at that absolute
  // path; anything else plays nothing. True when a sound was asked for.
  bool Play(const QString &name);
  const std::vector<clsEventEntry> &Events() const { return m_events; }

private:
  std::vector<clsEventEntry> m_events;
  std::unique_ptr<ISoundOutput> m_output;
};

// The desktop's player as the options' sound hook: the installed theme's
// events through libcanberra, one shared context for the whole run.
std::function<void(const QString &)> DesktopSoundPlayer();

} // namespace LettrixSound
