#include "records/frmRecords.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "locale/LangStrings.h"
#include "records/ProgressChart.h"

namespace {

using LettrixLang::LoadLangString;

constexpr int kCodeRole = Qt::UserRole;

QString fromFile(const std::string &text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Dates are stored in UTC and shown in the player's own time.
QString shownDate(const std::string &stored) {
  const QDateTime date = QDateTime::fromString(fromFile(stored), Qt::ISODate);
  return date.isValid() ? date.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                        : fromFile(stored);
}

QTreeWidget *makeList(QWidget *parent, const QString &name) {
  auto *list = new QTreeWidget(parent);
  list->setObjectName(name);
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
  item->setData(column, Qt::DisplayRole, value);
  item->setTextAlignment(column, Qt::AlignRight | Qt::AlignVCenter);
}

} // namespace

frmRecords::frmRecords(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmRecords"));
  setModal(false);
  m_lblBest = heading(this);
  m_lvBest = makeList(this, QStringLiteral("lvBest"));
  m_lblProgress = heading(this);
  m_chart = new ProgressChart(this);
  m_lblGames = heading(this);
  m_lvGames = makeList(this, QStringLiteral("lvGames"));
  m_lblDamaged = new QLabel(this);
  m_lblDamaged->setObjectName(QStringLiteral("lblDamaged"));
  m_lblDamaged->setTextFormat(Qt::PlainText);
  m_lblDamaged->setWordWrap(true);
  m_lblDamaged->hide();
  m_cmdPlayAgain = new QPushButton(this);
  m_cmdPlayAgain->setObjectName(QStringLiteral("cmdPlayAgain"));
  m_cmdPlayAgain->setEnabled(false);
  m_cmdClose = new QPushButton(this);
  m_cmdClose->setObjectName(QStringLiteral("cmdClose"));
  m_cmdClose->setDefault(true);

  const int line = fontMetrics().height();
  m_lvBest->setMinimumHeight(line * 5);
  m_lvGames->setMinimumHeight(line * 7);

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

  connect(m_cmdClose, &QPushButton::clicked, this, &QDialog::hide);
  connect(m_cmdPlayAgain, &QPushButton::clicked, this, &frmRecords::playSelected);
  connect(m_lvGames, &QTreeWidget::itemDoubleClicked, this, &frmRecords::playSelected);
  connect(m_lvGames, &QTreeWidget::itemSelectionChanged, this,
          [this] { m_cmdPlayAgain->setEnabled(!m_lvGames->selectedItems().isEmpty()); });
  ApplyTexts();
  resize(line * 62, line * 42); // wide enough for every column of the past games
}

frmRecords::~frmRecords() = default;

void frmRecords::ApplyTexts() {
  setWindowTitle(LoadLangString(224));
  m_lblBest->setText(LoadLangString(225));
  m_lvBest->setHeaderLabels({LoadLangString(226), LoadLangString(227), LoadLangString(101),
                             LoadLangString(229), LoadLangString(230), LoadLangString(231)});
  m_lblProgress->setText(LoadLangString(232));
  m_chart->SetTexts(LoadLangString(233), LoadLangString(234), LoadLangString(242));
  m_lblGames->setText(LoadLangString(235));
  m_lvGames->setHeaderLabels({LoadLangString(231), LoadLangString(226), LoadLangString(227),
                              LoadLangString(236), LoadLangString(101), LoadLangString(229),
                              LoadLangString(237), LoadLangString(238)});
  m_cmdPlayAgain->setText(LoadLangString(239));
  m_cmdClose->setText(LoadLangString(240));
  if (m_history.damagedLines > 0)
    m_lblDamaged->setText(
        LoadLangString(241, {{QStringLiteral("|1"), QString::number(m_history.damagedLines)},
                             {QStringLiteral("|2"), QString::number(m_history.firstDamagedLine)}}));
}

void frmRecords::ShowHistory(const GameHistory::History &history) {
  m_history = history;
  m_lvBest->clear();
  for (const GameHistory::BestScore &best : GameHistory::BestScores(history.games)) {
    auto *item = new QTreeWidgetItem(m_lvBest);
    item->setText(0, fromFile(best.dictionary));
    setNumber(item, 1, best.minutes);
    setNumber(item, 2, best.score);
    setNumber(item, 3, best.words);
    setNumber(item, 4, static_cast<qint64>(best.games));
    item->setText(5, shownDate(best.date));
  }

  const std::vector<GameHistory::ProgressPoint> points = GameHistory::Progress(history.games);
  m_chart->SetPoints(points);

  m_lvGames->clear();
  for (std::size_t i = history.games.size(); i-- > 0;) {
    const GameHistory::GameRecord &game = history.games[i];
    auto *item = new QTreeWidgetItem(m_lvGames);
    item->setText(0, shownDate(game.date));
    item->setData(0, kCodeRole, fromFile(game.code));
    item->setText(1, fromFile(game.dictionary));
    setNumber(item, 2, game.minutes);
    item->setText(3, fromFile(game.code));
    setNumber(item, 4, game.score);
    setNumber(item, 5, game.words);
    setNumber(item, 6, game.boardScore);
    item->setText(7, QStringLiteral("%1 %").arg(points[i].share, 0, 'f', 1));
    item->setTextAlignment(7, Qt::AlignRight | Qt::AlignVCenter);
  }
  m_cmdPlayAgain->setEnabled(false);
  m_lblDamaged->setVisible(history.damagedLines > 0);
  ApplyTexts();
}

void frmRecords::playSelected() {
  const QList<QTreeWidgetItem *> selected = m_lvGames->selectedItems();
  if (selected.isEmpty())
    return;
  emit PlayCodeRequested(selected.front()->data(0, kCodeRole).toString());
}
