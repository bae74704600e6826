#pragma once

#include <QDialog>

#include <string>

#include "records/GameHistory.h"

class ProgressChart;
class QLabel;
class QPushButton;
class QTableView;
class QTreeWidget;
class RecordsGamesModel;

// The record of one's games: the best score for each kind of game (solo or
// against the computer), dictionary and game length, a chart of the share of
// each board's points found in the latest games, and the list of past games,
// newest first, from which a board is played again by its code. The window
// keeps the history file as read and reads only what was added to it since.
class frmRecords final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmRecords)

public:
  // The chart draws at most this many of the latest games.
  static constexpr std::size_t kChartGames = 200;

  explicit frmRecords(QWidget *parent = nullptr);
  ~frmRecords() override;

  void ApplyTexts();
  // Shows the history file at path (in the file system's encoding); the same
  // file again reads only what was appended to it.
  void ShowHistoryFile(const std::string &path);
  const GameHistory::HistoryFile &History() const { return m_history; }

  QTreeWidget *lvBest() const { return m_lvBest; }
  ProgressChart *picProgress() const { return m_chart; }
  QTableView *lvGames() const { return m_lvGames; }
  QLabel *lblDamaged() const { return m_lblDamaged; }
  QPushButton *cmdPlayAgain() const { return m_cmdPlayAgain; }
  QPushButton *cmdClose() const { return m_cmdClose; }

signals:
  // The player asked to play the selected game's board again.
  void PlayCodeRequested(const QString &code);

private:
  void showHistory();
  void playSelected();
  void fitColumns();

  QLabel *m_lblBest = nullptr;
  QTreeWidget *m_lvBest = nullptr;
  QLabel *m_lblProgress = nullptr;
  ProgressChart *m_chart = nullptr;
  QLabel *m_lblGames = nullptr;
  QTableView *m_lvGames = nullptr;
  QLabel *m_lblDamaged = nullptr;
  QPushButton *m_cmdPlayAgain = nullptr;
  QPushButton *m_cmdClose = nullptr;
  GameHistory::HistoryFile m_history;
  RecordsGamesModel *m_model = nullptr;
};
