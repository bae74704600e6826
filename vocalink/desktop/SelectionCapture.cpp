/*
 * Reads the text the user has selected, for a hot-key lookup. On X11 it asks the owner of PRIMARY
 * to convert the selection into a property on a hidden window of its own, then waits in a nested
 * event loop for the notification. On Wayland it runs wl-paste. ReadSelection walks the sources in
 * SelectionSources::ReadingOrder and stops at the first one that answers; a Clipboard source uses
 * the reader the caller passes in. The hidden window and the interned atoms are created once and
 * reused for the rest of the process.
 */
#include "desktop/SelectionCapture.h"

#include <QEventLoop>
#include <QProcess>
#include <QStandardPaths>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include "desktop/clsHotkey.h"
#include "settings/InterfaceLanguage.h"

namespace {

// Selections longer than this are cut; a hot key looks up a word or a phrase.
constexpr std::uint32_t kMaxLongs = 64 * 1024 / 4;

// Zero until requestor creates the window; after that the same window is used for every
// conversion.
std::uint32_t g_window = 0;

struct Atoms {
  std::uint32_t Utf8 = 0;
  std::uint32_t Property = 0;
  std::uint32_t Incr = 0;
};

// Interned on the first call only, checked through Utf8 still being 0; later calls return the same
// atoms, whatever session they pass.
const Atoms &atoms(X11Session &session) {
  static Atoms a;
  if (!a.Utf8) {
    a.Utf8 = session.InternAtom("UTF8_STRING");
    a.Property = session.InternAtom("VOCALINK_SELECTION");
    a.Incr = session.InternAtom("INCR");
  }
  return a;
}

// An unmapped window of our connection that receives the converted selection.
std::uint32_t requestor(X11Session &session) {
  if (!g_window) {
    xcb_connection_t *c = session.Connection();
    g_window = xcb_generate_id(c);
    // A 1×1 InputOnly child of the root that is never mapped, so nothing appears on screen; it
    // exists only as a place for the owner to write the property.
    xcb_create_window(c, XCB_COPY_FROM_PARENT, g_window, session.Root(), 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_flush(c);
  }
  return g_window;
}

// Asks the owner for the selection as target; the text, or nothing when the owner refused
// or did not answer.
std::optional<QString> convert(X11Session &session, std::uint32_t target, int timeoutMs) {
  xcb_connection_t *c = session.Connection();
  const Atoms &a = atoms(session);
  const std::uint32_t window = requestor(session);
  // Cleared first so that a value left from an earlier conversion cannot be taken as this answer.
  xcb_delete_property(c, window, a.Property);
  xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, target, a.Property, XCB_CURRENT_TIME);
  xcb_flush(c);

  QEventLoop loop;
  std::uint32_t property = XCB_ATOM_NONE;
  bool answered = false;
  const QMetaObject::Connection notified =
      QObject::connect(&session, &X11Session::SelectionNotified, &loop,
                       [&](std::uint32_t who, std::uint32_t selection, std::uint32_t prop) {
                         // Notifications for other windows or other selections are ignored, so
                         // they neither end the wait nor supply a property.
                         if (who != window || selection != XCB_ATOM_PRIMARY)
                           return;
                         answered = true;
                         property = prop;
                         loop.quit();
                       });
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  timeout.start(timeoutMs);
  // The answer may already be queued from an earlier reply.
  QTimer::singleShot(0, &session, [&session] { session.ReadEvents(); });
  loop.exec();
  // Disconnected before returning because the lambda holds references to locals; a late
  // notification would otherwise reach freed variables.
  QObject::disconnect(notified);
  // A property of None means the owner refused this target.
  if (!answered || property == XCB_ATOM_NONE)
    return std::nullopt;

  // The length is counted in 32-bit units: 16384 units are 65536 bytes, so longer text is cut
  // there. Delete is set, but the server deletes the property only when nothing remains unread.
  xcb_get_property_reply_t *reply = xcb_get_property_reply(
      c, xcb_get_property(c, 1, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, kMaxLongs),
      nullptr);
  if (!reply)
    return std::nullopt;
  std::optional<QString> text;
  // An incremental transfer means a selection far longer than a word: not looked up.
  if (reply->type != a.Incr && reply->format == 8) {
    const auto *bytes = static_cast<const char *>(xcb_get_property_value(reply));
    const int length = xcb_get_property_value_length(reply);
    text = reply->type == a.Utf8 ? QString::fromUtf8(bytes, length)
                                 : QString::fromLatin1(bytes, length);
  }
  std::free(reply);
  // Removes whatever the delete flag left behind, which is the unread rest of a selection that was
  // cut.
  xcb_delete_property(c, window, property);
  xcb_flush(c);
  return text;
}

} // namespace

