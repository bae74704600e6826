/*
 * Grabs global hot keys on the X11 root window through XCB and turns Qt key events into
 * virtual-key codes for the hot key settings. X11Session keeps one connection per application,
 * opened on first use by Instance or, for reading selections alone, by SelectionInstance. It
 * watches the connection's socket with a QSocketNotifier and emits key presses and selection
 * notifications as signals. cRegHotKey grabs one key, with every Caps Lock and Num Lock variant,
 * through that session and recognises its presses with Matches.
 */
#include "desktop/clsHotkey.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTimer>

#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <cstring>

#include "desktop/Hotkeys.h"

namespace {

// QPointer clears itself when the session is destroyed, and the Tried flags stop a failed
// connection from being retried on every call.
QPointer<X11Session> g_session;
bool g_sessionTried = false;
QPointer<X11Session> g_selectionSession;
bool g_selectionSessionTried = false;

// Lock bits are left out, so a press matches its grab whatever the Caps Lock or Num Lock state.
// Mod4 is kept, while X11ModifiersOf never sets it, so a press with it held matches no grab.
constexpr std::uint16_t kRelevantModifiers =
    XCB_MOD_MASK_SHIFT | XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4;

} // namespace

QString X11Session::UnavailableReason() {
  const QString platform = QGuiApplication::platformName();
  // A Wayland platform or session counts even when DISPLAY names an Xwayland server, since keys
  // cannot be grabbed there.
  if (platform.startsWith(QLatin1String("wayland")) ||
      qEnvironmentVariable("XDG_SESSION_TYPE")
              .compare(QLatin1String("wayland"), Qt::CaseInsensitive) == 0)
    return QStringLiteral("wayland");
  if (qEnvironmentVariableIsEmpty("DISPLAY"))
    return QStringLiteral("no display");
  if (g_sessionTried && !g_session)
    return QStringLiteral("no connection");
  return {};
}

X11Session *X11Session::Instance() {
  // After one failed attempt the null result is returned without a new connection.
  if (g_session || g_sessionTried)
    return g_session;
  if (!UnavailableReason().isEmpty())
    return nullptr;
  g_sessionTried = true;
  g_session = Open();
  return g_session;
}

X11Session *X11Session::Open() {
  int screen = 0;
  xcb_connection_t *connection = xcb_connect(nullptr, &screen);
  // A connection in error is still freed before the null return.
  if (!connection || xcb_connection_has_error(connection)) {
    if (connection)
      xcb_disconnect(connection);
    return nullptr;
  }
  return new X11Session(connection, screen);
}

X11Session *X11Session::SelectionInstance() {
  if (X11Session *session = Instance())
    return session;
  // With the Wayland platform, Instance returns null, but DISPLAY may still reach Xwayland; a
  // separate connection serves selection reads there.
  if (g_selectionSession || g_selectionSessionTried || qEnvironmentVariableIsEmpty("DISPLAY"))
    return g_selectionSession;
  g_selectionSessionTried = true;
  g_selectionSession = Open();
  return g_selectionSession;
}

X11Session::X11Session(xcb_connection_t *connection, int screen)
    : QObject(QCoreApplication::instance()), m_connection(connection) {
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(connection));
  // Walks to the screen that xcb_connect chose; if that screen is missing, m_root keeps its
  // default.
  for (int i = 0; i < screen && it.rem; ++i)
    xcb_screen_next(&it);
  if (it.rem)
    m_root = it.data->root;
  m_symbols = xcb_key_symbols_alloc(connection);
  auto *notifier =
      new QSocketNotifier(xcb_get_file_descriptor(connection), QSocketNotifier::Read, this);
  // Each time the socket becomes readable, all queued events are read and dispatched.
  connect(notifier, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
}

X11Session::~X11Session() {
  // Gone with the application that owned it: a later application may open a new one.
  if (this == g_session)
    g_sessionTried = false;
  if (this == g_selectionSession)
    g_selectionSessionTried = false;
  if (m_symbols)
    xcb_key_symbols_free(m_symbols);
  xcb_disconnect(m_connection);
}

std::uint32_t X11Session::InternAtom(const char *name) {
  xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
      m_connection,
      xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(name)), name),
      nullptr);
  // A failed request gives XCB_ATOM_NONE rather than an error.
  const std::uint32_t atom = reply ? reply->atom : std::uint32_t{XCB_ATOM_NONE};
  std::free(reply);
  return atom;
}

