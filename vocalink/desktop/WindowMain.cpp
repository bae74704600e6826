// The entry point of the windows' module (see WindowModule.h): a hot key's lookup of the
// selection, or the program's start with its main window.
#include <string_view>

#include "desktop/LookupSelectionCommand.h"
#include "desktop/Startup.h"
#include "desktop/WindowModule.h"

extern "C" __attribute__((visibility("default"))) int vocalink_window_main(int argc,
                                                                           char **argv) {
  if (const auto exitCode = VocalinkLookupSelection::RunIfAsked(argc, argv))
    return *exitCode;
  return VocalinkStartup::Run(argc, argv);
}

// The name the loader looks for is the one defined here.
static_assert(std::string_view(VocalinkWindowModule::EntryPointName) == "vocalink_window_main");
