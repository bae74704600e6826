/*
 * Sets the caption of each child widget of a form whose Tag property holds a numeric text id,
 * taking the text from the current language's table.
 */
#include "locale/TagCaptions.h"

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QVariant>
#include <QWidget>

#include "locale/LangStrings.h"

namespace LettrixLang {

void ApplyTagCaptions(QWidget *form) {
  if (form == nullptr)
    return;
  const auto widgets = form->findChildren<QWidget *>();
  for (QWidget *widget : widgets) {
    const QVariant tag = widget->property(kTagProperty);
    // Widgets without a Tag, with an empty one or with a non-number are left unchanged.
    if (!tag.isValid() || tag.toString().isEmpty())
      continue;
    bool ok = false;
    const int id = tag.toString().toInt(&ok);
    if (!ok)
      continue;
    const QString caption = LoadLangString(id);
    // Only labels, buttons (check boxes included) and group boxes take the text; other widget
    // kinds ignore it.
    if (auto *label = qobject_cast<QLabel *>(widget))
      label->setText(caption);
    else if (auto *button = qobject_cast<QAbstractButton *>(widget))
      button->setText(caption);
    else if (auto *frame = qobject_cast<QGroupBox *>(widget))
      frame->setTitle(caption);
  }
}

} // namespace LettrixLang
