#pragma once

#include <QString>
#include <QWidget>

#include <vector>

#include "records/GameHistory.h"

// The share of the board's points found, game after game (the latest ones of
// a long history; the caller bounds their number): one thin line with
// a dot per game and a thick line of the moving average, over a grid in per
// cent. Every size comes from the font, so the chart reads the same at any
// screen scale.
class ProgressChart final : public QWidget {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ProgressChart)

public:
  explicit ProgressChart(QWidget *parent = nullptr);

  // The points of consecutive games, the first being game number firstGame
  // (1-based) of the history: the axis shows the games' own numbers.
  void SetPoints(std::vector<GameHistory::ProgressPoint> points, std::size_t firstGame = 1);
  const std::vector<GameHistory::ProgressPoint> &Points() const { return m_points; }
  std::size_t FirstGame() const { return m_firstGame; }
  // Legend texts: the games' line, the average's line, and what the chart
  // shows when there is nothing to draw.
  void SetTexts(const QString &shareText, const QString &averageText, const QString &emptyText);
  // The top of the scale in per cent: a multiple of 10 above every point.
  int ScaleTop() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void paintEvent(QPaintEvent *event) override;

private:
  std::vector<GameHistory::ProgressPoint> m_points;
  std::size_t m_firstGame = 1;
  QString m_shareText;
  QString m_averageText;
  QString m_emptyText;
};
