#pragma once

#include <string>

// A link taken from a result page: the address to request (host, port and
// path, with the scheme of the dictionary's page address or of the link
// itself; without one it is plain HTTP) and the text the user sees.
// Links serve as clickable alternatives in the alternatives pane.
struct clsLink {
  std::string Link;
  std::string Word;

  bool operator==(const clsLink &) const = default;
};
