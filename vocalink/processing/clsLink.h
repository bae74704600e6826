#pragma once

#include <string>

// A link taken from a result page: the address to request (host and path
// without a scheme, or a whole "https:" address) and the text the user sees.
// Links serve as clickable alternatives in the alternatives pane.
struct clsLink {
  std::string Link;
  std::string Word;

  bool operator==(const clsLink &) const = default;
};
