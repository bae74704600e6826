#include "desktop/LookupSelectionCommand.h"

#include <QCoreApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/CommandLine.h"
#include "desktop/SelectionCapture.h"
#include "desktop/Startup.h"

namespace VocalinkLookupSelection {

std::optional<int> RunIfAsked(int argc, char **argv) {
  if (!IsAsked(argc, argv))
    return std::nullopt;
  using namespace VocalinkCommandLine;
  const int slot = LookupSelectionSlot(std::vector<std::string>(argv + 2, argv + argc));
  if (slot < 0) {
    std::fprintf(stderr, "usage: vocalink --lookup-selection [1|2|3]\n");
    return 2;
  }
  HotkeyRequest request;
  request.Slot = slot;
  // The desktop's permission to bring a window forward, when it gave the command one.
  const std::string token = qEnvironmentVariable("XDG_ACTIVATION_TOKEN").toStdString();
  bool tokenUsable = !token.empty() && token.size() <= MaxActivationTokenBytes;
  for (const char c : token)
    tokenUsable = tokenUsable && c > 0x20 && c < 0x7F;
  if (tokenUsable)
    request.ActivationToken = token;
  {
    // Read before anything else happens: the selection is the user's of this moment.
    int count = 1;
    QCoreApplication reading(count, argv);
    const SelectionSources::SessionEnvironment session =
        SelectionSources::SessionEnvironment::FromProcess();
    const SelectionReading selection = ReadSelection(session, [&session] {
      // Without a window of its own, the clipboard is only readable through wl-paste.
      return SelectionSources::IsWayland(session) ? CaptureWaylandSelection(800, false)
                                                  : std::optional<QString>();
    });
    request.Text = selection.Text.toStdString();
    if (request.Text.size() > MaxHotkeyTextBytes)
      request.Text.clear();
    request.Note = static_cast<int>(selection.Note);
  }
  char *programOnly[] = {argv[0], nullptr};
  VocalinkStartup::StartExtras extras;
  extras.HandOverMessage = EncodeHotkeyRequest(request);
  extras.Hotkey = request;
  return VocalinkStartup::Run(1, programOnly, extras);
}

} // namespace VocalinkLookupSelection
