#pragma once

#include <QDialog>

#include "records/GameHistory.h"

class ProgressChart;
class QLabel;
class QPushButton;
class QTreeWidget;

// The record of one's games: the best score for each dictionary and game
// length, a chart of the share of each board's points found, and the list of
// past games, newest first, from which a board is played again by its code.
// The window only shows what it is given; the main window reads the file.
class frmRecords final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmRecords)

public:
  explicit frmRecords(QWidget *parent = nullptr);
  ~frmRecords() override;

  void ApplyTexts();
  void ShowHistory(const GameHistory::History &history);

  QTreeWidget *lvBest() const { return m_lvBest; }
  ProgressChart *picProgress() const { return m_chart; }
  QTreeWidget *lvGames() const { return m_lvGames; }
  QLabel *lblDamaged() const { return m_lblDamaged; }
  QPushButton *cmdPlayAgain() const { return m_cmdPlayAgain; }
  QPushButton *cmdClose() const { return m_cmdClose; }

signals:
  // The player asked to play the selected game's board again.
  void PlayCodeRequested(const QString &code);

private:
  void playSelected();

  QLabel *m_lblBest = nullptr;
  QTreeWidget *m_lvBest = nullptr;
  QLabel *m_lblProgress = nullptr;
  ProgressChart *m_chart = nullptr;
  QLabel *m_lblGames = nullptr;
  QTreeWidget *m_lvGames = nullptr;
  QLabel *m_lblDamaged = nullptr;
  QPushButton *m_cmdPlayAgain = nullptr;
  QPushButton *m_cmdClose = nullptr;
  GameHistory::History m_history;
};
