#pragma once

#include <QDialog>
#include <QHash>
#include <QIcon>

#include <functional>
#include <memory>

class QLabel;
class QPushButton;
class QTreeWidget;
class WordlistTreeView;
class IWordlistView;

// The solver's results: every word of the board with its score, how many
// there are and what they are worth, and how many of them no player found.
// Shared words carry the finder's LED. A click on a column heading sorts by
// it (descending first, then reversing); a double-click asks for the word's
// definition. OK and the close button only hide the window.
class frmSolverResult final : public QDialog {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(frmSolverResult)

public:
  // Interface texts by string-table id (100, 101, 400 to 404).
  using TextSource = std::function<QString(int id)>;

  explicit frmSolverResult(QWidget *parent = nullptr);
  ~frmSolverResult() override;

  void ApplyTexts(const TextSource &text);
  // Deletes all rows, turns sorting off and shows "0" in the four numbers.
  void Initialize();
  void setImageList(const QHash<QString, QIcon> &icons);
  IWordlistView *wordView() const;

  void SetTotals(int words, int score);
  void SetUniqueTotals(int words, int score);

  QTreeWidget *lvWords() const { return m_lvWords; }
  QLabel *lblTotalWords() const { return m_lblTotalWords; }
  QLabel *lblTotalScore() const { return m_lblTotalScore; }
  QLabel *lblUniqueWords() const { return m_lblUniqueWords; }
  QLabel *lblUniqueScore() const { return m_lblUniqueScore; }
  QPushButton *cmdOK() const { return m_cmdOK; }

signals:
  // The user double-clicked a word: look it up with the definitions tool.
  void LookUpRequested(const QString &word);

private:
  void sortByColumn(int column);

  QTreeWidget *m_lvWords = nullptr;
  QLabel *m_lblTotalWords = nullptr;
  QLabel *m_lblTotalScore = nullptr;
  QLabel *m_lblUniqueWords = nullptr;
  QLabel *m_lblUniqueScore = nullptr;
  QLabel *m_captions[4] = {};
  QPushButton *m_cmdOK = nullptr;
  std::unique_ptr<WordlistTreeView> m_view;
  bool m_sorted = false;
  Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};
