/*
 * Builds the non-modal, fixed-size results dialog: a two-column word list wrapped by a
 * WordlistTreeView, four caption and number rows under it, and an OK button. The WordlistTreeView,
 * handed out through wordView, fills the rows, and the owner sets the four numbers with SetTotals
 * and SetUniqueTotals. Initialize resets rows, sorting and numbers before a new run. Texts come
 * from a TextSource by id, English by default, so ApplyTexts can be called again later with other
 * texts. Header clicks go to sortByColumn, and double-clicks become LookUpRequested.
 */
#include "tracing/frmSolverResult.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "scoring/WordlistTreeView.h"

namespace {

// Built-in English texts for the ids ApplyTexts asks for; any other id yields an empty string.
QString englishText(int id) {
  switch (id) {
  case 100: return QStringLiteral("Word");
  case 101: return QStringLiteral("Score");
  case 400: return QStringLiteral("Solver Results");
  case 401: return QStringLiteral("Total Words:");
  case 402: return QStringLiteral("Total Score:");
  case 403: return QStringLiteral("Unique Words:");
  case 404: return QStringLiteral("Unique Score:");
  default: return {};
  }
}

// A right-aligned plain-text number that starts at "0"; the minimum width stops the value column
// from collapsing around a single digit.
QLabel *numberLabel(QWidget *parent) {
  auto *label = new QLabel(QStringLiteral("0"), parent);
  label->setTextFormat(Qt::PlainText);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setMinimumWidth(48);
  return label;
}

} // namespace

frmSolverResult::frmSolverResult(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
  // Non-modal, so the main window stays usable while the results are shown.
  setModal(false);
  m_lvWords = new QTreeWidget(this);
  m_lvWords->setObjectName(QStringLiteral("lvWords"));
  m_lvWords->setColumnCount(2);
  m_lvWords->setRootIsDecorated(false);
  m_lvWords->setUniformRowHeights(true);
  m_lvWords->setSelectionMode(QAbstractItemView::SingleSelection);
  m_lvWords->setEditTriggers(QAbstractItemView::NoEditTriggers);
  m_lvWords->header()->setSectionsClickable(true);
  m_lvWords->header()->setStretchLastSection(false);
  // The word takes whatever the score column, sized to its heading and
  // values, leaves; sizing both from the width would run before the layout
  // and clip the heading.
  m_lvWords->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  m_lvWords->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
  m_lvWords->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // m_view fills and clears m_lvWords; the dialog owns the view through the unique pointer, and
  // owns the tree widget as its Qt parent.
  m_view = std::make_unique<WordlistTreeView>(m_lvWords);

  m_lblTotalWords = numberLabel(this);
  m_lblTotalScore = numberLabel(this);
  m_lblUniqueWords = numberLabel(this);
  m_lblUniqueScore = numberLabel(this);
  m_lblTotalWords->setObjectName(QStringLiteral("lblTotalWords"));
  m_lblTotalScore->setObjectName(QStringLiteral("lblTotalScore"));
  m_lblUniqueWords->setObjectName(QStringLiteral("lblUniqueWords"));
  m_lblUniqueScore->setObjectName(QStringLiteral("lblUniqueScore"));
  // The captions get their text in ApplyTexts; their order must match the values array below.
  for (QLabel *&caption : m_captions) {
    caption = new QLabel(this);
    caption->setTextFormat(Qt::PlainText);
  }
  m_cmdOK = new QPushButton(QStringLiteral("OK"), this);
  m_cmdOK->setObjectName(QStringLiteral("cmdOK"));
  m_cmdOK->setDefault(true);

  auto *numbers = new QGridLayout;
  // Row i pairs caption i with value i, so caption text 401 + i must describe values[i]: row 0 is
  // Total Words and row 3 is Unique Score.
  QLabel *values[4] = {m_lblTotalWords, m_lblTotalScore, m_lblUniqueWords, m_lblUniqueScore};
  for (int i = 0; i < 4; ++i) {
    numbers->addWidget(m_captions[i], i, 0);
    numbers->addWidget(values[i], i, 1);
  }
  auto *layout = new QVBoxLayout(this);
  // Stretch factor 1 gives the list all spare height, while the numbers and the button keep their
  // natural size.
  layout->addWidget(m_lvWords, 1);
  layout->addLayout(numbers);
  layout->addWidget(m_cmdOK, 0, Qt::AlignHCenter);

  // OK only hides the dialog, so its rows and numbers are still there the next time it is shown.
  connect(m_cmdOK, &QPushButton::clicked, this, &QWidget::hide);
  connect(m_lvWords->header(), &QHeaderView::sectionClicked, this, &frmSolverResult::sortByColumn);
  // The word sent for lookup is the row's tag data in column 0, not its displayed text; a null
  // item sends nothing.
  connect(m_lvWords, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *item, int) {
    if (item)
      emit LookUpRequested(item->data(0, WordlistTreeView::kTagRole).toString());
  });

  ApplyTexts(englishText);
  // A fixed size, together with the fixed-size window hint, keeps the user from resizing the
  // dialog.
  setFixedSize(300, 420);
}

frmSolverResult::~frmSolverResult() = default;

void frmSolverResult::ApplyTexts(const TextSource &text) {
  setWindowTitle(text(400));
  m_lvWords->setHeaderLabels({text(100), text(101)});
  for (int i = 0; i < 4; ++i)
    m_captions[i]->setText(text(401 + i));
}

// The sort direction is not reset, so the next header click reverses whatever direction was last
// used.
void frmSolverResult::Initialize() {
  m_view->ClearRows();
  m_sorted = false;
  m_lvWords->header()->setSortIndicatorShown(false);
  SetTotals(0, 0);
  SetUniqueTotals(0, 0);
}

void frmSolverResult::setImageList(const QHash<QString, QIcon> &icons) {
  m_view->setIcons(icons);
}

IWordlistView *frmSolverResult::wordView() const {
  return m_view.get();
}

void frmSolverResult::SetTotals(int words, int score) {
  m_lblTotalWords->setText(QString::number(words));
  m_lblTotalScore->setText(QString::number(score));
}

void frmSolverResult::SetUniqueTotals(int words, int score) {
  m_lblUniqueWords->setText(QString::number(words));
  m_lblUniqueScore->setText(QString::number(score));
}

// Each click reverses the direction, which starts ascending when the window
// is made, so the first click sorts in descending order. Scores sort as
// text; their leading blank keeps that order numeric.
void frmSolverResult::sortByColumn(int column) {
  m_sorted = true;
  m_sortOrder = m_sortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
  m_lvWords->header()->setSortIndicatorShown(true);
  m_lvWords->header()->setSortIndicator(column, m_sortOrder);
  m_lvWords->sortItems(column, m_sortOrder);
}
