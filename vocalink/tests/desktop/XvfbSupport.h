#pragma once

#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// An X server of the test's own (Xvfb on a free display number) and the X tools that act
// on it as another program would: xclip making a word the PRIMARY selection, xdotool
// pressing keys.
class XvfbServer final {
public:
  ~XvfbServer();
  // Starts Xvfb; false (with the reason) when it cannot run here.
  bool Start(QString *why);
  QString Display() const { return m_display; }
  // Runs an X tool on this display and waits for it; its exit code.
  int Run(const QString &program, const QStringList &arguments, const QByteArray &input = {});
  // Makes text the PRIMARY selection (xclip keeps serving it in the background).
  bool SetPrimary(const QString &text);
  bool PressKeys(const QString &keys);
  // Standard output of an X tool run on this display.
  QString Output(const QString &program, const QStringList &arguments);
  // Mapped top-level windows of that exact title, with their geometry.
  struct Window {
    quint32 Id = 0;
    int X = 0, Y = 0, Width = 0, Height = 0;
  };
  QList<Window> VisibleWindows(const QString &title, bool onlyVisible = true);
  // Whether some client owns the named selection (a system tray owns _NET_SYSTEM_TRAY_S0).
  bool SelectionOwned(const char *name);
  // Asks a window to close as a window manager's close button does (WM_DELETE_WINDOW).
  bool CloseWindow(quint32 id);

private:
  std::unique_ptr<QProcess> m_server;
  QString m_display;
};

// Whether the program exists on the PATH.
bool HaveTool(const QString &program);