QString CaptureSelection() {
  // One second is the default wait for callers that give none.
  return CaptureSelection(1000);
}

QString CaptureSelection(int timeoutMs) {
  X11Session *session = X11Session::Instance();
  if (!session)
    return {};
  return CaptureX11Selection(timeoutMs).value_or(QString());
}

// Returns nullopt when there is no session or nobody owns PRIMARY, so ReadSelection goes on to the
// next source. An owner that refuses both targets gives an empty string, which does count as an
// answer.
std::optional<QString> CaptureX11Selection(int timeoutMs) {
  X11Session *session = X11Session::SelectionInstance();
  if (!session)
    return std::nullopt;
  xcb_connection_t *c = session->Connection();
  xcb_get_selection_owner_reply_t *owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  if (!owned)
    return {};
  // UTF-8 is asked for first and STRING second; each attempt gets the full wait, so 800 ms can
  // become 1600 ms in all.
  if (std::optional<QString> text = convert(*session, atoms(*session).Utf8, timeoutMs))
    return *text;
  if (std::optional<QString> text = convert(*session, XCB_ATOM_STRING, timeoutMs))
    return *text;
  return QString();
}

// Returns nullopt when wl-paste is missing, WAYLAND_DISPLAY is unset, the program runs past the
// wait (it is then killed), it crashes, or it fails with an unknown error.
std::optional<QString> CaptureWaylandSelection(int timeoutMs, bool primary) {
  const QString program = QStandardPaths::findExecutable(QStringLiteral("wl-paste"));
  if (program.isEmpty() || qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    return std::nullopt;
  QProcess paste;
  QStringList arguments{QStringLiteral("--no-newline"), QStringLiteral("--type"),
                        QStringLiteral("text")};
  if (primary)
    arguments.prepend(QStringLiteral("--primary"));
  QEventLoop loop;
  QObject::connect(&paste, &QProcess::finished, &loop, &QEventLoop::quit);
  QObject::connect(&paste, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  paste.start(program, arguments, QIODevice::ReadOnly);
  timeout.start(timeoutMs);
  // The events keep running: the selection's owner may be this very program.
  if (paste.state() != QProcess::NotRunning)
    loop.exec();
  if (paste.state() != QProcess::NotRunning) {
    paste.kill();
    paste.waitForFinished(1000);
    return std::nullopt;
  }
  if (paste.exitStatus() != QProcess::NormalExit)
    return std::nullopt;
  const QByteArray output = paste.readAllStandardOutput();
  if (paste.exitCode() == 0)
    return QString::fromStdString(
        SelectionSources::AcceptedText(std::string_view(output.constData(), output.size())));
  // Nothing selected, or nothing that is text: an answer all the same.
  const QByteArray error = paste.readAllStandardError();
  if (error.contains("No selection") || error.contains("No suitable type"))
    return QString();
  return std::nullopt;
}

// Returns the first source that gives a value, with Note::None. Reaching Clipboard always ends the
// walk: nullopt or a missing reader gives NothingReadable, and any text from it, even an empty
// one, gives ClipboardUsed.
SelectionReading ReadSelection(const SelectionSources::SessionEnvironment &session,
                               const std::function<std::optional<QString>()> &clipboard) {
  using SelectionSources::Source;
  // Short waits: the user is waiting for the window, and an owner that does not answer
  // quickly will not answer at all.
  constexpr int kWaitMs = 800;
  for (const Source source : SelectionSources::ReadingOrder(session)) {
    std::optional<QString> text;
    switch (source) {
    case Source::X11Primary: text = CaptureX11Selection(kWaitMs); break;
    case Source::WaylandPrimary: text = CaptureWaylandSelection(kWaitMs, true); break;
    case Source::Clipboard:
      if (clipboard)
        text = clipboard();
      if (!text)
        return {QString(), SelectionSources::Note::NothingReadable};
      return {*text, SelectionSources::Note::ClipboardUsed};
    }
    if (text)
      return {*text, SelectionSources::Note::None};
  }
  return {QString(), SelectionSources::Note::NothingReadable};
}

QString SelectionNoteText(SelectionSources::Note note) {
  switch (note) {
  // None maps to an empty text, so nothing is shown.
  case SelectionSources::Note::None: return {};
  case SelectionSources::Note::ClipboardUsed: return LoadLangText(618);
  case SelectionSources::Note::NothingReadable: return LoadLangText(619);
  }
  return {};
}
