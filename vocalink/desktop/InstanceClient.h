#pragma once

#include <string>

// The side of a second start that looks for a running instance and hands its request over.
// Plain POSIX so it runs before any application object exists: a start that hands over
// never opens a display.
namespace InstanceClient {

enum class Outcome {
  NoInstance, // nobody listens: this process becomes the instance
  HandedOver, // the running instance took the message
};

// The folder of the instance socket: $XDG_RUNTIME_DIR/vocalink, or, without that variable, a
// per-user folder in the temporary folder. Empty when no usable folder can be named.
std::string SocketFolder();
std::string SocketPath(); // <folder>/instance

// Whether the folder is a real directory (no link) owned by this user and closed to others.
bool FolderIsPrivate(const std::string &folder);

// Creates the folder with mode 0700 when it is missing; true when it is private afterwards.
bool EnsurePrivateFolder(const std::string &folder);

// Connects to the socket and sends the message. A socket that does not answer, or a folder
// that is not private, counts as no instance.
Outcome SendToRunningInstance(const std::string &socketPath, const std::string &message);

} // namespace InstanceClient
