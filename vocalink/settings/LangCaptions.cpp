/*
 * Relabels a form and everything below it, since findChildren searches recursively by default. It
 * reads text ids from dynamic properties and loads the texts in the current language through
 * LoadLangText. Widgets use "Tag"; actions use "Tag" first and fall back to "HelpContextID".
 * applyToWidget chooses between caption and tooltip by control type and by whether the control
 * shows a picture. CenterOnMainForm is a separate helper that places a dialog relative to the main
 * window.
 */
#include "settings/LangCaptions.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

#include "settings/InterfaceLanguage.h"

namespace {

// The id of a Tag: its text before the first comma, or nothing.
bool tagId(const QObject *object, int &id) {
  const QVariant tag = object->property(LangCaptions::kTagProperty);
  if (!tag.isValid())
    return false;
  // Example: a Tag of "105, extra" gives "105" and id 105. "abc" fails toInt, so the function
  // returns false.
  const QString text = tag.toString().section(QLatin1Char(','), 0, 0).trimmed();
  if (text.isEmpty())
    return false;
  bool ok = false;
  id = text.toInt(&ok);
  return ok;
}

bool hasTag(const QObject *object) {
  const QVariant tag = object->property(LangCaptions::kTagProperty);
  return tag.isValid() && !tag.toString().isEmpty();
}

void applyToWidget(QWidget *widget, const QString &text) {
  if (auto *label = qobject_cast<QLabel *>(widget)) {
    // A label that shows a pixmap or a movie keeps its picture and gets the text as its tooltip.
    if (label->pixmap().isNull() && !label->movie())
      label->setText(text);
    else
      label->setToolTip(text);
  } else if (auto *button = qobject_cast<QAbstractButton *>(widget)) {
    // An icon-only button keeps its icon; a button that has text, or no icon, gets the text as its
    // caption.
    if (button->text().isEmpty() && !button->icon().isNull())
      button->setToolTip(text);
    else
      button->setText(text);
  } else if (auto *group = qobject_cast<QGroupBox *>(widget)) {
    group->setTitle(text);
  } else {
    widget->setToolTip(text);
  }
}

} // namespace

void ApplyTagCaptions(QObject *form) {
  if (!form)
    return;
  int id = 0;
  // Only a widget form gets a window title; a menu standing on its own is still walked for its
  // children.
  if (auto *window = qobject_cast<QWidget *>(form); window && tagId(form, id))
    window->setWindowTitle(LoadLangText(id));

  for (QObject *child : form->findChildren<QObject *>()) {
    if (auto *widget = qobject_cast<QWidget *>(child)) {
      if (tagId(widget, id))
        applyToWidget(widget, LoadLangText(id));
    } else if (auto *action = qobject_cast<QAction *>(child)) {
      // An action with a Tag that does not parse as a number is left unchanged, and its
      // HelpContextID is then not consulted.
      if (hasTag(action)) {
        if (tagId(action, id))
          action->setText(LoadLangText(id));
      } else {
        // An absent property converts to 0, which means the action has no id.
        const int helpContext = action->property(LangCaptions::kHelpContextProperty).toInt();
        if (helpContext != 0)
          action->setText(LoadLangText(helpContext));
      }
    }
  }
}

void CenterOnMainForm(QWidget *form, const QWidget *main) {
  if (!form)
    return;
  // A visible form measures its frame, window decoration included; a hidden one has only its
  // widget size.
  const QSize size = form->isVisible() ? form->frameGeometry().size() : form->size();
  QScreen *screen = main ? main->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->geometry() : QRect();
  const QRect over = main ? main->frameGeometry() : area;

  // Example: a main window at (100,100) of size 800x600 and a dialog of 400x300 give left 300 and
  // top 250.
  int left = over.left() + (over.width() - size.width()) / 2;
  int top = over.top() + (over.height() - size.height()) / 2;
  if (area.isValid()) {
    // Only the right and bottom edges are clamped, each by moving the dialog back by its own size.
    if (left + size.width() > area.left() + area.width())
      left = area.left() + area.width() - size.width();
    if (top + size.height() > area.top() + area.height())
      top = area.top() + area.height() - size.height();
  }
  form->move(left, top);
}
