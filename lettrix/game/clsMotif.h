#pragma once

#include <cstdint>
#include <string>

// Colours and font of the board tiles. Only one scheme exists, "Chrome";
// colours are numbers of the form 0x00BBGGRR.
struct clsSectionLeftTiles {
  std::uint32_t FontRGB = 0x000000;
  std::uint32_t GrayedRGB = 0x5A5A5A;
  std::uint32_t BevelRGB = 0xA0A0A0;
  std::string FontFace = "Arial Black";
};

struct clsMotif {
  std::string Name = "Chrome";
  clsSectionLeftTiles LeftTiles;
};
