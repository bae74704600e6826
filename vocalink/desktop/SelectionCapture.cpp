#include "desktop/SelectionCapture.h"

#include <QEventLoop>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <optional>

#include "desktop/clsHotkey.h"

namespace {

// Selections longer than this are cut; a hot key looks up a word or a phrase.
constexpr std::uint32_t kMaxLongs = 64 * 1024 / 4;

std::uint32_t g_window = 0;

struct Atoms {
  std::uint32_t Utf8 = 0;
  std::uint32_t Property = 0;
  std::uint32_t Incr = 0;
};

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
  xcb_delete_property(c, window, a.Property);
  xcb_convert_selection(c, window, XCB_ATOM_PRIMARY, target, a.Property, XCB_CURRENT_TIME);
  xcb_flush(c);

  QEventLoop loop;
  std::uint32_t property = XCB_ATOM_NONE;
  bool answered = false;
  const QMetaObject::Connection notified =
      QObject::connect(&session, &X11Session::SelectionNotified, &loop,
                       [&](std::uint32_t who, std::uint32_t selection, std::uint32_t prop) {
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
  QObject::disconnect(notified);
  if (!answered || property == XCB_ATOM_NONE)
    return std::nullopt;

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
  xcb_delete_property(c, window, property);
  xcb_flush(c);
  return text;
}

} // namespace

QString CaptureSelection() {
  return CaptureSelection(1000);
}

QString CaptureSelection(int timeoutMs) {
  X11Session *session = X11Session::Instance();
  if (!session)
    return {};
  xcb_connection_t *c = session->Connection();
  xcb_get_selection_owner_reply_t *owner =
      xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, XCB_ATOM_PRIMARY), nullptr);
  const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
  std::free(owner);
  if (!owned)
    return {};
  if (std::optional<QString> text = convert(*session, atoms(*session).Utf8, timeoutMs))
    return *text;
  if (std::optional<QString> text = convert(*session, XCB_ATOM_STRING, timeoutMs))
    return *text;
  return {};
}
