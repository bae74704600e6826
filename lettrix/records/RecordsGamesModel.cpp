/*
 * Serves the HistoryFile's games to a table view, newest game in row 0, without copying them: each
 * cell is read from the history when a view asks for it. The history is held by reference, so it
 * must outlive the model, and after the history is refreshed the owner calls Reload so that views
 * ask again. SetTexts supplies the column headers and the two opponent names.
 */
#include "records/RecordsGamesModel.h"

#include <QDateTime>

namespace {

QString fromFile(std::string_view text) {
  // Text in the history file is UTF-8.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

RecordsGamesModel::RecordsGamesModel(const GameHistory::HistoryFile &history, QObject *parent)
    : QAbstractTableModel(parent), m_history(history) {}

void RecordsGamesModel::SetTexts(const QStringList &headers, const QString &solo,
                                 const QString &computer) {
  m_headers = headers;
  m_solo = solo;
  m_computer = computer;
  // Of the cells, only the Opponent column shows these texts, so only it is reported as changed;
  // an empty table has no rows to report.
  emit headerDataChanged(Qt::Horizontal, 0, kColumns - 1);
  if (rowCount() > 0)
    emit dataChanged(index(0, Opponent), index(rowCount() - 1, Opponent));
}

void RecordsGamesModel::Reload() {
  // Nothing is cached here, so an empty reset is enough to make views drop every row and ask again
  // for the row count and cells.
  beginResetModel();
  endResetModel();
}

std::size_t RecordsGamesModel::GameOfRow(int row) const {
  // Rows run newest first: with 10 games, row 0 is game 9 and row 9 is game 0. The row must be
  // below the game count.
  return m_history.size() - 1 - static_cast<std::size_t>(row);
}

int RecordsGamesModel::rowCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : static_cast<int>(m_history.size());
}

int RecordsGamesModel::columnCount(const QModelIndex &parent) const {
  return parent.isValid() ? 0 : kColumns;
}

QString RecordsGamesModel::ShownDate(std::string_view stored) {
  const QDateTime date = QDateTime::fromString(fromFile(stored), Qt::ISODate);
  // A stored date that does not parse as ISO 8601 is shown exactly as stored.
  return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                        : fromFile(stored);
}

QString RecordsGamesModel::ShownShare(double share) {
  return QStringLiteral("%1 %").arg(share, 0, 'f', 1);
}

QString RecordsGamesModel::OpponentText(GameHistory::Opponent opponent) const {
  switch (opponent) {
  case GameHistory::Opponent::None: return m_solo;
  case GameHistory::Opponent::Computer: return m_computer;
  }
  // Reached only for a value outside the enum, which is shown as solo.
  return m_solo;
}

QVariant RecordsGamesModel::data(const QModelIndex &index, int role) const {
  if (!index.isValid() || index.row() < 0 || index.row() >= rowCount())
    return {};
  const std::size_t game = GameOfRow(index.row());
  const auto column = static_cast<Column>(index.column());
  // The code role answers for any column, so a selected row's code can be read through whichever
  // index a view holds.
  if (role == kCodeRole)
    return fromFile(m_history.Code(game));
  if (role == Qt::TextAlignmentRole) {
    switch (column) {
    case Minutes:
    case Score:
    case Words:
    case BoardScore:
    case Share: return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    case Date:
    case Dictionary:
    case Code:
    case Opponent: return QVariant::fromValue(Qt::AlignLeft | Qt::AlignVCenter);
    }
    return {};
  }
  if (role != Qt::DisplayRole)
    return {};
  switch (column) {
  case Date: return ShownDate(m_history.Date(game));
  case Dictionary: return fromFile(m_history.Dictionary(game));
  case Minutes: return m_history.Minutes(game);
  case Code: return fromFile(m_history.Code(game));
  case Score: return static_cast<qint64>(m_history.Score(game));
  case Words: return static_cast<qint64>(m_history.Words(game));
  case BoardScore: return static_cast<qint64>(m_history.BoardScore(game));
  case Share: return ShownShare(m_history.Share(game));
  case Opponent: return OpponentText(m_history.OpponentOf(game));
  }
  return {};
}

QVariant RecordsGamesModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
      section >= m_headers.size())
    return {};
  return m_headers[section];
}

Qt::ItemFlags RecordsGamesModel::flags(const QModelIndex &index) const {
  if (!index.isValid())
    return Qt::NoItemFlags;
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}
