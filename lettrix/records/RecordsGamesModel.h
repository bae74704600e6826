#pragma once

#include <QAbstractTableModel>
#include <QStringList>

#include "records/GameHistory.h"

// The past games, newest first, for a table view: each cell is made when the
// view asks for it, so a long history costs only the rows on screen.
class RecordsGamesModel final : public QAbstractTableModel {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(RecordsGamesModel)

public:
  enum Column { Date, Dictionary, Minutes, Code, Score, Words, BoardScore, Share, Opponent };
  static constexpr int kColumns = Opponent + 1;
  static constexpr int kCodeRole = Qt::UserRole;

  explicit RecordsGamesModel(const GameHistory::HistoryFile &history, QObject *parent = nullptr);

  // Header texts, one per column, and the names of the two kinds of game.
  void SetTexts(const QStringList &headers, const QString &solo, const QString &computer);
  // The history changed: every row again.
  void Reload();
  // The game shown in a row, 0-based in the order played.
  std::size_t GameOfRow(int row) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;

  // Dates are stored in UTC and shown in the player's own time.
  static QString ShownDate(std::string_view stored);
  static QString ShownShare(double share);
  QString OpponentText(GameHistory::Opponent opponent) const;

private:
  const GameHistory::HistoryFile &m_history;
  QStringList m_headers;
  QString m_solo;
  QString m_computer;
};
