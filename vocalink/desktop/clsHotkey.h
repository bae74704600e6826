#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

class QKeyEvent;
struct xcb_connection_t;
struct _XCBKeySymbols;

// The program's own connection to the X server, for what Qt does not offer: passive key
// grabs on the root window (global hot keys) and reading the PRIMARY selection. A connection
// of its own keeps the grabs apart from Qt's and works whatever Qt platform runs the
// windows. Events are read as the socket becomes readable, on the user-interface thread.
class X11Session final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(X11Session)

public:
  // The process's session, opened from $DISPLAY on first use and owned by the application;
  // null without an X11 session (no display, or a Wayland session where grabs cannot work).
  static X11Session *Instance();
  // Why there are no hot keys: empty when Instance() can give a session.
  static QString UnavailableReason();
  // A session for reading the selection: Instance() where it gives one, otherwise a
  // connection to the X server $DISPLAY names (Xwayland on a Wayland desktop, where the
  // compositor bridges the selection); null when none can be reached.
  static X11Session *SelectionInstance();

  ~X11Session() override;

  xcb_connection_t *Connection() const { return m_connection; }
  std::uint32_t Root() const { return m_root; }
  std::uint32_t InternAtom(const char *name);

  struct Grab {
    std::uint8_t Keycode = 0;
    std::uint16_t Modifiers = 0; // X modifier mask without the lock variants
  };
  // Grabs every keycode of the keysym with the modifiers, in each Caps Lock and Num Lock
  // variant. False, with nothing left grabbed, when the keysym has no key or another client
  // holds any of the combinations.
  bool GrabKey(std::uint32_t keysym, std::uint16_t modifiers, std::vector<Grab> &grabs);
  void UngrabKeys(const std::vector<Grab> &grabs);

  // Reads events that arrived or were queued while waiting for a reply.
  void ReadEvents();

signals:
  // A grabbed key went down; state is stripped of the lock modifiers.
  void KeyPressed(std::uint8_t keycode, std::uint16_t state);
  // A SelectionNotify for one of our windows: requestor window, selection, property.
  void SelectionNotified(std::uint32_t requestor, std::uint32_t selection, std::uint32_t property);

private:
  explicit X11Session(xcb_connection_t *connection, int screen);
  // A new connection to the X server $DISPLAY names; null when there is none.
  static X11Session *Open();
  std::uint16_t numLockMask();
  void forEachLockVariant(std::uint16_t modifiers, const std::function<void(std::uint16_t)> &f);

  xcb_connection_t *m_connection = nullptr;
  _XCBKeySymbols *m_symbols = nullptr;
  std::uint32_t m_root = 0;
  std::uint16_t m_numLock = 0;
  bool m_numLockKnown = false;
};

// One global hot key of a window. The identifier is the hot key's slot; destroying the
// object releases the key.
class cRegHotKey final {
public:
  cRegHotKey() = default;
  ~cRegHotKey();
  cRegHotKey(const cRegHotKey &) = delete;
  cRegHotKey &operator=(const cRegHotKey &) = delete;

  // The window that receives the hot key; without one nothing is registered.
  void Attach(QObject *window) { m_window = window; }
  // Registers the key code (a virtual-key code) with the modifier (1 Shift, 2 Ctrl, 4 Alt,
  // combinable) as hot key Index; false when there is no X11 session, the key has no X11
  // key or another program holds the combination.
  bool RegisterKey(int eKey, int eModifiers, int Index);

  bool Registered() const { return m_registered; }
  int Identifier() const { return m_identifier; }
  // Whether a key press of the session is this hot key.
  bool Matches(std::uint8_t keycode, std::uint16_t state) const;

private:
  QPointer<QObject> m_window;
  bool m_registered = false;
  int m_identifier = 0;
  std::vector<X11Session::Grab> m_grabs;
};

// Whether a combination (virtual-key code, shift mask) can be registered as a hot key of the
// window now: a trial grab, let go at once. Yes where keys cannot be grabbed at all, as there
// is nothing to test the combination against.
bool TrialRegistration(QObject *window, int key, int modifier);

// The X modifier mask of a key-event shift mask (1 Shift, 2 Ctrl, 4 Alt).
std::uint16_t X11ModifiersOf(int eModifiers);

// The virtual-key code of a key press (0 when the key has none) and its shift mask.
int VirtualKeyOf(const QKeyEvent &event);
int ShiftMaskOf(const QKeyEvent &event);
