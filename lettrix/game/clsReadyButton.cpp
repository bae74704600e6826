/*
 * Keeps the ready button's caption, visibility and enabled state, and redraws its two stacked
 * faces. Raising one face over the other shows the button as pressed or released. Every caption
 * change or enabled change reprints the text on both faces, so the faces stay alike.
 */
#include "game/clsReadyButton.h"

#include "game/clsMotif.h"
#include "ui/PictureBox.h"
#include "ui/ScreenLayout.h"

void clsReadyButton::MouseDown() {
  if (PicPressed != nullptr)
    PicPressed->raise();
}

void clsReadyButton::MouseUp() {
  if (PicUnpressed != nullptr)
    PicUnpressed->raise();
}

void clsReadyButton::SetCaption(const QString &caption) {
  m_caption = caption;
  // The caption is reprinted in the colour of the current enabled state.
  SetText(m_caption, m_enabled);
}

void clsReadyButton::SetVisible(bool visible) {
  m_visible = visible;
  for (PictureBox *face : {PicPressed, PicUnpressed}) {
    if (face != nullptr)
      face->setVisible(visible);
  }
  if (visible)
    MouseUp();
}

void clsReadyButton::SetEnabled(bool enabled) {
  m_enabled = enabled;
  for (PictureBox *face : {PicPressed, PicUnpressed}) {
    if (face != nullptr)
      face->setEnabled(enabled);
  }
  // Disabling repaints the caption in the greyed colour.
  SetText(m_caption, m_enabled);
}

void clsReadyButton::SetText(const QString &text, bool TxtEnabled) {
  const clsMotif fallback;
  // Without a motif, a default-built one supplies the colours.
  const clsMotif &motif = Motif != nullptr ? *Motif : fallback;
  const QColor colour =
      ColorFromRgbNumber(TxtEnabled ? motif.LeftTiles.FontRGB : motif.LeftTiles.GrayedRGB);
  // Each face keeps its visibility; the pressed one sits a pixel to the right.
  if (PicUnpressed != nullptr)
    PrintShadowed(text, PicUnpressed, 0, -1, colour, PicUnpressed->isHidden());
  if (PicPressed != nullptr)
    PrintShadowed(text, PicPressed, 1, 0, colour, PicPressed->isHidden());
}
