#include "scoring/clsPlayerListView.h"

#include <algorithm>
#include <array>

#include <QColor>
#include <QEvent>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLocale>
#include <QScrollBar>
#include <QStyle>
#include <QTreeWidget>

#include "common/Cp1252Qt.h"
#include "net/NetStrings.h"
#include "scoring/clsPlayerList.h"

namespace {

constexpr int KeyRole = Qt::UserRole + 1;
static_assert(clsPlayerList::FirstExtendedColumn == 6);

QColor ColourOf(clsPlayerList::CellColour colour) {
  switch (colour) {
  case clsPlayerList::CellColour::Black: return QColor(Qt::black);
  case clsPlayerList::CellColour::Blue: return QColor(Qt::blue);
  case clsPlayerList::CellColour::Red: return QColor(Qt::red);
  case clsPlayerList::CellColour::Cyan: return QColor(Qt::cyan);
  }
  return QColor(Qt::black);
}

} // namespace

clsPlayerListView::clsPlayerListView(clsPlayerList &players, QTreeWidget *view, QObject *parent)
    : QObject(parent), m_players(players), m_view(view) {
  m_players.SetChangedHandler([this] { Refresh(); });
  // The main window lays the list out again whenever its own size changes;
  // the columns follow the list's new width.
  if (m_view) {
    m_view->viewport()->installEventFilter(this);
    // Headings in another language need other widths.
    connect(m_view->model(), &QAbstractItemModel::headerDataChanged, this,
            &clsPlayerListView::FitMainColumns);
  }
  Refresh();
}

clsPlayerListView::~clsPlayerListView() {
  m_players.SetChangedHandler({});
}

void clsPlayerListView::CreateColumns() {
  if (!m_view)
    return;
  static constexpr std::array<double, clsPlayerList::ColumnCount> Shares{
      5, 30, 17.7, 20, 17.7, 20, 19, 22, 10, 10, 10, 10, 10};
  const QStringList headings{QString(),
                             NetStrings::NetText(102),
                             NetStrings::NetText(101),
                             NetStrings::NetText(103),
                             NetStrings::NetText(104),
                             NetStrings::NetText(105),
                             NetStrings::NetText(106),
                             NetStrings::NetText(107),
                             QStringLiteral("11"),
                             QStringLiteral("5"),
                             QStringLiteral("3"),
                             QStringLiteral("2"),
                             QStringLiteral("1")};
  m_view->setColumnCount(clsPlayerList::ColumnCount);
  m_view->setHeaderLabels(headings);
  m_view->setRootIsDecorated(false);
  m_view->header()->setStretchLastSection(false);
  // Shares of the list's width, but never narrower than the heading: the
  // substituted fonts are wider than the ones the shares were made for, and a
  // clipped "Score" says nothing (the list scrolls sideways instead).
  const int width = m_view->viewport()->width();
  for (int c = 0; c < clsPlayerList::ColumnCount; ++c)
    m_view->setColumnWidth(c, std::max(static_cast<int>(width * Shares[c] / 100.0),
                                       m_view->header()->sectionSizeHint(c)));
  m_extendedShown = true;
  ApplyStatisticsVisibility();
  FitMainColumns();
  ScrollSidewaysOnlyWithRows();
}

bool clsPlayerListView::eventFilter(QObject *watched, QEvent *event) {
  if (m_view && watched == m_view->viewport() && event->type() == QEvent::Resize)
    FitMainColumns();
  return QObject::eventFilter(watched, event);
}

std::array<int, clsPlayerList::FirstExtendedColumn> clsPlayerListView::MainColumnMinimums() const {
  std::array<int, clsPlayerList::FirstExtendedColumn> widths{};
  const QFontMetrics metrics(m_view->font());
  // A cell's text is drawn inside a margin on either side; a text wider than
  // the rest of the cell is cut short with an ellipsis.
  const int margin =
      2 * (m_view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_view) + 1) + 2;
  const auto textWidth = [&](const QString &text) {
    return metrics.horizontalAdvance(text) + margin;
  };
  // The widest value a number column can hold: totals of five digits (the
  // ranking keeps five), single games of four.
  static constexpr std::array<const char *, clsPlayerList::FirstExtendedColumn> Widest{
      "4", "", "8888", "88888", "8888", "88888"};
  for (int c = 0; c < clsPlayerList::FirstExtendedColumn; ++c) {
    int width = std::max(m_view->header()->sectionSizeHint(c),
                         textWidth(QString::fromLatin1(Widest[static_cast<std::size_t>(c)])));
    for (int i = 0; i < m_view->topLevelItemCount(); ++i)
      width = std::max(width, textWidth(m_view->topLevelItem(i)->text(c)));
    widths[static_cast<std::size_t>(c)] = width;
  }
  // A name of MaxNameLength of the widest capital, so any such name shows.
  int widestLetter = 0;
  for (char letter = 'A'; letter <= 'Z'; ++letter)
    widestLetter = std::max(widestLetter, metrics.horizontalAdvance(QLatin1Char(letter)));
  widths[1] = std::max(widths[1], widestLetter * MaxNameLength + margin);
  return widths;
}

int clsPlayerListView::ExtendedColumnsWidth() const {
  int extended = 0;
  for (int c = clsPlayerList::FirstExtendedColumn; c < clsPlayerList::ColumnCount; ++c)
    if (!m_view->isColumnHidden(c))
      extended += m_view->columnWidth(c);
  return extended;
}

