/*
 * Implements the word-list view interface over a QTreeWidget. AddRow appends each new item and an
 * empty icon key to two parallel vectors, so later calls address rows by the order they were
 * added, not by the widget's sorted position. Every icon change goes through showIcon, which
 * combines the row's stored key, the current icon set and the attached flag, so setIcons,
 * AttachIcons and DetachIcons just rerun it over every row.
 */
#include "scoring/WordlistTreeView.h"

#include <QTreeWidget>

#include "common/Cp1252Qt.h"

WordlistTreeView::WordlistTreeView(QTreeWidget *tree) : m_tree(tree) {}

void WordlistTreeView::setIcons(const QHash<QString, QIcon> &icons) {
  m_icons = icons;
  for (std::size_t i = 0; i < m_items.size(); ++i)
    showIcon(i);
}

QTreeWidgetItem *WordlistTreeView::item(std::size_t row) const {
  return row < m_items.size() ? m_items[row] : nullptr;
}

void WordlistTreeView::AddRow(const std::string &text, const std::string &tag,
                              const std::string &scoreText) {
  auto *item = new QTreeWidgetItem;
  item->setText(0, cp1252::toQString(text));
  item->setText(1, cp1252::toQString(scoreText));
  item->setData(0, kTagRole, cp1252::toQString(tag));
  item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
  m_tree->addTopLevelItem(item);
  m_items.push_back(item);
  // Keeps m_iconKeys the same length as m_items, since showIcon indexes both by the same row.
  m_iconKeys.emplace_back();
}

void WordlistTreeView::SetRowText(std::size_t row, const std::string &text,
                                  const std::string &scoreText) {
  if (QTreeWidgetItem *it = item(row)) {
    it->setText(0, cp1252::toQString(text));
    it->setText(1, cp1252::toQString(scoreText));
  }
}

void WordlistTreeView::SetRowIcon(std::size_t row, const std::string &iconKey) {
  if (row >= m_items.size())
    return;
  // The key is stored even while icons are detached, so AttachIcons can bring the icon back later.
  m_iconKeys[row] = QString::fromLatin1(iconKey.c_str());
  showIcon(row);
}

void WordlistTreeView::showIcon(std::size_t row) {
  const QString &key = m_iconKeys[row];
  m_items[row]->setIcon(0, m_iconsAttached && !key.isEmpty() ? m_icons.value(key) : QIcon());
}

void WordlistTreeView::ClearRows() {
  // QTreeWidget::clear deletes the items, so the stored pointers must be dropped along with it.
  m_tree->clear();
  m_items.clear();
  m_iconKeys.clear();
}

void WordlistTreeView::EnsureLastVisible() {
  if (!m_items.empty())
    m_tree->scrollToItem(m_items.back());
}

void WordlistTreeView::DetachIcons() {
  m_iconsAttached = false;
  for (std::size_t i = 0; i < m_items.size(); ++i)
    showIcon(i);
}

void WordlistTreeView::AttachIcons() {
  m_iconsAttached = true;
  for (std::size_t i = 0; i < m_items.size(); ++i)
    showIcon(i);
}

void WordlistTreeView::Refresh() {
  m_tree->viewport()->update();
}
