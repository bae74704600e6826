/*
 * Draws the progress points as a line chart that fills the widget. SetPoints and SetTexts store
 * what to show and ask for a repaint, and paintEvent lays everything out again from the font's
 * line height on each paint. The plot sits between a legend band above, per-cent labels on the
 * left and game numbers below, and ScaleTop takes its vertical range from the points themselves.
 * With no points only the empty text is drawn; a window too small for a plot shows just its
 * background.
 */
#include "records/ProgressChart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

const QColor kShareColour(70, 130, 200);
const QColor kAverageColour(200, 90, 30);

} // namespace

ProgressChart::ProgressChart(QWidget *parent) : QWidget(parent) {
  setObjectName(QStringLiteral("ProgressChart"));
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void ProgressChart::SetPoints(std::vector<GameHistory::ProgressPoint> points,
                              std::size_t firstGame) {
  m_points = std::move(points);
  // Game numbers are 1-based, so a first game of 0 is taken as 1 and no label reads 0.
  m_firstGame = std::max<std::size_t>(firstGame, 1);
  update();
}

void ProgressChart::SetTexts(const QString &shareText, const QString &averageText,
                             const QString &emptyText) {
  m_shareText = shareText;
  m_averageText = averageText;
  m_emptyText = emptyText;
  update();
}

int ProgressChart::ScaleTop() const {
  double top = 0;
  for (const auto &point : m_points)
    top = std::max({top, point.share, point.average});
  // Rounds the highest share or average up to a multiple of 10, never below 10: a highest value of
  // 43.2 gives ceil(4.32) * 10 = 50, and points all at 0 give 10.
  return std::max(10, static_cast<int>(std::ceil(top / 10.0)) * 10);
}

QSize ProgressChart::sizeHint() const {
  const int line = fontMetrics().height();
  return {line * 30, line * 14};
}

QSize ProgressChart::minimumSizeHint() const {
  const int line = fontMetrics().height();
  return {line * 16, line * 9};
}

void ProgressChart::paintEvent(QPaintEvent *) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics = fontMetrics();
  const int line = metrics.height();
  const QColor text = palette().color(QPalette::Text);
  if (m_points.empty()) {
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter | Qt::TextWordWrap, m_emptyText);
    return;
  }

  // Room for the per-cent labels on the left, the game numbers below and
  // the legend above.
  const int top = ScaleTop();
  const int left = metrics.horizontalAdvance(QStringLiteral("100 %")) + line / 2;
  // Two line heights above for the legend, two below for the game numbers, and one line of margin
  // on the right.
  const QRect plot(left, line * 2, width() - left - line, height() - line * 2 - line * 2);
  // A plot less than a line high or wide would be unreadable, so nothing but the background is
  // drawn.
  if (plot.width() < line || plot.height() < line)
    return;
  const int games = static_cast<int>(m_points.size());
  // A single game sits in the middle; otherwise the games spread from edge to edge, so 5 games on
  // a 400-pixel plot put game 2 at left + 200.
  const auto xOf = [&](int game) { // game: 0-based
    return games == 1 ? plot.center().x()
                      : plot.left() + plot.width() * game / static_cast<double>(games - 1);
  };
  const auto yOf = [&](double share) {
    // Values outside 0 to the scale top are pinned to the plot's edge rather than drawn beyond it.
    return plot.bottom() - plot.height() * std::clamp(share, 0.0, double(top)) / top;
  };

  // Grid and scale every 10 or 20 per cent.
  const int step = top > 50 ? 20 : 10;
  QColor grid = text;
  grid.setAlpha(50);
  for (int value = 0; value <= top; value += step) {
    const double y = yOf(value);
    painter.setPen(QPen(grid, 1));
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(text);
    painter.drawText(QRectF(0, y - line / 2.0, left - line / 4.0, line),
                     Qt::AlignRight | Qt::AlignVCenter, QStringLiteral("%1 %").arg(value));
  }
  painter.setPen(QPen(text, 1));
  painter.drawLine(plot.bottomLeft(), plot.bottomRight());
  painter.drawLine(plot.bottomLeft(), plot.topLeft());

  // Game numbers: as many as fit without touching.
  const auto number = [this](int game) {
    return QString::number(static_cast<qulonglong>(m_firstGame + static_cast<std::size_t>(game)));
  };
  // The last game has the largest number and so the widest label, and every label gets that width.
  const int labelWidth = metrics.horizontalAdvance(number(games - 1)) + line;
  // Label width times games over plot width, rounded up: a 40-pixel label for 30 games on a
  // 400-pixel plot needs 1200 pixels, so every third game is numbered.
  const int every =
      std::max(1, (labelWidth * games + plot.width() - 1) / std::max(1, plot.width()));
  for (int g = 0; g < games; g += every)
    painter.drawText(
        QRectF(xOf(g) - labelWidth / 2.0, plot.bottom() + line / 4.0, labelWidth, line),
        Qt::AlignCenter, number(g));

  const qreal thin = std::max(1.0, line / 12.0);
  QPainterPath shares, averages;
  for (int g = 0; g < games; ++g) {
    const auto &point = m_points[static_cast<std::size_t>(g)];
    const QPointF s(xOf(g), yOf(point.share)), a(xOf(g), yOf(point.average));
    if (g == 0) {
      shares.moveTo(s);
      averages.moveTo(a);
    } else {
      shares.lineTo(s);
      averages.lineTo(a);
    }
  }
  painter.setPen(QPen(kShareColour, thin));
  painter.drawPath(shares);
  // The brush fills the dots only; it is cleared before the average's path, which would otherwise
  // be drawn filled.
  painter.setBrush(kShareColour);
  const qreal dot = std::max(2.0, line / 6.0);
  for (int g = 0; g < games; ++g)
    painter.drawEllipse(QPointF(xOf(g), yOf(m_points[static_cast<std::size_t>(g)].share)), dot,
                        dot);
  painter.setBrush(Qt::NoBrush);
  // Drawn after the games' line and dots and three times as thick, so the average stays visible on
  // top of them.
  painter.setPen(QPen(kAverageColour, thin * 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.drawPath(averages);

  // Legend: a short stroke of each line with its text.
  int x = plot.left();
  const int y = line / 2 + line / 2;
  // Each call draws a stroke and its caption at x, then moves x past the caption, so the second
  // entry follows the first.
  const auto legend = [&](const QColor &colour, qreal width, const QString &caption) {
    painter.setPen(QPen(colour, width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(x, y), QPointF(x + line * 1.5, y));
    x += line * 2;
    painter.setPen(text);
    painter.drawText(QRectF(x, y - line / 2.0, metrics.horizontalAdvance(caption) + 2, line),
                     Qt::AlignLeft | Qt::AlignVCenter, caption);
    x += metrics.horizontalAdvance(caption) + line * 2;
  };
  legend(kShareColour, thin, m_shareText);
  legend(kAverageColour, thin * 3, m_averageText);
}
