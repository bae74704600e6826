#pragma once

#include <array>
#include <string>

class PictureBox;
class clsBoard;
struct clsMotif;

// Draws the 25 letter tiles from a board. It keeps its own record of what
// each tile showed when last drawn, so a drawing paints only the tiles whose
// letter, greying, underlining or visibility changed, and a new face only
// when the letter changed or lost its underline.
class BoardView final {
public:
  // What a tile showed when last drawn. Before the first drawing every tile
  // counts as shown, blank, neither greyed nor underlined.
  struct DrawnTile {
    std::string value;
    bool greyed = false;
    bool visible = true;
    bool underlined = false;
  };
  // How often a tile's face and letter were painted.
  struct Paints {
    int faces = 0;
    int letters = 0;
  };

  BoardView(const std::array<PictureBox *, 25> &tiles, const clsMotif &motif);

  void Draw(const clsBoard &board);
  // Out-of-range tiles read as a blank tile and no paints.
  DrawnTile Drawn(int tile) const;
  Paints PaintCount(int tile) const;
  void ResetPaintCounts();

private:
  std::array<PictureBox *, 25> m_tiles;
  const clsMotif &m_motif;
  std::array<DrawnTile, 25> m_drawn{};
  std::array<Paints, 25> m_paints{};
};