std::uint16_t X11Session::numLockMask() {
  // The answer is cached even when it is zero, so a server without a Num Lock modifier is asked
  // only once.
  if (m_numLockKnown)
    return m_numLock;
  m_numLockKnown = true;
  xcb_keycode_t *numLock = xcb_key_symbols_get_keycode(m_symbols, 0xFF7F); // XK_Num_Lock
  xcb_get_modifier_mapping_reply_t *reply =
      xcb_get_modifier_mapping_reply(m_connection, xcb_get_modifier_mapping(m_connection), nullptr);
  if (numLock && reply) {
    const xcb_keycode_t *codes = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    // The index of the modifier row that holds a Num Lock keycode gives the bit: a code found in
    // row 4 gives 1 << 4, which is 0x10.
    for (int modifier = 0; modifier < 8 && !m_numLock; ++modifier)
      for (int k = 0; k < perModifier; ++k) {
        const xcb_keycode_t code = codes[modifier * perModifier + k];
        for (const xcb_keycode_t *n = numLock; *n != XCB_NO_SYMBOL; ++n)
          if (code != 0 && code == *n)
            m_numLock = static_cast<std::uint16_t>(1u << modifier);
      }
  }
  std::free(reply);
  std::free(numLock);
  return m_numLock;
}

void X11Session::forEachLockVariant(std::uint16_t modifiers,
                                    const std::function<void(std::uint16_t)> &f) {
  const std::uint16_t numLock = numLockMask();
  f(modifiers);
  // Two masks are always passed, and four when a Num Lock modifier exists.
  f(modifiers | XCB_MOD_MASK_LOCK);
  if (numLock) {
    f(modifiers | numLock);
    f(modifiers | numLock | XCB_MOD_MASK_LOCK);
  }
}