void clsPlayerListView::FitMainColumns() {
  if (!m_view || m_view->columnCount() < clsPlayerList::ColumnCount)
    return;
  std::array<int, clsPlayerList::FirstExtendedColumn> widths = MainColumnMinimums();
  int others = 0;
  for (int c = 0; c < clsPlayerList::FirstExtendedColumn; ++c)
    if (c != 1)
      others += widths[static_cast<std::size_t>(c)];
  const int extended = ExtendedColumnsWidth();
  // The name column takes the room left: beside the statistics when all the
  // columns fit, otherwise up to the list's edge, so that the main columns
  // fill what shows without scrolling and the statistics follow.
  const int room = m_view->viewport()->width() - others;
  widths[1] = std::max(widths[1], room - extended >= widths[1] ? room - extended : room);
  for (int c = 0; c < clsPlayerList::FirstExtendedColumn; ++c)
    if (m_view->columnWidth(c) != widths[static_cast<std::size_t>(c)])
      m_view->setColumnWidth(c, widths[static_cast<std::size_t>(c)]);
}

int clsPlayerListView::RowHeight() const {
  if (m_view->topLevelItemCount() > 0)
    return std::max(1, static_cast<const QAbstractItemView *>(m_view.data())->sizeHintForRow(0));
  // No row to measure yet: one of a list like this, in the same font.
  const QString fontKey = m_view->font().key();
  if (m_emptyRowHeight <= 0 || fontKey != m_emptyRowFont) {
    QTreeWidget probe;
    probe.setStyle(m_view->style());
    probe.setFont(m_view->font());
    probe.setRootIsDecorated(false);
    probe.setColumnCount(1);
    new QTreeWidgetItem(&probe, {QStringLiteral("8")});
    m_emptyRowHeight = std::max(1, static_cast<const QAbstractItemView &>(probe).sizeHintForRow(0));
    m_emptyRowFont = fontKey;
  }
  return m_emptyRowHeight;
}

int clsPlayerListView::HeightForRows(int rows, int width) const {
  if (!m_view)
    return 0;
  const int frame = 2 * m_view->frameWidth();
  int height = frame + m_view->header()->sizeHint().height() + rows * RowHeight();
  // The extended statistics are reached by scrolling sideways when the main
  // columns at their narrowest and the statistics are wider than the list:
  // the scroll bar then takes its room below the rows.
  if (m_view->columnCount() >= clsPlayerList::ColumnCount) {
    const auto minimums = MainColumnMinimums();
    int needed = ExtendedColumnsWidth();
    for (int w : minimums)
      needed += w;
    if (needed > width - frame)
      height += m_view->horizontalScrollBar()->sizeHint().height();
  }
  return height;
}

void clsPlayerListView::Refresh() {
  if (!m_view)
    return;
  const auto &rows = m_players.Rows();
  // Rows are found by key, so a sorted view keeps its order.
  for (int i = m_view->topLevelItemCount() - 1; i >= 0; --i) {
    const QString key = m_view->topLevelItem(i)->data(0, KeyRole).toString();
    const bool known = std::any_of(rows.begin(), rows.end(), [&key](const auto &row) {
      return QString::fromLatin1(row.Key.c_str()) == key;
    });
    if (!known)
      delete m_view->takeTopLevelItem(i);
  }
  const QString point = QLocale().decimalPoint();
  const char separator = point == QLatin1String(",") ? ',' : '.';
  for (std::size_t r = 0; r < rows.size(); ++r) {
    const clsPlayerList::Row &row = rows[r];
    QTreeWidgetItem *item = ItemOf(static_cast<int>(r) + 1);
    if (!item) {
      item = new QTreeWidgetItem(m_view);
      item->setData(0, KeyRole, QString::fromLatin1(row.Key.c_str()));
    }
    for (int c = 0; c < clsPlayerList::ColumnCount; ++c) {
      // Item texts are never interpreted as markup, so a peer's name stays plain.
      item->setText(c, cp1252::toQString(clsPlayerList::CellText(row, c, separator)));
      item->setForeground(c, ColourOf(row.Colours[static_cast<std::size_t>(c)]));
    }
  }
  ApplyStatisticsVisibility();
  FitMainColumns();
  ScrollSidewaysOnlyWithRows();
}

void clsPlayerListView::ScrollSidewaysOnlyWithRows() {
  // An empty table has no statistics to reach: no scroll bar under it then.
  m_view->setHorizontalScrollBarPolicy(m_view->topLevelItemCount() > 0 ? Qt::ScrollBarAsNeeded
                                                                       : Qt::ScrollBarAlwaysOff);
}

QTreeWidgetItem *clsPlayerListView::ItemOf(int playerNum) const {
  if (!m_view)
    return nullptr;
  const QString key = QStringLiteral("P%1").arg(playerNum);
  for (int i = 0; i < m_view->topLevelItemCount(); ++i) {
    if (m_view->topLevelItem(i)->data(0, KeyRole).toString() == key)
      return m_view->topLevelItem(i);
  }
  return nullptr;
}

void clsPlayerListView::ApplyStatisticsVisibility() {
  if (!m_view || m_view->columnCount() < clsPlayerList::ColumnCount)
    return;
  const bool wanted = m_players.ShowStatistics();
  if (wanted == m_extendedShown)
    return;
  for (int c = clsPlayerList::ColumnCount - 1; c >= clsPlayerList::FirstExtendedColumn; --c) {
    const auto slot = static_cast<std::size_t>(c - clsPlayerList::FirstExtendedColumn);
    if (wanted) {
      m_view->setColumnHidden(c, false);
      m_view->setColumnWidth(c, m_savedWidths[slot]);
    } else {
      m_savedWidths[slot] = m_view->columnWidth(c);
      m_view->setColumnHidden(c, true);
    }
  }
  m_extendedShown = wanted;
  emit HeightNeedChanged();
}
