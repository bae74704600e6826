#pragma once

#include <QHash>
#include <QIcon>
#include <QString>

#include <vector>

#include "scoring/clsWordlist.h"

class QTreeWidget;
class QTreeWidgetItem;

// Shows a word list in a two-column list widget: the word (or its mask) and
// the score text, the word itself kept as the row's tag, and the LED icon of a
// shared word. Rows stay addressed in the order they were added, however the
// user sorts the columns. Icons show only while the icon set is attached.
class WordlistTreeView final : public IWordlistView {
public:
  static constexpr int kTagRole = Qt::UserRole;

  explicit WordlistTreeView(QTreeWidget *tree);

  void setIcons(const QHash<QString, QIcon> &icons);
  QTreeWidget *tree() const { return m_tree; }
  QTreeWidgetItem *item(std::size_t row) const;

  void AddRow(const std::string &text, const std::string &tag,
              const std::string &scoreText) override;
  void SetRowText(std::size_t row, const std::string &text, const std::string &scoreText) override;
  void SetRowIcon(std::size_t row, const std::string &iconKey) override;
  void ClearRows() override;
  void EnsureLastVisible() override;
  void DetachIcons() override;
  void AttachIcons() override;
  void Refresh() override;

private:
  void showIcon(std::size_t row);

  QTreeWidget *m_tree;
  QHash<QString, QIcon> m_icons;
  std::vector<QTreeWidgetItem *> m_items;
  std::vector<QString> m_iconKeys;
  bool m_iconsAttached = true;
};