bool X11Session::GrabKey(std::uint32_t keysym, std::uint16_t modifiers, std::vector<Grab> &grabs) {
  if (keysym == 0 || !m_symbols)
    return false;
  xcb_keycode_t *codes = xcb_key_symbols_get_keycode(m_symbols, keysym);
  if (!codes)
    return false;
  std::vector<Grab> made;
  // A keysym with no keycode on this keyboard fails at once.
  bool ok = codes[0] != XCB_NO_SYMBOL;
  for (const xcb_keycode_t *code = codes; ok && *code != XCB_NO_SYMBOL; ++code) {
    // Every lock variant is grabbed, so the key works whatever the lock state.
    std::vector<xcb_void_cookie_t> cookies;
    // The checked grabs are all sent before any reply is awaited, so there is one round trip per
    // keycode instead of one per mask.
    forEachLockVariant(modifiers, [&](std::uint16_t mask) {
      cookies.push_back(xcb_grab_key_checked(m_connection, 1, m_root, mask, *code,
                                             XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
    });
    for (const xcb_void_cookie_t cookie : cookies)
      if (xcb_generic_error_t *error = xcb_request_check(m_connection, cookie)) {
        ok = false;
        std::free(error);
      }
    // A keycode is recorded even when one of its grabs failed, so that the undoing below also
    // releases the masks that did succeed.
    made.push_back({*code, modifiers});
  }
  std::free(codes);
  // A grab is all or nothing: on failure every grab made here is released, and the caller's list
  // is left as it was.
  if (!ok) {
    UngrabKeys(made);
    return false;
  }
  grabs.insert(grabs.end(), made.begin(), made.end());
  // Waiting for the checks may have read events from the socket into XCB's queue, and the notifier
  // does not fire for events already read, so they are drained on the next turn of the event loop.
  QTimer::singleShot(0, this, [this] { ReadEvents(); });
  return true;
}

void X11Session::UngrabKeys(const std::vector<Grab> &grabs) {
  for (const Grab &grab : grabs)
    forEachLockVariant(grab.Modifiers, [&](std::uint16_t mask) {
      // Each lock variant that GrabKey grabbed is released, including masks whose grab had failed.
      xcb_ungrab_key(m_connection, grab.Keycode, m_root, mask);
    });
  xcb_flush(m_connection);
}

void X11Session::ReadEvents() {
  while (xcb_generic_event_t *event = xcb_poll_for_event(m_connection)) {
    // Clearing the high bit also accepts events sent by another client with SendEvent.
    switch (event->response_type & 0x7F) {
    case XCB_KEY_PRESS: {
      const auto *press = reinterpret_cast<const xcb_key_press_event_t *>(event);
      // The state is reduced to the same bits as the grabs' masks, so Matches can compare for
      // equality.
      const std::uint16_t state = press->state & kRelevantModifiers;
      emit KeyPressed(press->detail, state);
      break;
    }
    case XCB_SELECTION_NOTIFY: {
      const auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
      emit SelectionNotified(notify->requestor, notify->selection, notify->property);
      break;
    }
    default: break;
    }
    // Each event from xcb_poll_for_event is freed here, and its data is only valid until then.
    std::free(event);
  }
}

// ---- cRegHotKey ---------------------------------------------------------------------------

std::uint16_t X11ModifiersOf(int eModifiers) {
  // Only Shift, Control and Alt are mapped; Alt becomes Mod1.
  std::uint16_t mask = 0;
  if (eModifiers & Hotkeys::kShift)
    mask |= XCB_MOD_MASK_SHIFT;
  if (eModifiers & Hotkeys::kCtrl)
    mask |= XCB_MOD_MASK_CONTROL;
  if (eModifiers & Hotkeys::kAlt)
    mask |= XCB_MOD_MASK_1;
  return mask;
}

cRegHotKey::~cRegHotKey() {
  // The grabs are released only through the shared session; if that session is already gone,
  // nothing is done.
  if (m_registered)
    if (X11Session *session = X11Session::Instance())
      session->UngrabKeys(m_grabs);
}

bool cRegHotKey::RegisterKey(int eKey, int eModifiers, int Index) {
  if (!m_window)
    return false;
  X11Session *session = X11Session::Instance();
  if (!session)
    return false;
  // Earlier grabs are released first, so that changing a hot key leaves no stale grab behind.
  if (m_registered) {
    session->UngrabKeys(m_grabs);
    m_grabs.clear();
    m_registered = false;
  }
  // Only the low 16 bits are kept: an Index of 0x12345 gives 0x2345.
  m_identifier = Index & 0xFFFF;
  m_registered =
      session->GrabKey(Hotkeys::VirtualKeyToKeysym(eKey), X11ModifiersOf(eModifiers), m_grabs);
  return m_registered;
}

bool TrialRegistration(QObject *window, int key, int modifier) {
  // Where keys cannot be grabbed at all there is nothing to test them against.
  if (!X11Session::Instance())
    return true;
  // The trial's destructor releases its grab when the function returns, so only whether the key
  // could be grabbed is reported.
  cRegHotKey trial;
  trial.Attach(window);
  return trial.RegisterKey(key, modifier, 0);
}

bool cRegHotKey::Matches(std::uint8_t keycode, std::uint16_t state) const {
  if (!m_registered)
    return false;
  // Grab modifiers hold no lock bits, and the state from ReadEvents has none either.
  for (const X11Session::Grab &grab : m_grabs)
    if (grab.Keycode == keycode && grab.Modifiers == state)
      return true;
  return false;
}

// ---- Key events -----------------------------------------------------------------------------

int ShiftMaskOf(const QKeyEvent &event) {
  const Qt::KeyboardModifiers mods = event.modifiers();
  int mask = 0;
  if (mods & Qt::ShiftModifier)
    mask |= Hotkeys::kShift;
  if (mods & Qt::ControlModifier)
    mask |= Hotkeys::kCtrl;
  if (mods & Qt::AltModifier)
    mask |= Hotkeys::kAlt;
  // A modifier key's own press may or may not report itself, depending on the platform.
  switch (event.key()) {
  case Qt::Key_Shift: mask |= Hotkeys::kShift; break;
  case Qt::Key_Control: mask |= Hotkeys::kCtrl; break;
  case Qt::Key_Alt: mask |= Hotkeys::kAlt; break;
  default: break;
  }
  return mask;
}

int VirtualKeyOf(const QKeyEvent &event) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return key; // same values as the virtual keys
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? 96 + (key - Qt::Key_0) : key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return 112 + (key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Cancel: return 3;
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Tab: return 9;
  case Qt::Key_Clear: return 12;
  case Qt::Key_Return:
  case Qt::Key_Enter: return 13;
  case Qt::Key_Shift: return 16;
  case Qt::Key_Control: return 17;
  case Qt::Key_Alt: return 18;
  case Qt::Key_Pause: return 19;
  case Qt::Key_CapsLock: return 20;
  case Qt::Key_Escape: return 27;
  case Qt::Key_Space: return 32;
  case Qt::Key_PageUp: return 33;
  case Qt::Key_PageDown: return 34;
  case Qt::Key_End: return 35;
  case Qt::Key_Home: return 36;
  case Qt::Key_Left: return 37;
  case Qt::Key_Up: return 38;
  case Qt::Key_Right: return 39;
  case Qt::Key_Down: return 40;
  case Qt::Key_Print: return 42;
  case Qt::Key_Insert: return 45;
  case Qt::Key_Delete: return 46;
  // The main keyboard's asterisk has no code of its own here and yields 0.
  case Qt::Key_Asterisk: return keypad ? 106 : 0;
  case Qt::Key_Plus: return keypad ? 107 : 187;
  case Qt::Key_Minus: return keypad ? 109 : 189;
  case Qt::Key_Period: return keypad ? 110 : 190;
  case Qt::Key_Slash: return keypad ? 111 : 191;
  case Qt::Key_NumLock: return 144;
  case Qt::Key_ScrollLock: return 145;
  case Qt::Key_Semicolon: return 186;
  case Qt::Key_Equal: return 187;
  case Qt::Key_Comma: return 188;
  case Qt::Key_QuoteLeft: return 192;
  case Qt::Key_BracketLeft: return 219;
  case Qt::Key_Backslash: return 220;
  case Qt::Key_BracketRight: return 221;
  case Qt::Key_Apostrophe: return 222;
  // 0 stands for a key with no virtual-key code in this mapping.
  default: return 0;
  }
}
