#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <functional>

class QAction;
class QMenu;
class QMimeData;
class LookupSession;
class RichTextPane;

// What the two result panes of the main window do besides showing a lookup: a double-click
// looks up the word under it (or follows the alternative's link; an offline dictionary offered
// after a failed lookup follows on one click), the right button opens the
// pane menu on the word under the pointer, and Copy and Copy Definition put the text on the
// clipboard as rich text and plain text. It also holds the diagnostic views of the page
// strings, which stay hidden. It reads the session's page and asks for lookups by its signals.
class ResultPanes final : public QObject {
  Q_OBJECT
  Q_DISABLE_COPY_MOVE(ResultPanes)

public:
  // Opens a menu at a screen position; tests replace it to act on the prepared menu.
  using MenuRunner = std::function<void(QMenu *menu, const QPoint &globalPos)>;

  // The panes, the main menu (which gets the hidden views) and the session must outlive it.
  ResultPanes(RichTextPane *definition, RichTextPane *alternatives, QMenu *mainMenu,
              const LookupSession &session, QWidget *parent);
  ~ResultPanes() override;

  // Widens a non-empty selection to the whole word it touches: words end at a blank, a line
  // break or one of . ; : - ? ¿ * + , and the delimiters are never part of it.
  void ExpandToWord(RichTextPane *pane);
  // In the answer of a dictd-format dictionary, a double-click on a {cross-reference} (shown
  // underlined) selects the whole reference, which may be several words; false elsewhere.
  bool SelectCrossReference();
  // Selects the word of the alternative on the caret's line of the alternatives pane (the
  // last one when the caret lies below them) and returns its 1-based index.
  int SelectAlternativeLine();

  // The pane menu for a right-click at a position of the pane's viewport: the word under the
  // pointer (or the selection clicked into) is selected and named in the Look up item.
  void ShowPaneMenu(RichTextPane *pane, const QPoint &viewportPos);
  void SetMenuRunner(MenuRunner runner) { m_runMenu = std::move(runner); }

  // The menu's commands.
  void LookUp();
  void Copy();
  void CopyDefinition();

  // Rich text (text/rtf) and plain text of a pane's selection, or of all of it.
  static QMimeData *MimeFor(RichTextPane *pane, bool wholeText);

  int SelectedAlternative() const { return m_selectedAlternative; }
  RichTextPane *LastFocus() const { return m_lastFocus; }

  QMenu *mnuPopUp() const { return m_mnuPopUp; }
  QAction *mnuSearch() const { return m_mnuSearch; }
  QAction *mnuSearchInText() const { return m_mnuSearchInText; }
  QAction *mnuCopy() const { return m_mnuCopy; }
  QAction *mnuCopyDefinition() const { return m_mnuCopyDefinition; }
  QAction *mnuShowHTML() const { return m_mnuShowHTML; }
  QAction *mnuShowTXT() const { return m_mnuShowTXT; }
  QAction *mnuShowRTF() const { return m_mnuShowRTF; }
  QAction *mnuShowParsed() const { return m_mnuShowParsed; }

signals:
  // A word is to be looked up (a double-click or Look up on a word of a pane).
  void lookUpRequested(const QString &word);
  // The alternative of the 1-based index is to be followed.
  void alternativeChosen(int index);
  // Find... was chosen for this pane; the pane then gets the find key (Ctrl+F), on which the
  // window opens its find dialog.
  void findRequested(RichTextPane *pane);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void definitionSelectionChanged();
  void alternativesSelectionChanged();
  void followOfferedDictionary(const QPoint &viewportPos);
  // The diagnostic views of the page strings, in menu order.
  enum class PageView { Html, Text, Rtf, Parsed };
  void showPage(PageView view);

  const LookupSession &m_session;
  RichTextPane *m_definition;
  RichTextPane *m_alternatives;
  QPointer<RichTextPane> m_lastFocus;
  bool m_definitionDoubleClick = false;
  bool m_alternativesDoubleClick = false;
  int m_selectedAlternative = -1;
  MenuRunner m_runMenu;

  QMenu *m_mnuPopUp = nullptr;
  QAction *m_mnuSearch = nullptr;
  QAction *m_mnuSearchInText = nullptr;
  QAction *m_mnuCopy = nullptr;
  QAction *m_mnuCopyDefinition = nullptr;
  QAction *m_mnuShowHTML = nullptr;
  QAction *m_mnuShowTXT = nullptr;
  QAction *m_mnuShowRTF = nullptr;
  QAction *m_mnuShowParsed = nullptr;
};
