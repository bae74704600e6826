#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <array>

class QTreeWidget;
class QTreeWidgetItem;
class clsPlayerList;

// Shows a clsPlayerList in the main window's players list: one row per
// player keyed "P1".."P4", the values as text and each cell in the colour the
// list chose. Hiding the extended statistics sets their seven columns to
// width 0 and gives them their widths back when they are shown again.
//
// The main columns (rank, name, scores and words) always fit the list's
// width, whatever its size and the font: each number column as wide as its
// heading and values need, the name column the rest, and never narrower than
// a name of MaxNameLength characters. The extended statistics follow them,
// reached by scrolling sideways when the list is too narrow for all.
class clsPlayerListView final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(clsPlayerListView)

public:
  // Binds the list to the view; the view follows every later change.
  clsPlayerListView(clsPlayerList &players, QTreeWidget *view, QObject *parent = nullptr);
  ~clsPlayerListView() override;

  // Creates the thirteen columns with their headings and widths as shares of
  // the view's width.
  void CreateColumns();
  // Redraws every row from the list.
  void Refresh();
  QTreeWidgetItem *ItemOf(int playerNum) const;
  // The height in pixels at which a list of the given width shows its
  // heading and that many rows without scrolling up or down, with room for
  // the sideways scroll bar when the columns need it.
  int HeightForRows(int rows, int width) const;

  // The longest name the name column always shows whole.
  static constexpr int MaxNameLength = 12;

signals:
  // Showing or hiding the extended statistics brings or takes away the
  // sideways scroll bar, and with it the height the rows need.
  void HeightNeedChanged();

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ApplyStatisticsVisibility();
  // Sets the widths of the main columns to the list's width.
  void FitMainColumns();
  // The narrowest each main column may be for its heading and values.
  std::array<int, 6> MainColumnMinimums() const;
  int ExtendedColumnsWidth() const;
  int RowHeight() const;
  void ScrollSidewaysOnlyWithRows();

  clsPlayerList &m_players;
  QPointer<QTreeWidget> m_view;
  bool m_extendedShown = true;
  std::array<int, 7> m_savedWidths{};
  mutable int m_emptyRowHeight = 0;
  mutable QString m_emptyRowFont;
};
