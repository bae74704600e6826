#pragma once

#include <QString>

struct clsMotif;
class PictureBox;

// The ready button: two stacked picture boxes, the unpressed face in front
// and the pressed face brought forward while the mouse is down. The caption
// is drawn shadowed on both, in the motif's letter colour or, disabled, its
// greyed colour.
class clsReadyButton final {
public:
  PictureBox *PicPressed = nullptr;
  PictureBox *PicUnpressed = nullptr;
  const clsMotif *Motif = nullptr;

  void MouseDown();
  void MouseUp();

  QString Caption() const { return m_caption; }
  void SetCaption(const QString &caption);
  bool Visible() const { return m_visible; }
  void SetVisible(bool visible);
  bool Enabled() const { return m_enabled; }
  void SetEnabled(bool enabled);
  void SetText(const QString &text, bool TxtEnabled);

private:
  QString m_caption;
  bool m_visible = false;
  bool m_enabled = true;
};
