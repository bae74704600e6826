/*
 * Builds the records window: a list of best scores, a chart of the recent share of points found,
 * and a table of every game, all fed from one HistoryFile member. ShowHistoryFile refreshes that
 * file, and when something changed showHistory rebuilds the best list, gives the chart the latest
 * points and resets the table model, which reads the history by reference. ApplyTexts sets every
 * visible text from the language strings, and fitColumns then sizes the table and window to fit
 * them. Selecting a game and pressing Play again, or double-clicking it, emits PlayCodeRequested
 * with the game's board code once that code parses.
 */
#include "records/frmRecords.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

#include "board/BoardCode.h"
#include "common/Cp1252Qt.h"
#include "locale/LangStrings.h"
#include "records/ProgressChart.h"
#include "records/RecordsGamesModel.h"

namespace {

using LettrixLang::LoadLangString;

QString fromFile(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QTreeWidget *makeBestList(QWidget *parent) {
  auto *list = new QTreeWidget(parent);
  list->setObjectName(QStringLiteral("lvBest"));
  list->setRootIsDecorated(false);
  list->setUniformRowHeights(true);
  list->setAlternatingRowColors(true);
  list->setSelectionMode(QAbstractItemView::SingleSelection);
  list->setEditTriggers(QAbstractItemView::NoEditTriggers);
  list->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  return list;
}

QLabel *heading(QWidget *parent) {
  auto *label = new QLabel(parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

// Numbers go in as numbers, right-aligned.
void setNumber(QTreeWidgetItem *item, int column, qint64 value) {
  // The value goes in as a number, so the list formats it itself instead of holding fixed text.
  item->setData(column, Qt::DisplayRole, value);
  item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

frmRecords::frmRecords(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmRecords"));
  setModal(false);
  m_lblBest = heading(this);
  m_lvBest = makeBestList(this);
  m_lblProgress = heading(this);
  m_chart = new ProgressChart(this);
  m_lblGames = heading(this);
  // The model keeps a reference to m_history, which lives as long as the dialog; ShowHistoryFile
  // assigns into this same member, so the reference stays valid.
  m_model = new RecordsGamesModel(m_history, this);
  m_lvGames = new QTableView(this);
  m_lvGames->setObjectName(QStringLiteral("lvGames"));
  m_lvGames->setModel(m_model);
  m_lvGames->setShowGrid(false);
  m_lvGames->setWordWrap(false);
  m_lvGames->setAlternatingRowColors(true);
  m_lvGames->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_lvGames->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lvGames->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lvGames->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  m_lvGames->verticalHeader()->hide();
  // Every row the same height: the view never measures the rows off screen.
  m_lvGames->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  m_lvGames->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  m_lvGames->horizontalHeader()->setHighlightSections(false);
  m_lvGames->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_lblDamaged = new QLabel(this);
  m_lblDamaged->setObjectName(QStringLiteral("lblDamaged"));
  m_lblDamaged->setTextFormat(Qt::PlainText);
  m_lblDamaged->setWordWrap(true);
  m_lblDamaged->hide();
  m_cmdPlayAgain = new QPushButton(this);
  m_cmdPlayAgain->setObjectName(QStringLiteral("cmdPlayAgain"));
  // Nothing is selected at first, so there is no game to play again.
  m_cmdPlayAgain->setEnabled(false);
  m_cmdClose = new QPushButton(this);
  m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
  m_cmdClose->setDefault(true);

  // Heights come from the font's line height, so the layout scales with the font.
  const int line = fontMetrics().height();
  m_lvBest->setMinimumHeight(line * 5);
  m_lvGames->setMinimumHeight(line * 7);
  m_lvGames->verticalHeader()->setDefaultSectionSize(line + line / 3);

  auto *buttons = new QHBoxLayout;
  buttons->addWidget(m_cmdPlayAgain);
  buttons->addStretch();
  buttons->addWidget(m_cmdClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(m_lblBest);
  layout->addWidget(m_lvBest, 2);
  layout->addWidget(m_lblProgress);
  layout->addWidget(m_chart, 4);
  layout->addWidget(m_lblGames);
  layout->addWidget(m_lvGames, 3);
  layout->addWidget(m_lblDamaged);
  layout->addLayout(buttons);

  // Close only hides the dialog, so the history read so far is kept for the next showing.
  connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::hide);
  connect(m_cmdPlayAgain, &QPushButton::clicked, this, &frmRecords::playSelected);
  connect(m_lvGames, &QTableView::doubleClicked, this, &frmRecords::playSelected);
  connect(m_lvGames->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { m_cmdPlayAgain->setEnabled(m_lvGames->selectionModel()->hasSelection()); });
  resize(line * 62, line * 42);
  // Texts come last, once every widget they go into exists; this call also sizes the columns.
  ApplyTexts();
}

frmRecords::~frmRecords() = default;

void frmRecords::ApplyTexts() {
  setWindowTitle(LoadLangString(224));
  m_lblBest->setText(LoadLangString(225));
  m_lvBest->setHeaderLabels({LoadLangString(226), LoadLangString(227), LoadLangString(101),
                             LoadLangString(229), LoadLangString(230), LoadLangString(231),
                             LoadLangString(256)});
  const QString solo = LoadLangString(257);
  const QString computer = LoadLangString(265);
  // Each row's opponent text is rebuilt from the number that showHistory keeps in its user data,
  // so a language change relabels the rows without rebuilding the list.
  for (int i = 0; i < m_lvBest->topLevelItemCount(); ++i) {
    QTreeWidgetItem *item = m_lvBest->topLevelItem(i);
    item->setText(6, item->data(6, Qt::UserRole).toInt() ==
                             static_cast<int>(GameHistory::Opponent::Computer)
                         ? computer
                         : solo);
  }
  m_lblProgress->setText(LoadLangString(232));
  m_chart->SetTexts(LoadLangString(233), LoadLangString(234), LoadLangString(242));
  m_lblGames->setText(LoadLangString(235));
  m_model->SetTexts({LoadLangString(231), LoadLangString(226), LoadLangString(227),
                     LoadLangString(236), LoadLangString(101), LoadLangString(229),
                     LoadLangString(237), LoadLangString(238), LoadLangString(256)},
                    solo, computer);
  m_cmdPlayAgain->setText(LoadLangString(239));
  m_cmdClose->setText(LoadLangString(240));
  // Only the text is set here; showHistory decides whether the label shows. The |1 and |2 in the
  // string become the damaged line count and the first damaged line.
  if (m_history.DamagedLines() > 0)
    m_lblDamaged->setText(LoadLangString(
        241, {{QStringLiteral("|1"), QString::number(m_history.DamagedLines())},
              {QStringLiteral("|2"), QString::number(m_history.FirstDamagedLine())}}));
  // Column widths depend on the new headers and opponent names, so they are measured again after
  // each change of texts.
  fitColumns();
}

// Each column as wide as its header and the widest text it can hold (every
// date, code and share is as wide as the next; the newest rows stand for the
// numbers), and the window wide enough for all of them.
void frmRecords::fitColumns() {
  QHeaderView *header = m_lvGames->horizontalHeader();
  const QFontMetrics metrics = m_lvGames->fontMetrics();
  const int padding = metrics.height();
  // Only the first 50 rows, which are the newest games, are measured, so a long history does not
  // slow this down.
  const int sample = std::min(m_model->rowCount(), 50);
  int total = 0;
  for (int column = 0; column < RecordsGamesModel::kColumns; ++column) {
    int width = header->sectionSizeHint(column);
    for (int row = 0; row < sample; ++row)
      width =
          std::max(width, metrics.horizontalAdvance(m_model->index(row, column).data().toString()) +
                              padding);
    // Dates and shares always have the same width, so a template date and a 100 % share size their
    // columns even when no row is sampled.
    if (column == RecordsGamesModel::Date)
      width =
          std::max(width, metrics.horizontalAdvance(QStringLiteral("0000-00-00 00:00")) + padding);
    if (column == RecordsGamesModel::Share)
      width = std::max(width,
                       metrics.horizontalAdvance(RecordsGamesModel::ShownShare(100.0)) + padding);
    // Either opponent name can appear in any row, so both are measured.
    if (column == RecordsGamesModel::Opponent)
      width = std::max(
          {width,
           metrics.horizontalAdvance(m_model->OpponentText(GameHistory::Opponent::None)) + padding,
           metrics.horizontalAdvance(m_model->OpponentText(GameHistory::Opponent::Computer)) +
               padding});
    header->resizeSection(column, width);
    total += width;
  }
  // The list's frame and scroll bar, and the window's margins around it.
  const int frame = m_lvGames->frameWidth() * 2;
  const int scrollBar = m_lvGames->verticalScrollBar()->sizeHint().width();
  const QMargins margins = layout()->contentsMargins();
  const int needed = total + frame + scrollBar + margins.left() + margins.right();
  const int best = m_lvBest->header()->length() + m_lvBest->frameWidth() * 2 + scrollBar +
                   margins.left() + margins.right();
  // The window only grows: one that is already wide enough keeps its width.
  setMinimumWidth(std::max(needed, best));
  if (width() < minimumWidth())
    resize(minimumWidth(), height());
}

void frmRecords::ShowHistoryFile(const std::string &path) {
  if (path != m_history.Path())
    m_history = GameHistory::HistoryFile(path);
  // An empty best list means nothing has been shown yet or there are no games, so it is built even
  // when Refresh reports no change; an unchanged file with games costs no rebuild.
  if (m_history.Refresh() || m_lvBest->topLevelItemCount() == 0)
    showHistory();
}

void frmRecords::showHistory() {
  m_lvBest->clear();
  for (const GameHistory::BestScore &best : m_history.BestScores()) {
    auto *item = new QTreeWidgetItem(m_lvBest);
    item->setText(0, fromFile(best.dictionary));
    setNumber(item, 1, best.minutes);
    setNumber(item, 2, best.score);
    setNumber(item, 3, best.words);
    setNumber(item, 4, static_cast<qint64>(best.games));
    item->setText(5, RecordsGamesModel::ShownDate(best.date));
    // The opponent is kept as its number; the ApplyTexts call below turns it into text.
    item->setData(6, Qt::UserRole, static_cast<int>(best.opponent));
  }
  // With N games and K = kChartGames, the first point is game N − K + 1, or game 1 when there are
  // fewer than K games: were K 100, 130 games would start the axis at 31.
  m_chart->SetPoints(m_history.RecentProgress(kChartGames),
                     m_history.size() - std::min(m_history.size(), kChartGames) + 1);
  m_model->Reload();
  // The reset clears the table's selection, so there is no game to play again.
  m_cmdPlayAgain->setEnabled(false);
  m_lblDamaged->setVisible(m_history.DamagedLines() > 0);
  ApplyTexts();
}

void frmRecords::playSelected() {
  const QModelIndexList rows = m_lvGames->selectionModel()->selectedRows();
  if (rows.isEmpty())
    return;
  // With single selection the first selected row is the only one, and the code role gives its
  // board code whichever column was clicked.
  const QString code = rows.front().data(RecordsGamesModel::kCodeRole).toString();
  // The player typed nothing: a code that does not read is the file's fault.
  if (!BoardCode::Parse(cp1252::fromQString(code)).board) {
    // The warning is non-modal and deletes itself when closed, so nothing needs to keep it.
    auto *box = new QMessageBox(QMessageBox::Warning, LoadLangString(2), LoadLangString(258),
                                QMessageBox::Ok, this);
    box->setObjectName(QStringLiteral("RecordCodeProblem"));
    box->setTextFormat(Qt::PlainText);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    box->show();
    return;
  }
  emit PlayCodeRequested(code);
}
