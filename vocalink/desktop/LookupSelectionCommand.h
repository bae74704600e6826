#pragma once

#include <optional>
#include <string_view>

// "vocalink --lookup-selection [N]": what a desktop's custom shortcut runs where the program
// cannot have a global hot key of its own. Reads the selected text in this process (the
// session's readers, see SelectionSources) and hands it to the running instance, which treats
// it exactly like its hot key N (none: the default hot key); without a running instance this
// process becomes it. Nothing when the command line asks for something else.
namespace VocalinkLookupSelection {

// Whether the command line asks for it.
inline bool IsAsked(int argc, char **argv) {
  return argc >= 2 && std::string_view(argv[1]) == "--lookup-selection";
}

std::optional<int> RunIfAsked(int argc, char **argv);

} // namespace VocalinkLookupSelection
